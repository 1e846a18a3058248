// Linked-object controls: suggestions, the ellipsis button, Enter, list mode, the
// read-only Up and Down keys, and what a changed reference shows.
#include <QAbstractItemView>
#include <QCompleter>

#include "Framework/Core/UuidItems.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Checks the controls that show a reference to another object, in their two forms: an edit with
// suggestions and a plain list. Both forms work on the same items and text, which tests fill
// directly, through TUuidItems or from a linked property that refreshes its control. Where a
// property has candidates, its key selects the text to show; without them the text of the referred
// object appears. Further tests cover the key events, the read-only state and the order in which a
// control and its property are destroyed, and the last one checks that long values in text fields
// show their start.
const QStringList kBanks = {QStringLiteral("Banco de la Nación Argentina"), QStringLiteral("Banco Galicia"),
                            QStringLiteral("Banco Provincia"), QStringLiteral("Citibank")};

// A linked property whose referred object's text is known without a database.
class TKnownLink : public TLinkedObjectProperty {
public:
    TKnownLink() : TLinkedObjectProperty(nullptr) { Kind = pkLinkedObject; }
    // Returns what the test put in display, so the text can be set without looking up an object.
    QString GetDisplayText() const override { return display; }
    QString display;
};

}  // namespace

TEST(SoLinkedObject, SuggestionsFollowWhatIsTyped) {
    THostWindow host;
    TsoLinkedObject c(&host);
    host.ShowActive();
    c.SetItems(kBanks);
    c.SetFocus();
    // Typed in lower case to show that case does not matter. Three names begin with "Banco", but
    // only "Banco Provincia" goes on with a p, hence one match.
    QTest::keyClicks(c.SuggestEdit(), QStringLiteral("banco p"));
    QCompleter* completer = c.SuggestEdit()->Completer();
    EXPECT_TRUE(c.SuggestEdit()->SuggestionsVisible());
    EXPECT_EQ(completer->completionCount(), 1);
    EXPECT_EQ(completer->currentCompletion(), QStringLiteral("Banco Provincia"));
}

TEST(SoLinkedObject, EllipsisButtonRaisesButtonClick) {
    TsoLinkedObject c;
    int clicks = 0;
    // The sender must be the control and not the inner button, or nothing is counted.
    c.OnButtonClick = [&](QObject* s) { clicks += s == &c; };
    QToolButton* button = c.SuggestEdit()->Button();
    EXPECT_EQ(button->text(), QStringLiteral("..."));
    EXPECT_EQ(button->width(), 16);
    EXPECT_FALSE(button->autoRaise());
    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST(SoLinkedObject, EnterRaisesKeyDownThenKeyPressForTheLinkOnly) {
    THostWindow host;
    TsoLinkedObject link(&host);
    TsoLinkedObjectBag bag(&host);
    bag.move(0, 30);
    host.ShowActive();
    // Both kinds run through the same steps by way of their base class; they differ only in the
    // key press that Return raises.
    for (TsoLinkedControl* c : std::initializer_list<TsoLinkedControl*>{&link, &bag}) {
        QStringList events;
        c->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) { events << QStringLiteral("down %1").arg(key); };
        c->OnKeyPress = [&](QObject*, QChar& ch) {
            // Logged before the character is blanked on the next line, otherwise the log would
            // show 0.
            events << QStringLiteral("press %1").arg(int(ch.unicode()));
            ch = QChar();  // a handler that consumes the copy
        };
        c->SetFocus();
        QTest::keyClick(c->SuggestEdit(), Qt::Key_Return);
        // The link reports Return as a key down and then as character 13, while the bag stops
        // after the key down.
        if (c == &link)
            EXPECT_EQ(events, QStringList({QStringLiteral("down %1").arg(int(Qt::Key_Return)), "press 13"}));
        else
            EXPECT_EQ(events, QStringList({QStringLiteral("down %1").arg(int(Qt::Key_Return))}));
        // Other characters go through the ordinary key press.
        events.clear();
        // Replaces the first handler, which blanked each character and would get in the way of the
        // x.
        c->OnKeyPress = [&](QObject*, QChar& ch) { events << QString(ch); };
        QTest::keyClicks(c->SuggestEdit(), QStringLiteral("x"));
        // Only the last event is compared, because the key down handler is still attached and logs
        // this key too.
        EXPECT_EQ(events.last(), QStringLiteral("x"));
        EXPECT_EQ(c->Text(), QStringLiteral("x"));
    }
}

TEST(SoLinkedObject, EnterInListMode) {
    THostWindow host;
    TsoLinkedObject c(&host);
    c.SetEditMode(lemComboList);
    host.ShowActive();
    int presses = 0;
    c.OnKeyPress = [&](QObject*, QChar& ch) { presses += ch == QChar(13); };
    c.SetFocus();
    // The keypad's Enter is a different key code from Return but must arrive as the same character
    // 13.
    QTest::keyClick(c.List(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(presses, 1);
}

TEST(SoLinkedObject, ListModeSelectsEqualTextOnly) {
    TsoLinkedObject c;
    c.SetEditMode(lemComboList);
    c.SetItems({QStringLiteral("A"), QStringLiteral("B")});
    c.SetText(QStringLiteral("B"));
    EXPECT_EQ(c.List()->currentIndex(), 1);
    // A text outside the items clears the selection and is not added, so the text reads back as
    // empty.
    c.SetText(QStringLiteral("C"));
    EXPECT_EQ(c.List()->currentIndex(), -1);
    EXPECT_EQ(c.Items().size(), 2);
    EXPECT_EQ(c.Text(), QString());
}

TEST(SoLinkedObject, SwitchingToListKeepsItemsAndSelectsTheText) {
    TsoLinkedObject c;
    c.SetItems(kBanks);
    c.SetText(QStringLiteral("Banco Galicia"));
    // The text is carried across as a selection: "Banco Galicia" is the second item, index 1.
    // Going back to the edit turns the selection into text again.
    c.SetEditMode(lemComboList);
    EXPECT_EQ(c.EditMode(), lemComboList);
    EXPECT_EQ(c.Items(), kBanks);
    EXPECT_EQ(c.List()->currentIndex(), 1);
    c.SetEditMode(lemComboEdit);
    EXPECT_EQ(c.Text(), QStringLiteral("Banco Galicia"));
    EXPECT_EQ(c.Items(), kBanks);
}

TEST(SoLinkedObject, ReadOnlyDoesNotDropSuggestionsOnDown) {
    THostWindow host;
    TsoLinkedObject c(&host);
    host.ShowActive();
    c.SetItems(kBanks);
    c.SetFocus();
    c.SetReadOnly(true);
    QTest::keyClick(c.SuggestEdit(), Qt::Key_Down);
    EXPECT_FALSE(c.SuggestEdit()->SuggestionsVisible());
    c.SetReadOnly(false);
    QTest::keyClick(c.SuggestEdit(), Qt::Key_Down);
    EXPECT_TRUE(c.SuggestEdit()->SuggestionsVisible());
    // Nothing has been typed, so Down offers all the items and not a filtered part.
    EXPECT_EQ(c.SuggestEdit()->Completer()->completionCount(), kBanks.size());
}

TEST(SoLinkedObject, CandidatesFillItemsThroughUuidItems) {
    TsoLinkedObject c;
    // Works directly on the control's own list, so each Add and the Clear show in Items at once.
    TUuidItems items(c.ItemsList(), -1);
    items.Add(QStringLiteral("BANK_11"), QStringLiteral("Banco de la Nación Argentina"));
    items.Add(QStringLiteral("BANK_7"), QStringLiteral("Banco Galicia"));
    // The key decides what counts as a duplicate: the second BANK_7 is ignored although its text
    // differs.
    items.Add(QStringLiteral("BANK_7"), QStringLiteral("otro texto"));  // already there
    EXPECT_EQ(c.Items(), QStringList({"Banco de la Nación Argentina", "Banco Galicia"}));
    items.Clear();
    EXPECT_TRUE(c.Items().isEmpty());
}

TEST(SoLinkedObject, RefreshShowsTheCandidateOrTheReferredText) {
    TsoLinkedObject c;
    TKnownLink link;
    link.SetControl(&c);
    c.SetTag(&link);
    link.display = QStringLiteral("Empresa Uno S.A.");
    link.SetUuidText(QStringLiteral("UUID_B"));
    // There are no candidates yet, so the control falls back on the display text of the property.
    link.RefreshControl();
    EXPECT_EQ(c.Text(), QStringLiteral("Empresa Uno S.A."));

    // With candidates the control shows the candidate's own text.
    link.Items.SetStrings(c.ItemsList());
    link.Items.Add(QStringLiteral("UUID_A"), QStringLiteral("Uno"));
    link.Items.Add(QStringLiteral("UUID_B"), QStringLiteral("Dos"));
    EXPECT_EQ(c.Items(), QStringList({"Uno", "Dos"}));
    // Keys read from CHAR(22) columns come blank-padded.
    link.SetUuidText(QStringLiteral("UUID_B                "));
    link.RefreshControl();
    EXPECT_EQ(c.Text(), QStringLiteral("Dos"));
    link.SetUuidText(QStringLiteral("UUID_Z"));
    link.RefreshControl();
    // Once there are candidates, an unknown key shows nothing; the display text, still set, is not
    // used.
    EXPECT_EQ(c.Text(), QString());
    // Unties the property from the control's list before both are destroyed.
    link.Items.SetStrings(nullptr);

    TsoLinkedObjectBag bag;
    TLinkedObjectBagProperty bagProperty(nullptr);
    bag.SetTag(&bagProperty);
    bag.SetText(QStringLiteral("antes"));
    bag.RefreshFromProperty();
    EXPECT_EQ(bag.Text(), QString());  // no object in the bag
}

TEST(SoLinkedObject, SuggestWhileTypingFollowsReadOnly) {
    TsoLinkedObject c;
    ICandidateControl* candidates = &c;
    c.SetReadOnly(true);
    candidates->SetSuggestWhileTyping();
    EXPECT_FALSE(c.SuggestEdit()->UpDownDropsList);
    c.SetReadOnly(false);
    // The call is repeated because its effect depends on the read-only state at that moment: off
    // while locked, on once unlocked.
    candidates->SetSuggestWhileTyping();
    EXPECT_TRUE(c.SuggestEdit()->UpDownDropsList);
    EXPECT_EQ(c.SuggestEdit()->Completer()->completionMode(), QCompleter::PopupCompletion);
}

TEST(SoLinkedObjectBag, ListModeRaisesChangeOnEveryListChange) {
    TsoLinkedObjectBag c;
    c.SetEditMode(bemComboList);
    c.SetItems({QStringLiteral("X"), QStringLiteral("Y")});
    int changes = 0;
    // Attached after the items are filled, so only the selection made by SetText is counted.
    c.OnChange = [&](QObject*) { ++changes; };
    c.SetText(QStringLiteral("Y"));
    EXPECT_EQ(changes, 1);
}

TEST(SoLinkedObject, ThePropertyOutlivesItsControl) {
    // Declared outside the block so that the control is destroyed first, while the property still
    // refers to it and to its list.
    TKnownLink link;
    {
        TsoLinkedObject c;
        c.SetTag(&link);
        link.SetControl(&c);
        link.Items.SetStrings(c.ItemsList());
        link.Items.Add(QStringLiteral("U1"), QStringLiteral("Uno"));
    }
    // The control's end must clear both references, the control and the list of strings; the Clear
    // below would otherwise write into freed memory.
    EXPECT_EQ(link.Control(), nullptr);
    EXPECT_EQ(link.Items.Strings(), nullptr);
    link.Items.Clear();  // writes into no destroyed control
    EXPECT_EQ(link.Items.Count(), 0);
}

// A value longer than its field ("Ciudad Autónoma de Buenos Aires - Argentina" in the
// company's city) shows its start, as one reads it, not its end.
TEST(SoTextFields, AValueLongerThanTheFieldShowsItsStart) {
    const QString city = QStringLiteral("Ciudad Autónoma de Buenos Aires - Argentina");
    struct Case {
        const char* what;
        // Each case builds its own control inside the given host, which then owns it, and returns
        // the inner edit for the common checks.
        std::function<QLineEdit*(QWidget*, const QString&)> show;  // the field's edit, the value set
    };
    const std::vector<Case> cases = {
        {"reference",
         [](QWidget* host, const QString& text) {
             auto* c = new TsoLinkedObject(host);
             c->SetText(text);
             return static_cast<QLineEdit*>(c->SuggestEdit());
         }},
        {"text",
         [](QWidget* host, const QString& text) {
             auto* c = new TsoString(host);
             c->SetText(text);
             return c->LineEdit();
         }},
        {"text with suggestions",
         [](QWidget* host, const QString& text) {
             auto* c = new TsoString(host);
             // The mode comes before the text because it decides which inner editor holds the
             // value.
             c->SetEditMode(semComboEdit);
             c->SetText(text);
             return static_cast<QLineEdit*>(c->SuggestEdit());
         }},
        {"code",
         [](QWidget* host, const QString& text) {
             auto* c = new TsoStringCode(host);
             c->SetEditMode(cemComboEdit);
             c->SetText(text);
             return static_cast<QLineEdit*>(c->SuggestEdit());
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        THostWindow host;  // nothing in it has the focus
        host.ShowActive();
        QLineEdit* edit = k.show(&host, city);
        ASSERT_NE(edit, nullptr);
        // The edit's parent is the control, so this sizes the whole field; 120 is far too narrow
        // for the text.
        edit->parentWidget()->resize(120, 21);
        // A child added to a window that is already visible stays hidden until it is shown.
        edit->parentWidget()->show();
        QApplication::processEvents();
        EXPECT_EQ(edit->text(), city);
        // A line edit normally leaves the cursor at the end of a text set by code and scrolls
        // there, so position 0 is what keeps the start in view.
        EXPECT_EQ(edit->cursorPosition(), 0);
        // Makes sure that the text really is wider than the edit; if it fitted, the cursor check
        // would say nothing about what is visible.
        EXPECT_LT(edit->width(), edit->fontMetrics().horizontalAdvance(city)) << "longer than its field";
    }
}
