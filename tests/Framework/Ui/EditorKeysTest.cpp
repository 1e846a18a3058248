// The owner's key events on every kind of bound control: the key-down handler sees each
// key and may swallow it, the key-press handler sees each character and may swallow or
// replace it, and Delete over a whole entry empties the controls that can be empty.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <optional>

#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoMemo.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// A control with its handlers, the widget that takes its keys and what it shows.
struct TKeyedControl {
    TsoProperty* control = nullptr;
    QWidget* editor = nullptr;
    TKeyEvent* onKeyDown = nullptr;
    TKeyPressEvent* onKeyPress = nullptr;
    std::function<QString()> shown;
    std::function<void()> fill;  // gives a control that can be empty a value
};

template <class C>
TKeyedControl Keyed(C* c, QWidget* editor, std::function<QString()> shown) {
    return {c, editor, &c->OnKeyDown, &c->OnKeyPress, std::move(shown), {}};
}

QString LineEditText(QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }

struct TKeyedKind {
    const char* name;
    std::function<TKeyedControl(QWidget* parent)> make;
    char typed;  // a character the control takes
    char other;  // another one, which shows differently
};

const std::vector<TKeyedKind> kKeyedKinds = {
    {"TsoString",
     [](QWidget* p) {
         auto* c = new TsoString(p);
         return Keyed(c, c->LineEdit(), [c] { return LineEditText(c->LineEdit()); });
     },
     '1', '2'},
    {"TsoStringCode",
     [](QWidget* p) {
         auto* c = new TsoStringCode(p);
         c->SetEditMode(cemComboEdit);
         return Keyed(c, c->SuggestEdit(), [c] { return LineEditText(c->SuggestEdit()); });
     },
     'a', 'b'},
    {"TsoBoolean",
     [](QWidget* p) {
         auto* c = new TsoBoolean(p);
         auto* box = static_cast<QCheckBox*>(c->Editor());
         return Keyed(c, box, [box] { return QString::number(box->isChecked()); });
     },
     ' ', 'x'},
    {"TsoMemo",
     [](QWidget* p) {
         auto* c = new TsoMemo(p);
         return Keyed(c, c->PlainEditor(), [c] { return c->PlainEditor()->toPlainText(); });
     },
     'a', 'b'},
    {"TsoInteger",
     [](QWidget* p) {
         auto* c = new TsoInteger(p);
         auto keyed = Keyed(c, c->NumberEditor(), [c] { return c->NumberEditor()->text(); });
         keyed.fill = [c] { c->SetIntValue(1234); };
         return keyed;
     },
     '1', '2'},
    {"TsoDate",
     [](QWidget* p) {
         auto* c = new TsoDate(p);
         auto keyed = Keyed(c, c->DateEdit(), [c] { return c->DateEdit()->text(); });
         keyed.fill = [c] { c->SetDate(45000); };
         return keyed;
     },
     '1', '2'},
    {"TsoDateTime",
     [](QWidget* p) {
         auto* c = new TsoDateTime(p);
         auto keyed = Keyed(c, c->DateEdit(), [c] { return c->DateEdit()->text(); });
         keyed.fill = [c] { c->SetDateTime(45000.5); };
         return keyed;
     },
     '1', '2'},
};

// The control made in a shown window, focused at the start of its entry.
struct TShownControl {
    THostWindow host;
    TKeyedControl keyed;
    explicit TShownControl(const TKeyedKind& kind) {
        keyed = kind.make(&host);
        host.ShowActive();
        keyed.control->SetFocus();
        if (auto* line = qobject_cast<QLineEdit*>(keyed.editor)) line->setCursorPosition(0);
    }
    void Type(char ch) { QTest::keyClick(keyed.editor, ch); }
};

QString ShownAfterTyping(const TKeyedKind& kind, char ch) {
    TShownControl reference(kind);
    reference.Type(ch);
    return reference.keyed.shown();
}

TEST(EditorKeys, TheOwnersHandlersSeeEveryKeyAndMaySwallowOrReplaceIt) {
    enum class TAnswer { Nothing, KeyDownZero, PressReplaced, PressSwallowed };
    for (const TKeyedKind& kind : kKeyedKinds) {
        const QString typedShows = ShownAfterTyping(kind, kind.typed);
        const QString otherShows = ShownAfterTyping(kind, kind.other);
        ASSERT_NE(typedShows, otherShows) << kind.name;
        for (TAnswer answer :
             {TAnswer::Nothing, TAnswer::KeyDownZero, TAnswer::PressReplaced, TAnswer::PressSwallowed}) {
            SCOPED_TRACE(std::string(kind.name) + " answer " + std::to_string(int(answer)));
            TShownControl shown(kind);
            const QString before = shown.keyed.shown();
            QList<int> keys;
            QString chars;
            *shown.keyed.onKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
                EXPECT_EQ(sender, shown.keyed.control);
                keys << key;
                if (answer == TAnswer::KeyDownZero) key = 0;
            };
            *shown.keyed.onKeyPress = [&](QObject* sender, QChar& ch) {
                EXPECT_EQ(sender, shown.keyed.control);
                chars += ch;
                if (answer == TAnswer::PressReplaced) ch = QChar(kind.other);
                if (answer == TAnswer::PressSwallowed) ch = QChar();
            };
            shown.Type(kind.typed);
            EXPECT_EQ(keys.size(), 1);
            EXPECT_EQ(chars, answer == TAnswer::KeyDownZero ? QString() : QString(QChar(kind.typed)));
            switch (answer) {
                case TAnswer::Nothing: EXPECT_EQ(shown.keyed.shown(), typedShows); break;
                case TAnswer::PressReplaced: EXPECT_EQ(shown.keyed.shown(), otherShows); break;
                case TAnswer::KeyDownZero:
                case TAnswer::PressSwallowed: EXPECT_EQ(shown.keyed.shown(), before); break;
            }
        }
    }
}

// Whether a control that can be empty is; nullopt for the others.
std::optional<bool> EmptyNow(const TsoProperty* c) {
    if (auto* number = qobject_cast<const TsoNumberControl*>(c)) return number->IsEmpty();
    if (auto* date = qobject_cast<const TsoEmptyStateControl*>(c)) return date->IsEmpty();
    return std::nullopt;
}

// Delete over the whole entry of a number or a date empties the control, and the
// key-down handler is told the key was used (0); over part of it, the key goes on to
// the editor.
TEST(EditorKeys, DeleteOverTheWholeEntryEmptiesAndIsTakenAsUsed) {
    int erasable = 0;
    for (const TKeyedKind& kind : kKeyedKinds) {
        for (bool whole : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (whole ? " whole" : " part"));
            TShownControl shown(kind);
            if (!shown.keyed.fill) break;
            erasable += whole;
            shown.keyed.fill();
            ASSERT_EQ(EmptyNow(shown.keyed.control), false);
            const QString before = shown.keyed.shown();
            auto* line = static_cast<QLineEdit*>(shown.keyed.editor);
            if (whole)
                line->selectAll();
            else
                line->setSelection(0, 1);
            QList<int> keys;
            *shown.keyed.onKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) { keys << key; };
            QTest::keyClick(line, Qt::Key_Delete);
            EXPECT_EQ(keys, QList<int>{whole ? 0 : int(Qt::Key_Delete)});
            if (whole) {
                EXPECT_EQ(EmptyNow(shown.keyed.control), true);
            } else {
                // the editor took the key: one character fewer, the rest still shown
                EXPECT_NE(shown.keyed.shown(), before);
                EXPECT_TRUE(shown.keyed.shown().contains(QRegularExpression(QStringLiteral("[0-9]"))));
            }
        }
    }
    EXPECT_EQ(erasable, 3) << "numbers, dates and dates with times";
}

}  // namespace
