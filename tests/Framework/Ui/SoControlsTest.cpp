// Text, number, code and check controls: empty states, typing, the keys that empty
// a number, decimals and separators, text modes, codes and the check box.
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Ui/ControlRules.h"
#include "Platform/Base/NumberText.h"
#include "Framework/Ui/SoControls.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// A shown window with one number control of each kind and mode, focused on demand.
struct NumberFixture : ::testing::Test {
    // The fixture owns the host, so it outlives every control a test body declares on the stack.
    // Such a control leaves its parent when it is destroyed; were the host to go first, it would
    // try to delete a child that was never allocated with new.
    THostWindow host;
    void Show() { host.ShowActive(); }
    // The text is sent as single key events, so the filtering and the key handlers of the control
    // run for each character. Setting the text directly would not go through the keys.
    static void Type(QWidget* w, const QString& text) { QTest::keyClicks(w, text); }
};

// The caller gets a new control owned by the parent and may delete it earlier. A new TsoDouble
// starts in calculator mode and a new TsoInteger in spin mode, so only the other two kinds need
// SetEditMode. A name that matches nothing falls through to the integer calculator.
TsoNumberControl* MakeNumber(const QString& kind, QWidget* parent) {
    if (kind == QLatin1String("double-calc")) return new TsoDouble(parent);
    if (kind == QLatin1String("double-spin")) {
        auto* d = new TsoDouble(parent);
        d->SetEditMode(demSpinEdit);
        return d;
    }
    if (kind == QLatin1String("integer-spin")) return new TsoInteger(parent);
    auto* i = new TsoInteger(parent);
    i->SetEditMode(iemCalcEdit);
    return i;
}

// These names must match the ones MakeNumber compares. A misspelt one would raise no error and
// would quietly test the integer calculator again.
const QStringList kNumberKinds = {QStringLiteral("double-calc"), QStringLiteral("double-spin"),
                                  QStringLiteral("integer-spin"), QStringLiteral("integer-calc")};

double NumberValue(TsoNumberControl* c) {
    // qobject_cast gives null for anything but a TsoDouble, and what remains is cast to TsoInteger
    // without a check. A third kind of number control would need its own branch here.
    if (auto* d = qobject_cast<TsoDouble*>(c)) return d->DoubleValue();
    return double(static_cast<TsoInteger*>(c)->IntValue());
}

TEST_F(NumberFixture, ClearShowsNothingAndTypingShowsTheText) {
    for (const QString& kind : kNumberKinds) {
        SCOPED_TRACE(kind.toStdString());
        auto* c = MakeNumber(kind, &host);
        Show();
        int changes = 0;
        // Only calls whose sender is the control itself are counted, so an event that names the
        // inner editor as its source would not pass for the control's own.
        c->OnChange = [&](QObject* s) { changes += s == c; };
        c->SetFontColor(Qt::darkGreen);
        c->Clear();
        EXPECT_TRUE(c->IsEmpty());
        EXPECT_EQ(NumberValue(c), 0.0);
        EXPECT_EQ(c->NumberEditor()->text(), QString());
        // An empty control paints its text in its own background colour, which hides it. The value
        // still reads as 0.0, so IsEmpty is what tells "nothing" from a typed zero.
        EXPECT_EQ(c->ShownTextColor(), c->Color());
        EXPECT_EQ(changes, 1);

        c->SetFocus();
        QTest::keyClick(c->NumberEditor(), Qt::Key_5);
        EXPECT_FALSE(c->IsEmpty());
        EXPECT_EQ(NumberValue(c), 5.0);
        EXPECT_EQ(c->NumberEditor()->text(), QStringLiteral("5"));
        EXPECT_EQ(c->ShownTextColor(), QColor(Qt::darkGreen));
        // One change came from Clear, and the key must add at least one more. The exact number is
        // left open because an editor mode may report a key more than once.
        EXPECT_GE(changes, 2);
        // The handler refers to changes, which ends with this turn of the loop, while the control
        // would live on in the host. Deleting it here also leaves the next kind alone in the
        // window.
        delete c;
    }
}

TEST_F(NumberFixture, FontColourSetWhileEmptyStaysHiddenUntilAValueComes) {
    TsoDouble c(&host);
    Show();
    c.Clear();
    c.SetFontColor(Qt::blue);
    EXPECT_EQ(c.ShownTextColor(), c.Color());
    // A background set while empty must not take the hidden colour for the text's.
    c.SetColor(Qt::yellow);
    EXPECT_EQ(c.ShownTextColor(), QColor(Qt::yellow));
    // The blue was set while the control was empty and had to be kept aside. A value, not another
    // call to SetFontColor, is what brings it out.
    c.SetDoubleValue(12.5);
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_EQ(c.ShownTextColor(), QColor(Qt::blue));
}

// Delete and Backspace empty the control only when the whole text is selected.
TEST_F(NumberFixture, DeleteAndBackspaceOnAFullSelectionEmpty) {
    struct Case {
        Qt::Key key;
        bool whole;
        bool empties;
    };
    const Case cases[] = {{Qt::Key_Delete, true, true},
                          {Qt::Key_Backspace, true, true},
                          {Qt::Key_Delete, false, false},
                          {Qt::Key_Backspace, false, false}};
    for (const QString& kind : kNumberKinds) {
        for (const Case& k : cases) {
            SCOPED_TRACE(kind.toStdString() + " key " + std::to_string(k.key) + (k.whole ? " whole" : " part"));
            auto* c = MakeNumber(kind, &host);
            Show();
            c->SetFocus();
            QLineEdit* edit = c->NumberEditor();
            // Selecting everything first makes the typed digits replace whatever the new control
            // shows, so the text is exactly 1234.
            edit->selectAll();
            Type(edit, QStringLiteral("1234"));
            ASSERT_FALSE(c->IsEmpty());
            if (k.whole)
                edit->selectAll();
            else
                edit->setSelection(1, 2);
            int keyDowns = 0;
            // The handler is set after the typing, so the four digits are not counted. The one
            // expected call shows that the key is reported to the owner once, even when the
            // control handles it by emptying itself.
            c->OnKeyDown = [&](QObject*, int&, Qt::KeyboardModifiers) { ++keyDowns; };
            QTest::keyClick(edit, k.key);
            EXPECT_EQ(c->IsEmpty(), k.empties);
            if (k.empties) {
                EXPECT_EQ(edit->text(), QString());
                EXPECT_EQ(NumberValue(c), 0.0);
            } else {
                EXPECT_EQ(edit->text(), QStringLiteral("14"));
                EXPECT_EQ(NumberValue(c), 14.0);
            }
            EXPECT_EQ(keyDowns, 1);
            delete c;
        }
    }
}

TEST(SoDouble, DecimalPlacesGiveTheDisplayFormat) {
    struct Case {
        int decimals;
        QString format;
        QString shown;
    };
    const Case cases[] = {
        {0, ",0", "1.235"}, {2, ",0.00", "1.234,57"}, {3, ",0.000", "1.234,568"}, {6, ",0.000000", "1.234,567800"}};
    for (const Case& c : cases) {
        TsoDouble control;
        // Setting the decimals also rewrites the display format. In the format the comma and the
        // point are pattern signs, not the characters shown: ",0.00" displays 1234.5678 as
        // "1.234,57", and six decimals pad it to "1.234,567800".
        control.SetDecimalPlaces(c.decimals);
        EXPECT_EQ(control.DecimalPlaces(), c.decimals);
        EXPECT_EQ(control.DisplayFormat(), c.format);
        control.SetDoubleValue(1234.5678);
        // Not focused: the display format with es_AR separators.
        EXPECT_EQ(control.NumberEditor()->text(), c.shown);
    }
    EXPECT_EQ(DecimalDisplayFormat(0), QStringLiteral(",0"));
    EXPECT_EQ(DecimalDisplayFormat(3), QStringLiteral(",0.000"));
}

TEST_F(NumberFixture, TypingUsesTheRegionalSeparators) {
    TsoDouble c(&host);
    Show();
    c.SetFocus();
    // The points typed as thousands separators are accepted and ignored for the value, so
    // "1.234,5" reads as 1234.5.
    Type(c.NumberEditor(), QStringLiteral("1.234,5"));
    EXPECT_DOUBLE_EQ(c.DoubleValue(), 1234.5);
    // Letters and a second separator are refused while typing.
    Type(c.NumberEditor(), QStringLiteral("x,7"));
    EXPECT_EQ(c.NumberEditor()->text(), QStringLiteral("1.234,57"));
    // The keypad's decimal key types the decimal separator.
    c.NumberEditor()->clear();
    Type(c.NumberEditor(), QStringLiteral("8"));
    // The keypad modifier is what sets this point apart from the main keyboard's, which stands for
    // the thousands separator in this region. Without it the text would not become "8,25".
    QTest::keyClick(c.NumberEditor(), '.', Qt::KeypadModifier);
    Type(c.NumberEditor(), QStringLiteral("25"));
    EXPECT_EQ(c.NumberEditor()->text(), QStringLiteral("8,25"));
    EXPECT_DOUBLE_EQ(c.DoubleValue(), 8.25);
    // Leaving shows the display format; the value is rounded to the decimal places.
    c.NumberEditor()->setText(QString());
    Type(c.NumberEditor(), QStringLiteral("-1234,565"));
    // The value is already rounded to two places while the control has the focus, with the half
    // going away from zero: -1234,565 gives -1234.57. The text catches up only when the focus
    // leaves.
    EXPECT_DOUBLE_EQ(c.DoubleValue(), -1234.57);
    c.clearFocus();
    host.setFocus();
    EXPECT_EQ(c.NumberEditor()->text(), QStringLiteral("-1.234,57"));
}

TEST_F(NumberFixture, SpinModeShowsTheTextAsSoonAsTheOperatorTypesAndSteps) {
    TsoInteger c(&host);
    Show();
    c.SetIntValue(7);
    c.Clear();
    c.SetFocus();
    int changes = 0;
    c.OnChange = [&](QObject*) { ++changes; };
    // A lone minus sign is not a number yet, but the control must stop counting as empty at once.
    // Otherwise the sign would be painted in the hidden colour while the operator is typing.
    QTest::keyClick(c.NumberEditor(), Qt::Key_Minus);
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_GE(changes, 1);
    Type(c.NumberEditor(), QStringLiteral("3"));
    EXPECT_EQ(c.IntValue(), -3);
    QTest::keyClick(c.NumberEditor(), Qt::Key_Up);
    QTest::keyClick(c.NumberEditor(), Qt::Key_Up);
    EXPECT_EQ(c.IntValue(), -1);
    // The value is -1 at this point, below the new minimum. After the Down key it must be 0, so
    // the range pulls it up and the step does not go under it.
    c.SetMinValue(0);
    c.SetMaxValue(10);
    QTest::keyClick(c.NumberEditor(), Qt::Key_Down);
    EXPECT_EQ(c.IntValue(), 0);
    EXPECT_EQ(c.MinValue(), 0);
    EXPECT_EQ(c.MaxValue(), 10);
}

TEST_F(NumberFixture, KeyEventsReachTheOwnerAndMayChangeTheCharacter) {
    TsoDouble c(&host);
    Show();
    c.SetFocus();
    QList<int> keys;
    // The key arrives by reference, as does the character below, so a handler can alter what the
    // control goes on to process.
    c.OnKeyDown = [&](QObject* s, int& key, Qt::KeyboardModifiers) {
        EXPECT_EQ(s, &c);
        keys << key;
    };
    c.OnKeyPress = [&](QObject*, QChar& ch) {
        if (ch == QChar('1')) ch = QChar('9');  // replaced
        if (ch == QChar('2')) ch = QChar();     // swallowed
    };
    Type(c.NumberEditor(), QStringLiteral("123"));
    EXPECT_EQ(c.NumberEditor()->text(), QStringLiteral("93"));
    // The key-down handler sees all three keys, although the character of the first is replaced
    // and that of the second dropped. Changing the character does not undo the earlier event.
    EXPECT_EQ(keys, QList<int>({Qt::Key_1, Qt::Key_2, Qt::Key_3}));
}

TEST_F(NumberFixture, CalculatorPopupOnF4AndClickSelectsAll) {
    TsoDouble c(&host);
    Show();
    c.SetDoubleValue(10);
    // The value 10 is cleared before the popup opens, because the calculation also ends in 10.
    // Without this step a popup that did nothing would pass the check.
    c.Clear();
    c.SetFocus();
    QTest::keyClick(c.NumberEditor(), Qt::Key_F4);
    // The popup is created as a child of the editor, so it is searched for there and not in the
    // control or the host.
    auto* popup = c.NumberEditor()->findChild<TCalculatorPopup*>();
    ASSERT_NE(popup, nullptr);
    int changes = 0;
    // Assigned only after the popup is open, so the setup is not counted. The keys work out 2,5 *
    // 4 with the regional decimal comma, and the last one hands the result to the control.
    c.OnChange = [&](QObject*) { ++changes; };
    for (const char* k : {"2", ",", "5", "*", "4", "Aceptar"}) popup->Press(QString::fromLatin1(k));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(c.DoubleValue(), 10.0);
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_GE(changes, 1);

    c.NumberEditor()->deselect();
    QTest::mouseClick(c.NumberEditor(), Qt::LeftButton);
    EXPECT_EQ(c.NumberEditor()->selectedText(), c.NumberEditor()->text());
}

TEST(SoDouble, EditModeKeepsDecimalsValueAndFormat) {
    TsoDouble c;
    c.SetDecimalPlaces(3);
    // 2.125 needs all three decimals. If the change of mode fell back to two places even for a
    // moment, the value would be rounded and the loss would show below.
    c.SetDoubleValue(2.125);
    c.SetEditMode(demSpinEdit);
    EXPECT_EQ(c.NumberEditor()->EditMode(), TNumberEdit::Spin);
    EXPECT_EQ(c.DecimalPlaces(), 3);
    EXPECT_EQ(c.DisplayFormat(), QStringLiteral(",0.000"));
    EXPECT_DOUBLE_EQ(c.DoubleValue(), 2.125);
    EXPECT_EQ(c.size(), QSize(250, 21));
}

TEST(SoInteger, IntValueTruncatesTowardZero) {
    TsoInteger c;
    c.SetEditMode(iemCalcEdit);
    // The value is set on the inner editor because SetIntValue could not bring in a fraction.
    // Truncation shows on the negative side: -7.9 gives -7, where rounding down would give -8.
    c.NumberEditor()->SetValue(-7.9);
    EXPECT_EQ(c.IntValue(), -7);
    c.NumberEditor()->SetValue(7.9);
    EXPECT_EQ(c.IntValue(), 7);
    c.SetIntValue(1234567);
    EXPECT_EQ(c.NumberEditor()->text(), QStringLiteral("1.234.567"));
}

TEST(SoNumbers, RefreshFromPropertyShowsNullAsEmpty) {
    TDoubleProperty amount(nullptr);
    TsoDouble d;
    // The link is made from both ends: the tag gives the control its property, and SetControl
    // gives the property the control it refreshes. From then on, setting or clearing the property
    // updates the control without another call.
    d.SetTag(&amount);
    amount.SetControl(&d);
    amount.SetAsFloat(1500.25);
    EXPECT_FALSE(d.IsEmpty());
    EXPECT_EQ(d.NumberEditor()->text(), QStringLiteral("1.500,25"));
    amount.Clear();
    // A cleared property is null, not zero, so the control must become empty instead of showing
    // "0,00".
    EXPECT_TRUE(d.IsEmpty());

    TIntegerProperty count(nullptr);
    TsoInteger i;
    i.SetTag(&count);
    count.SetControl(&i);
    count.SetAsInteger(42);
    EXPECT_EQ(i.IntValue(), 42);
    count.Clear();
    EXPECT_TRUE(i.IsEmpty());
}

// ------------------------------------------------------------------- TsoString

TEST(SoString, ComboListSelectsAppendsAndShowsNinguno) {
    TsoString c;
    c.SetEditMode(semComboList);
    c.SetItems({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(c.ItemIndex(), -1);
    EXPECT_EQ(c.Text(), QString());
    EXPECT_EQ(c.List()->placeholderText(), QStringLiteral("***Ninguno***"));
    c.SetText(QStringLiteral("B"));
    EXPECT_EQ(c.ItemIndex(), 1);
    // In list mode a text that is not among the items is added at the end and selected, so a
    // stored value missing from the list is not lost. "C" becomes the third item, with index 2.
    c.SetText(QStringLiteral("C"));
    EXPECT_EQ(c.Items(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(c.ItemIndex(), 2);
    EXPECT_EQ(c.Text(), QStringLiteral("C"));
    // An empty value selects nothing and adds no blank line.
    c.SetText(QString());
    EXPECT_EQ(c.ItemIndex(), -1);
    EXPECT_EQ(c.Items().size(), 3);
}

TEST(SoString, ComboEditItemIndex) {
    TsoString c;
    c.SetEditMode(semComboEdit);
    c.SetItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
    c.SetItemIndex(1);
    EXPECT_EQ(c.Text(), QStringLiteral("Dos"));
    EXPECT_EQ(c.ItemIndex(), 1);
    // With two items the valid indexes are 0 and 1. An index past the end clears the selection and
    // also the text left by the earlier choice.
    c.SetItemIndex(5);
    EXPECT_EQ(c.Text(), QString());
    EXPECT_EQ(c.ItemIndex(), -1);
    int clicks = 0;
    c.OnButtonClick = [&](QObject* s) { clicks += s == &c; };
    // The control is never shown in this test, so isVisible would be false. isVisibleTo asks
    // whether the button would appear once the control does.
    EXPECT_TRUE(c.SuggestEdit()->Button()->isVisibleTo(&c));
    c.SuggestEdit()->Button()->click();
    EXPECT_EQ(clicks, 1);
}

TEST(SoString, PasswordKeepsTheTextShownAsAsterisksAndRefusesCopy) {
    TsoString c;
    c.SetText(QStringLiteral("secreto"));
    c.SetMaxLength(20);
    // The mode is changed last on purpose: the text and the length limit set earlier must both be
    // carried into the password mode.
    c.SetEditMode(semPasswordEdit);
    EXPECT_EQ(c.Text(), QStringLiteral("secreto"));
    EXPECT_EQ(c.MaxLength(), 20);
    EXPECT_EQ(c.LineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c.LineEdit()->displayText(), QStringLiteral("*******"));
    // A known text is put on the clipboard first, so a copy that went through would replace it and
    // be noticed.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    c.LineEdit()->selectAll();
    c.LineEdit()->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("antes"));
}

TEST(SoString, ModeChangeKeepsWhatTheOperatorSees) {
    TsoString c;
    // The first item holds only blanks and the last is empty; both count as blank lines. "Sur"
    // therefore moves from index 2 to 1 when the list is trimmed, and the selection has to follow
    // the text, not the old index.
    c.SetItems({QStringLiteral("  "), QStringLiteral("Norte"), QStringLiteral("Sur"), QString()});
    c.SetText(QStringLiteral("Sur"));
    c.SetHint(QStringLiteral("Zona"));
    c.SetFontColor(Qt::blue);
    c.SetReadOnly(true);
    int changes = 0;
    c.OnChange = [&](QObject*) { ++changes; };
    c.SetEditMode(semComboList);
    // Leading and trailing blank lines of the list are dropped.
    EXPECT_EQ(c.Items(), QStringList({"Norte", "Sur"}));
    EXPECT_EQ(c.Text(), QStringLiteral("Sur"));
    EXPECT_EQ(c.Hint(), QStringLiteral("Zona"));
    EXPECT_EQ(c.FontColor(), QColor(Qt::blue));
    EXPECT_TRUE(c.GetReadOnly());
    c.SetEditMode(semEdit);
    EXPECT_EQ(c.Text(), QStringLiteral("Sur"));
    EXPECT_TRUE(c.LineEdit()->isReadOnly());
    EXPECT_GE(changes, 1);  // the handler stays assigned
}

TEST(SoString, MaskModeTakesTheStoredMask) {
    TsoString c;
    c.SetEditMask(QStringLiteral("99-99999999-9;1;_"));
    c.SetEditMode(semMaskEdit);
    // The digit signs swap meaning between the two syntaxes: the stored 9 is an optional digit,
    // which Qt writes as 0, and the stored 0 is a required one, which Qt writes as 9. The middle
    // field is dropped and the last becomes Qt's blank character.
    EXPECT_EQ(c.LineEdit()->inputMask(), QStringLiteral("00-00000000-0;_"));
    c.SetText(QStringLiteral("20123456783"));
    // Eleven bare digits fill the places around the fixed hyphens, and the text read back includes
    // the hyphens.
    EXPECT_EQ(c.Text(), QStringLiteral("20-12345678-3"));
    c.SetEditMask(QStringLiteral("!99/99/0000;1; "));
    // Qt leaves out its default blank character when it reports the mask.
    EXPECT_EQ(c.LineEdit()->inputMask(), QStringLiteral("00/00/9999"));
}

TEST(ControlRules, StoredMasksInQtSyntax) {
    // Letters change too: L and l become A and a, while A and a become N and n. A leading "!" is
    // dropped, "<>" turns into Qt's "!", and a missing blank character becomes "_". Plain letters
    // that are signs in Qt's syntax, such as H and N, get a backslash, and one already escaped
    // stays as it is. An empty mask stays empty instead of gaining ";_".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("!99/99/0000;1;_"), QStringLiteral("00/00/9999;_")},
        {QStringLiteral(">LL-000;0; "), QStringLiteral(">AA-999; ")},
        {QStringLiteral("aaAAcC#"), QStringLiteral("nnNNxX#;_")},
        {QStringLiteral("<>llLL"), QStringLiteral("!aaAA;_")},
        {QStringLiteral("\\A00 (000)"), QStringLiteral("\\A99 (999);_")},
        {QStringLiteral("00:00"), QStringLiteral("99:99;_")},
        {QStringLiteral("HN-00"), QStringLiteral("\\H\\N-99;_")},
        {QString(), QString()},
    };
    for (const auto& [stored, qt] : cases) EXPECT_EQ(EditMaskToInputMask(stored), qt) << stored.toStdString();
}

TEST(ControlRules, NumberTexts) {
    const TFormatSettings ar = TFormatSettings::Argentine();
    // what a number editor reads from its text
    EXPECT_DOUBLE_EQ(ReadTypedNumber(QStringLiteral("1.234,56"), ar).value, 1234.56);
    EXPECT_DOUBLE_EQ(ReadTypedNumber(QStringLiteral("-0,5"), ar).value, -0.5);
    // Nothing typed and a lone minus are a kind of their own, apart from invalid text, because
    // both are normal steps while a number is being typed.
    for (const char* empty : {"", "-"}) EXPECT_TRUE(ReadTypedNumber(QString::fromLatin1(empty), ar).IsEmpty()) << empty;
    for (const char* bad : {"1,2,3", "12a", "1-2", ","}) {
        const TTypedNumber n = ReadTypedNumber(QString::fromLatin1(bad), ar);
        EXPECT_EQ(n.kind, TTypedNumberKind::Invalid) << bad;
        // An invalid text always reads as 0, never as the part that could be understood: "12a"
        // does not give 12.
        EXPECT_EQ(n.value, 0) << bad;
    }
    // The editing text has no thousands separators and no padding zeros, so two decimals is an
    // upper limit: 1234.5 gives "1234,5" and not "1.234,50".
    EXPECT_EQ(NumberEditingText(1234.5, 2, ar), QStringLiteral("1234,5"));
    EXPECT_EQ(NumberEditingText(-3, 2, ar), QStringLiteral("-3"));
    // Red is in the lowest byte and blue in the highest: 208 + 224 * 256 + 225 * 65536 = 14803152.
    // Reading the number in the usual RGB order would swap red and blue.
    EXPECT_EQ(BgrColor(14803152), QColor(208, 224, 225));
    EXPECT_EQ(BgrColor(16711149), QColor(237, 253, 254));
    EXPECT_EQ(ToRgb(RgbColor(0x123456)), 0x123456u);
}

// ------------------------------------------------------------------- TsoStringCode

TEST(SoStringCode, CodesSelectTheirCaptions) {
    for (TsoStringCodeMode mode : {cemComboList, cemComboEdit}) {
        SCOPED_TRACE(int(mode));
        TsoStringCode c;
        c.SetEditMode(mode);
        c.SetItems({{QStringLiteral("Activo"), QChar('A')}, {QStringLiteral("Baja"), QChar('B')}});
        // With items loaded but none chosen, the code is the null character, so callers can tell
        // "no choice" from any real code.
        EXPECT_EQ(c.Code(), QChar());
        c.SetCode(QChar('B'));
        EXPECT_EQ(c.ItemIndex(), 1);
        EXPECT_EQ(c.Text(), QStringLiteral("Baja"));
        EXPECT_EQ(c.Code(), QChar('B'));
        // An unknown code drops the earlier selection and is not remembered: reading the code back
        // gives the null character, not Z. Nor is an item made for it, unlike an unknown text in a
        // TsoString list.
        c.SetCode(QChar('Z'));
        EXPECT_EQ(c.ItemIndex(), -1);
        EXPECT_EQ(c.Code(), QChar());
    }
}

TEST(SoStringCode, ModeChangeKeepsCodesTextAndColours) {
    TsoStringCode c;
    c.AddItem(QStringLiteral("Mensual"), QChar('M'));
    c.AddItem(QStringLiteral("Quincenal"), QChar('Q'));
    c.SetCode(QChar('Q'));
    c.SetColor(Qt::yellow);
    c.SetFontColor(Qt::blue);
    // The code is chosen before the mode changes, so the list, the selection and both colours all
    // have to survive the move, and the way back below as well.
    c.SetEditMode(cemComboEdit);
    EXPECT_EQ(c.Text(), QStringLiteral("Quincenal"));
    EXPECT_EQ(c.Code(), QChar('Q'));
    EXPECT_EQ(c.Color(), QColor(Qt::yellow));
    EXPECT_EQ(c.FontColor(), QColor(Qt::blue));
    c.SetEditMode(cemComboList);
    EXPECT_EQ(c.Code(), QChar('Q'));
}

TEST(SoStringCode, RefreshFromACodeProperty) {
    TStringCodeProperty p(nullptr);
    // The property takes the code first and the caption second, the reverse of AddItem on the
    // control. The control takes the finished list from the property, so both work with the same
    // codes.
    p.AddItem(QChar('A'), QStringLiteral("Activo"));
    p.AddItem(QChar('D'), QStringLiteral("Borrado"));
    TsoStringCode c;
    c.SetItems(p.Items);
    c.SetTag(&p);
    p.SetControl(&c);
    p.SetAsChar(QChar('D'));
    EXPECT_EQ(c.Text(), QStringLiteral("Borrado"));
    p.Clear();
    EXPECT_EQ(c.ItemIndex(), -1);
}

// ------------------------------------------------------------------- TsoBoolean

TEST(SoBoolean, ReadOnlyBoxIgnoresTheOperator) {
    // The host is declared before the control so that it is destroyed after it; in the other order
    // it would delete a child that lives on the stack.
    THostWindow host;
    TsoBoolean c(&host);
    host.ShowActive();
    int changes = 0;
    c.OnChange = [&](QObject* s) { changes += s == &c; };
    // The point lies near the left edge of the check box, where its square is drawn. The first
    // click turns the value on.
    QTest::mouseClick(c.CheckBox(), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_TRUE(c.BooleanValue());
    EXPECT_EQ(changes, 1);
    c.SetReadOnly(true);
    EXPECT_TRUE(c.GetReadOnly());
    QTest::mouseClick(c.CheckBox(), Qt::LeftButton, {}, QPoint(8, 10));
    c.SetFocus();
    // Mouse and keyboard are separate ways to toggle the box, so both are tried. Neither may
    // change the value or call OnChange.
    QTest::keyClick(c.CheckBox(), Qt::Key_Space);
    EXPECT_TRUE(c.BooleanValue());
    EXPECT_EQ(changes, 1);
    c.SetReadOnly(false);
    // A value set from code raises OnChange just as the operator's click does, which takes the
    // count to 2. Switching read-only on and off adds nothing to it.
    c.SetBooleanValue(false);
    EXPECT_EQ(changes, 2);
}

}  // namespace
