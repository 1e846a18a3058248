// The property text of a layout item, both ways: every type letter written and read, the
// order of the tokens, and how a stored text merges into a declared item.
#include <gtest/gtest.h>

#include "Platform/Base/DateTime.h"
#include "Platform/Base/FormatSettings.h"
#include "Vouchers/ComprobanteItem.h"
#include "ComprobanteSupport.h"
#include "support/QtPrinters.h"

using namespace tarvelo;

using tarvelo::test::Whole;

// The item here is the plain base class, which starts with no properties, so Properties() must
// give exactly one line: the name, an equal sign, the type letter and the value as text. The
// letter and the value are stored side by side and neither is converted to suit the other.
TEST(ComprobanteItem, EveryTypeLetterIsWrittenByTheKindOfItsValue) {
    struct Case {
        const char* name;
        QChar letter;
        TValue value;
        QString line;
    };
    // Reals are written without trailing zeros, so 3.0 becomes "3", and a real too small for six
    // decimals becomes a plain "0" with no exponent. A value that is not set leaves just the
    // letter after the equal sign.
    const std::vector<Case> cases = {
        {"whole", u'I', Whole(12), "Q=I12"},
        {"negative", u'I', Whole(-3), "Q=I-3"},
        {"real", u'R', TValue(2.5), "Q=R2.5"},
        {"real without decimals", u'R', TValue(3.0), "Q=R3"},
        {"real of three decimals", u'R', TValue(1234.125), "Q=R1234.125"},
        {"negative real", u'R', TValue(-0.5), "Q=R-0.5"},
        {"real below the sixth decimal", u'R', TValue(0.0000001), "Q=R0"},
        {"date in the short format", u'D', TValue::FromDateTime(EncodeDate(2024, 3, 5)), "Q=D05/03/2024"},
        {"text", u'S', TValue(QStringLiteral("a=b c")), "Q=Sa=b c"},
        {"font letters", u'F', TValue(QStringLiteral("CN")), "Q=FCN"},
        {"true", u'B', TValue(true), "Q=BT"},
        {"false", u'B', TValue(false), "Q=BF"},
        {"no value", u'S', TValue(), "Q=S"},
        // the kind of the value decides the text, not the letter
        {"a real under I", u'I', TValue(2.5), "Q=I2.5"},
        {"a boolean under S", u'S', TValue(true), "Q=ST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TComprobanteItem item(tiText, QStringLiteral("K"), QString());
        item.SetProperty(QStringLiteral("Q"), c.letter, c.value);
        EXPECT_EQ(item.Properties(), QStringList{c.line});
        EXPECT_EQ(item.PropertyType(0), c.letter);
    }
}

TEST(ComprobanteItem, TheRealsUseAPointWhateverTheWorkstationUses) {
    // The format settings are shared by the whole process, so they are put back on the last line.
    // The checks between are EXPECT and not ASSERT: an ASSERT that failed would return before the
    // restore and leave the comma in force for the tests that follow.
    const TFormatSettings saved = TFormatSettings::Current();
    TFormatSettings comma = saved;
    comma.decimalSeparator = u',';
    TFormatSettings::SetCurrent(comma);
    EXPECT_EQ(ItemValueText(TValue(2.75)), QStringLiteral("2.75"));
    EXPECT_EQ(ReadItemValue(u'R', QStringLiteral("2.75")).AsDouble(), 2.75);
    // A comma is refused even while it is the current separator. The text is not read up to the
    // comma either, which would give 2.0: the whole value falls to 0.0.
    EXPECT_EQ(ReadItemValue(u'R', QStringLiteral("2,75")).AsDouble(), 0.0);
    TFormatSettings::SetCurrent(saved);
}

TEST(ComprobanteItem, EveryTypeLetterIsReadBackByItsLetter) {
    struct Case {
        const char* name;
        QChar letter;
        QString text;
        TValue expected;
    };
    const std::vector<Case> cases = {
        {"whole", u'I', "12", Whole(12)},
        {"negative whole", u'I', "-7", Whole(-7)},
        {"not a whole number", u'I', "abc", Whole(0)},
        {"a real under I", u'I', "2.5", Whole(0)},
        {"beyond 32 bits", u'I', "4294967296", Whole(0)},
        {"empty whole", u'I', "", Whole(0)},
        {"real", u'R', "2.5", TValue(2.5)},
        {"real with a comma", u'R', "2,5", TValue(0.0)},
        {"not a real", u'R', "abc", TValue(0.0)},
        {"date", u'D', "05/03/2024", TValue::FromDateTime(EncodeDate(2024, 3, 5))},
        {"not a date", u'D', "31/02/2024", TValue::FromDateTime(0)},
        {"text", u'S', "a=b", TValue(QStringLiteral("a=b"))},
        {"font", u'F', "DN", TValue(QStringLiteral("DN"))},
        {"T", u'B', "T", TValue(true)},
        {"F", u'B', "F", TValue(false)},
        {"small t", u'B', "t", TValue(false)},
        {"letter outside the table", u'Z', "12", TValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TValue got = ReadItemValue(c.letter, c.text);
        EXPECT_TRUE(got.SameBits(c.expected)) << got.AsString().toStdString();
    }
}

// An encoded text is the letter of the kind, then the word Visible if the item is shown, then the
// properties in the order the class declares them, with a ';' after every token. Changing the
// order of declaration in a class changes the text it writes, and these literals would then fail.
TEST(ComprobanteItem, EachKindEncodesItsPropertiesInOrder) {
    // Takes an rvalue so that a temporary can be made visible and encoded inside the table's
    // initializer, while it is still alive.
    const auto visible = [](TComprobanteItem&& item) {
        item.Visible = true;
        return item.EncodeProperties();
    };
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // The constructor arguments land in different properties by class. A variable keeps its width
    // as W, while a memo starts at 0,0 and turns width 40 and height 10 into X2=40 and Y2=10. A
    // text memo is given just a width and gets one row, Y2=1. A column carries the key of its band
    // in PARENT.
    const std::vector<Case> cases = {
        {"variable", TComprobanteItemVariable("K", "", 50, 2).EncodeProperties(), "A;X=I0;Y=I0;W=I50;A=I2;FONT=F;"},
        {"variable memo", TComprobanteItemVariableMemo("K", "", 40, 10).EncodeProperties(),
         "B;X1=I0;X2=I40;Y1=I0;Y2=I10;FONT=F;"},
        {"band", TComprobanteItemDetail("K", "").EncodeProperties(), "C;X=I0;Y=I0;LINES=I0;"},
        {"column", TComprobanteItemDetailColumn("K", "", 5, 1, "CONCEPTOS").EncodeProperties(),
         "D;I=I0;W=I5;A=I1;S=I0;FONT=F;PARENT=SCONCEPTOS;"},
        {"text", visible(TComprobanteItemText("K", "", 20)), "E;Visible;X=I0;Y=I0;W=I20;A=I0;FONT=F;TEXT=S;"},
        {"text memo", TComprobanteItemTextMemo("K", "", 20).EncodeProperties(),
         "F;X1=I0;X2=I20;Y1=I0;Y2=I1;FONT=F;TEXT=S;"},
        {"box", TComprobanteItemBox("K", "").EncodeProperties(), "G;X1=I0;X2=I0;Y1=I0;Y2=I0;D=BF;"},
        {"vertical line", TComprobanteItemVertLine("K", "").EncodeProperties(), "H;X=I0;Y1=I0;Y2=I0;D=BF;"},
        {"horizontal line", TComprobanteItemHorizLine("K", "").EncodeProperties(), "I;X1=I0;X2=I0;Y=I0;D=BF;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
    // These are the numbers kept in the A property of an item, and the ones AjustarTextoAncho
    // takes as its code, so the enum and both users have to agree on them.
    EXPECT_EQ(AlignmentCode(TAlignment::Left), 0);
    EXPECT_EQ(AlignmentCode(TAlignment::Center), 1);
    EXPECT_EQ(AlignmentCode(TAlignment::Right), 2);
}

TEST(ComprobanteItem, AVisibleBoldVariableEncodesAsTheStoredLayoutsDo) {
    TComprobanteItemVariable item(QStringLiteral("EMPRESA_NOMBRE"), QStringLiteral("Empresa - Nombre"), 50, 0);
    item.Visible = true;
    item.SetPropertyValue(QStringLiteral("X"), Whole(10));
    item.SetPropertyValue(QStringLiteral("Y"), Whole(5));
    item.SetPropertyValue(QStringLiteral("FONT"), TValue(QStringLiteral("N")));
    EXPECT_EQ(item.EncodeProperties(), QStringLiteral("A;Visible;X=I10;Y=I5;W=I50;A=I0;FONT=FN;"));
    // and back into a fresh item of the catalogue
    TComprobanteItemVariable again(QStringLiteral("EMPRESA_NOMBRE"), QString(), 50, 0);
    // The fresh item already has W=50 and A=0 from its constructor; Visible, X, Y and FONT come
    // from the text. Its caption is empty, unlike the first item's, and the two still encode alike
    // because the caption is not part of the text.
    again.DecodeProperties(item.EncodeProperties());
    EXPECT_EQ(again.EncodeProperties(), item.EncodeProperties());
    EXPECT_EQ(again.Font(), TFuente({Negrita}));
}

// Decoding changes an item that already exists and does not rebuild it: properties that the text
// does not mention keep their values. Visible can be switched on by a text but not off, so a
// caller that wants a hidden item must clear the flag before decoding.
TEST(ComprobanteItem, DecodingMergesAStoredTextIntoTheDeclaredItem) {
    struct Case {
        const char* name;
        bool visibleBefore;
        QString text;
        bool visible;
        int x;
        int y;
        QString font;
    };
    // A token counts only once its ';' closes it. In "A;Visible;X=I12" the X is therefore dropped
    // and stays 0, while Visible, which is closed, takes effect. In "X=S12" the stored letter is
    // skipped and the rest is read under the declared I, giving 12. Token names are case
    // sensitive, so neither "visible" nor "x" matches.
    const std::vector<Case> cases = {
        {"placed but hidden", false, "A;X=I12;Y=I3;", false, 12, 3, ""},
        {"Visible anywhere after the letter", false, "A;X=I12;Visible;Y=I3;", true, 12, 3, ""},
        {"a hidden text never hides", true, "A;X=I12;", true, 12, 0, ""},
        {"the declared letter wins", false, "A;Visible;X=S12;", true, 12, 0, ""},
        {"no final ';'", false, "A;Visible;X=I12", true, 0, 0, ""},
        {"no ';' at all", false, "A", false, 0, 0, ""},
        {"Visible without any ';'", false, "Visible", false, 0, 0, ""},
        {"a name the item lacks", false, "A;Visible;Q=I5;x=I7;", true, 0, 0, ""},
        {"the kind letter is not compared", false, "H;Visible;X=I4;", true, 4, 0, ""},
        {"a text cut in its last token", false, "A;Visible;X=I4;FONT=FN", true, 4, 0, ""},
        {"other tokens", false, "A;visible;Oculto;X=I2;", false, 2, 0, ""},
        {"an empty value", false, "A;X=I;FONT=F;", false, 0, 0, ""},
        {"not a number", false, "A;X=Iabc;FONT=FCD;", false, 0, 0, "CD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TComprobanteItemVariable item(QStringLiteral("K"), QString(), 50, 0);
        item.Visible = c.visibleBefore;
        item.DecodeProperties(c.text);
        EXPECT_EQ(item.Visible, c.visible);
        EXPECT_EQ(item.IntProperty(QStringLiteral("X")), c.x);
        EXPECT_EQ(item.IntProperty(QStringLiteral("Y")), c.y);
        EXPECT_EQ(item.GetProperty(QStringLiteral("FONT")).AsString(), c.font);
        EXPECT_EQ(item.PropertyCount(), 5);  // decoding never adds a property
        // Holds for the "X=S12" case too: the stored letter does not replace the declared one.
        EXPECT_EQ(item.PropertyType(0), QChar(u'I'));
        // None of the texts names W, so the width given to the constructor must survive every
        // case.
        EXPECT_EQ(item.IntProperty(QStringLiteral("W")), 50);
    }
}

TEST(ComprobanteItem, AFreeTextKeepsWhatFollowsAnEqualSignAndStopsAtASemicolon) {
    TComprobanteItemText item(QStringLiteral("T1"), QString(), 20);
    // The ';' inside the text ends the token, so TEXT becomes "a" and the remaining "b" is a token
    // without a name that is ignored. There is no escape for it: a free text with a semicolon does
    // not survive being stored. An equal sign does, since the name ends at the first one.
    item.DecodeProperties(QStringLiteral("E;Visible;TEXT=Sa;b;"));
    EXPECT_EQ(item.GetProperty(QStringLiteral("TEXT")).AsString(), QStringLiteral("a"));
    EXPECT_EQ(item.PropertyCount(), 6);
    item.DecodeProperties(QStringLiteral("E;Visible;TEXT=Sa=b;"));
    EXPECT_EQ(item.GetProperty(QStringLiteral("TEXT")).AsString(), QStringLiteral("a=b"));
}

TEST(ComprobanteItem, NamesAreComparedExactly) {
    TComprobanteItemVariable item(QStringLiteral("K"), QString(), 50, 0);
    item.SetPropertyValue(QStringLiteral("X"), Whole(9));
    // Asking for a name the item lacks gives a whole 0, not a value that is not set, so the result
    // alone does not tell a missing property from one that holds 0.
    EXPECT_TRUE(item.GetProperty(QStringLiteral("x")).SameBits(Whole(0)));
    EXPECT_EQ(item.IntProperty(QStringLiteral("X")), 9);
    // a name the item lacks: SetPropertyValue ignores it, SetProperty adds it
    item.SetPropertyValue(QStringLiteral("DETAILED"), Whole(3));
    EXPECT_EQ(item.PropertyCount(), 5);
    item.SetProperty(QStringLiteral("DETAILED"), u'I', Whole(3));
    EXPECT_EQ(item.PropertyCount(), 6);
    EXPECT_EQ(item.PropertyName(5), QStringLiteral("DETAILED"));
    // An index out of range at either end is answered, not refused: an empty name, or a blank as
    // the type letter.
    EXPECT_EQ(item.PropertyName(6), QString());
    EXPECT_EQ(item.PropertyType(-1), QChar(u' '));
    // SetProperty over an existing name takes the new letter
    item.SetProperty(QStringLiteral("X"), u'S', TValue(QStringLiteral("abc")));
    // The property is replaced where it stood, so X is still first in the list and the order of
    // the encoded text does not move.
    EXPECT_EQ(item.Properties().first(), QStringLiteral("X=Sabc"));
    EXPECT_EQ(item.GetProperty(QStringLiteral("X")).AsString(), QStringLiteral("abc"));
}
