// The fixed-width field writer every statutory file uses, and the CBU check.
#include <QLocale>
#include <clocale>
#include <functional>
#include <gtest/gtest.h>

#include "Platform/Base/FormatSettings.h"
#include "Payroll/Model/Cbu.h"
#include "Statutory/FixedWidth.h"

using namespace tarvelo;

namespace {

// Joins the faults as "7:valor negativo", with no blanks and no source name, since a bare record
// knows only field numbers.
QString FaultsText(const TFixedWidthRecord& r) {
    QStringList items;
    for (const TFieldFault& f : r.Faults()) items << QString::number(f.field) + QChar(':') + f.reason;
    return items.join(QChar(';'));
}

// The workstation's regional settings for a scope: es_AR writes ',' and '.', C the reverse.
class TLocaleScope {
public:
    // The current settings are copied into saved_ before the body replaces them. Three separate
    // settings are changed: the program's own format, Qt's default locale and the C library's
    // locale. When the system has no es_AR.UTF-8, setlocale changes nothing and the other two
    // still differ between the passes.
    explicit TLocaleScope(bool argentine) : saved_(TFormatSettings::Current()) {
        TFormatSettings::SetCurrent(argentine ? TFormatSettings::Argentine() : TFormatSettings::C());
        QLocale::setDefault(argentine ? QLocale(QLocale::Spanish, QLocale::Argentina) : QLocale::c());
        std::setlocale(LC_ALL, argentine ? "es_AR.UTF-8" : "C");
    }
    // Only the program's format goes back to what it was. Qt's default becomes Spanish of
    // Argentina and the C locale "C", whatever they were before the scope.
    ~TLocaleScope() {
        TFormatSettings::SetCurrent(saved_);
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        std::setlocale(LC_ALL, "C");
    }

private:
    TFormatSettings saved_;
};

TEST(FixedWidth, AmountsAreRoundedOnTheStoredValueAndWrittenTheSameUnderAnyLocale) {
    struct Case {
        double value;
        int width;
        const char* comma;
        const char* implied;
        const char* fault;
    };
    // 1.005 lies just below its written value in binary and still gives 1,01, so the cents are not
    // cut from the raw double. 0.125 gives 0,13, a half rounded up and not to the even digit. The
    // sign is judged after rounding: -0.004 becomes zero and passes, -0.005 becomes -0,01 and is
    // refused.
    const Case cases[] = {
        {1.005, 12, "000000001,01", "000000000101", ""},
        {0.125, 12, "000000000,13", "000000000013", ""},
        {0.1 + 0.2, 12, "000000000,30", "000000000030", ""},
        {-0.004, 12, "000000000,00", "000000000000", ""},
        {-0.005, 12, "000000000000", "000000000000", "valor negativo"},  // -0,01: refused, zeros
        {-1234.5, 12, "000000000000", "000000000000", "valor negativo"},
        {1234.5, 12, "000001234,50", "000000123450", ""},
        {0, 9, "000000,00", "000000000", ""},
        {3.5, 5, "03,50", "00350", ""},
        {1.00449, 9, "000001,00", "000000100", ""},  // stored as 1.0045, then 1,00: rounded once per step
        {999999999.994, 12, "999999999,99", "099999999999", ""},
        {1000000000, 12, "000000000000", "100000000000", "excede el ancho de 12"},  // written as zeros
        {30, 9, "000030,00", "000003000", ""},
    };
    for (bool argentine : {true, false}) {
        TLocaleScope locale(argentine);
        for (const Case& c : cases) {
            // Seventeen digits tell any two doubles apart, so a failing case shows the value held
            // and not the one typed.
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.value, 0, 'g', 17).arg(argentine ? "es_AR" : "C").toStdString());
            TFixedWidthRecord comma, implied;
            comma.Amount(7, c.value, c.width, TAmountStyle::DecimalComma);
            implied.Amount(7, c.value, c.width, TAmountStyle::ImpliedDecimals);
            const QString fault = QString::fromUtf8(c.fault);
            EXPECT_EQ(comma.Line(), QString::fromLatin1(c.comma));
            // The width holds for refused values too, as their field is filled with zeros.
            EXPECT_EQ(comma.Line().size(), c.width);
            EXPECT_EQ(FaultsText(comma), fault.isEmpty() ? QString() : QStringLiteral("7:") + fault);
            // The two styles part on this value. Its ten integer digits do not fit the nine places
            // left by the comma and two decimals, but with implied decimals they fill the twelve
            // places, "100000000000". The fault text of the row is that of the comma style alone.
            if (c.value != 1000000000) {
                EXPECT_EQ(implied.Line(), QString::fromLatin1(c.implied));
                EXPECT_EQ(FaultsText(implied), fault.isEmpty() ? QString() : QStringLiteral("7:") + fault);
            }
        }
    }
}

TEST(FixedWidth, NumbersCodesTextsAndFlagsKeepTheirWidthAndRefuseWhatDoesNotFit) {
    struct Case {
        const char* what;
        std::function<void(TFixedWidthRecord&)> write;
        const char* line;
        const char* faults;
    };
    // What does not fit is treated by kind. Numbers and codes are replaced by zeros and told as a
    // fault; a text is cut and nothing is told. Raw keeps the value, filled with zeros to its
    // width, and records the fault it is handed: "123" in 11 places is "00000000123". A NULL
    // number and an empty code are plain zeros without a fault.
    const Case cases[] = {
        {"integer", [](TFixedWidthRecord& r) { r.Number(4, 2, 2); }, "02", ""},
        {"NULL integer", [](TFixedWidthRecord& r) { r.Number(4, QString(), 3); }, "000", ""},
        {"integer that fills the field", [](TFixedWidthRecord& r) { r.Number(56, 160, 3); }, "160", ""},
        {"integer too wide", [](TFixedWidthRecord& r) { r.Number(50, 1200, 3); }, "000", "50:excede el ancho de 3"},
        {"negative integer", [](TFixedWidthRecord& r) { r.Number(4, -1, 2); }, "00", "4:valor negativo"},
        {"code", [](TFixedWidthRecord& r) { r.Code(11, QStringLiteral("12345"), 6); }, "012345", ""},
        {"empty code", [](TFixedWidthRecord& r) { r.Code(5, QString(), 2); }, "00", ""},
        {"code with a letter", [](TFixedWidthRecord& r) { r.Code(7, QStringLiteral("1A"), 3); }, "000",
         "7:código no numérico"},
        {"code too wide", [](TFixedWidthRecord& r) { r.Code(5, QStringLiteral("123"), 2); }, "00",
         "5:excede el ancho de 2"},
        {"text", [](TFixedWidthRecord& r) { r.Text(2, QStringLiteral("PEÑA"), 6); }, "PEÑA  ", ""},
        {"text cut", [](TFixedWidthRecord& r) { r.Text(2, QStringLiteral("ABCDEFGH"), 6); }, "ABCDEF", ""},
        {"flags",
         [](TFixedWidthRecord& r) {
             // Two writes on one record, to show that fields are appended in the order of the
             // calls: "1" and then "0".
             r.Flag(3, true);
             r.Flag(4, false);
         },
         "10", ""},
        {"constant", [](TFixedWidthRecord& r) { r.Constant(15, QStringLiteral("000000,00")); }, "000000,00", ""},
        {"raw with fault",
         [](TFixedWidthRecord& r) { r.Raw(1, QStringLiteral("123"), 11, QStringLiteral("CUIL inválido")); },
         "00000000123", "1:CUIL inválido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFixedWidthRecord r;
        c.write(r);
        EXPECT_EQ(r.Line(), QString::fromUtf8(c.line));
        EXPECT_EQ(FaultsText(r), QString::fromUtf8(c.faults));
        // Ok must agree with the list of faults in both directions: true when it is empty, false
        // when it holds one.
        EXPECT_EQ(r.Ok(), QString::fromUtf8(c.faults).isEmpty());
    }
    TFixedWidthRecord r;
    r.Text(1, QStringLiteral("Ñandú"), 6);
    // Five letters and one blank make six bytes, with Ñ and ú one byte each. The literal is split
    // after \xD1 because the a that follows is a hexadecimal digit.
    EXPECT_EQ(r.Latin1(), QByteArray("\xD1"
                                     "and\xFA"
                                     " "));
}

TEST(Cbu, TwentyTwoDigitsWithBothCheckDigits) {
    struct Case {
        const char* text;
        bool valid;
    };
    // 2850590-9: 2*7+8+5*3+0+5*7+9+0 = 81, 10-1 = 9; 4009041813520-1: weighted sum 139, 10-9 = 1.
    // 0170099-2: 58 gives 2; 2000006779737-0: 230 gives 0 (ten gives 0).
    const Case cases[] = {
        {"2850590940090418135201", true},
        {"0170099220000067797370", true},
        {"2850590840090418135201", false},  // bank block's check digit wrong
        {"2850590940090418135202", false},  // account block's check digit wrong
        {"2850590940090418135210", false},  // two digits swapped in the account
        {"285059094009041813520", false},
        {"28505909400904181352011", false},
        {"28505909-40090418135201", false},
        {"2850590940090418135 01", false},
        {"", false},
        // a block of zeros has a check digit that fits, yet names no bank or no account
        {"0000000000000000000000", false},
        {"0000000040090418135201", false},
        {"2850590900000000000000", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CbuValido(QString::fromLatin1(c.text)), c.valid) << c.text;
    // Here `valid` is the answer expected of CbuConBloqueEnCeros, true when a whole block is
    // zeros, so a good key expects false. "0110000000000000000001" has many zeros but a nonzero
    // digit in each block, and 21 zeros fail by their length.
    const Case zeros[] = {{"0000000000000000000000", true},
                          {"0000000040090418135201", true},
                          {"2850590900000000000000", true},
                          {"2850590940090418135201", false},
                          {"0110000000000000000001", false},
                          {"000000000000000000000", false},
                          {"", false}};
    for (const Case& c : zeros) EXPECT_EQ(CbuConBloqueEnCeros(QString::fromLatin1(c.text)), c.valid) << c.text;
    // One weight for each digit: 7 + 1 + 3 = 11 for "111". A letter, or a text shorter than the
    // count of weights, gives -1, which cannot be taken for a check digit.
    static const int kWeights[3] = {7, 1, 3};
    EXPECT_EQ(CbuCheckDigit(QStringLiteral("111"), kWeights, 3), 9);  // 11: 10-1
    EXPECT_EQ(CbuCheckDigit(QStringLiteral("1A1"), kWeights, 3), -1);
    EXPECT_EQ(CbuCheckDigit(QStringLiteral("11"), kWeights, 3), -1);
}

}  // namespace
