// The payroll's small routines: amounts in words as pay slips print them, which concepts
// apply to which runs, the previous month by the clock, and the text helpers.
#include <gtest/gtest.h>

#include "Payroll/Calculation/RutinasLiquidacion.h"
#include "Platform/Base/Clock.h"

using namespace tarvelo;

namespace {

// In brackets, so that leading, trailing and doubled blanks show in a failure.
std::string Bracketed(const QString& text) { return ("[" + text + "]").toStdString(); }

// Each amount goes through both names of the routine and is compared with the exact text, blanks
// included. Some texts end in a blank ("MIL ", "DOSCIENTOS ") and a bare fraction begins with one,
// so trimming either side would break these cases.
TEST(RutinasLiquidacion, MontoEnLetrasWritesEveryAmountAsPaySlipsPrintIt) {
    struct Case {
        double amount;
        const char* words;
    };
    // The doubled blank in 200.50 comes from joining two pieces: "DOSCIENTOS " keeps its closing
    // blank and " CON 50/100" brings its own leading one. 999999999 is the largest amount here
    // that gets words; 1000000000 already gives the fixed text for amounts that are too large.
    const Case cases[] = {
        {0, ""},
        {0.50, " CON 50/100"},
        {0.05, " CON 05/100"},
        {0.125, " CON 12/100"},  // halves to the even cent
        {19, "DIECINUEVE"},
        {22, "VEINTIDOS"},
        {23, "VEINTITRES"},
        {45, "CUARENTA y CINCO"},
        {100, "CIEN"},
        {110, "CIENTO DIEZ"},
        {200, "DOSCIENTOS "},
        {200.50, "DOSCIENTOS  CON 50/100"},
        {500, "QUINIENTOS"},
        {700, "SETECIENTOS"},
        {999, "NOVECIENTOS NOVENTA y NUEVE"},
        {1000, "MIL "},
        {2000, "DOS MIL "},
        {21000, "VEINTIUNO MIL "},
        {123456.78, "CIENTO VEINTITRES MIL CUATROCIENTOS CINCUENTA y SEIS CON 78/100"},
        {1500000, "UN MILLON QUINIENTOS MIL "},
        {21000000, "VEINTIUNO MILLONES "},
        {999999999, "NOVECIENTOS NOVENTA y NUEVE MILLONES NOVECIENTOS NOVENTA y NUEVE MIL NOVECIENTOS NOVENTA y NUEVE"},
        {1000000000, "Demasiado grande"},
        {12345678901.0, "Demasiado grande"},
        {7.995, "SIETE CON 100/100"},  // the cent is not carried into the units
        {-5.25, "CINCO"},              // a negative amount: its integer words alone
        {-1234.56, "MIL DOSCIENTOS TREINTA y CUATRO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(Bracketed(MontoEnLetras(c.amount)), Bracketed(QString::fromUtf8(c.words)));
        EXPECT_EQ(MontoEnLetras(c.amount), AmountInWords(c.amount)) << "one routine under two names";
    }
}

TEST(RutinasLiquidacion, ConceptoAplicaALiquidacionFollowsTheInclusionMatrix) {
    // Fourteen inclusion letters against six kinds make 84 pairs, and each pair is asked through
    // both the character and the string overload.
    const QString kinds = QStringLiteral("ZQMSVO");
    // for each inclusion letter, the kinds of run it applies to
    struct Row {
        char inclusion;
        const char* applies;
    };
    // The row H with "QM" expects true for Q and M and false for Z, S, V and O. The rows X, t and
    // m expect false for every kind: an unlisted letter applies to nothing, and case matters.
    const Row rows[] = {
        {'T', "ZQMSVO"}, {'Z', "Z"},  {'Q', "Q"},  {'M', "M"},   {'S', "S"}, {'V', "V"}, {'O', "O"},
        {'H', "QM"},     {'E', "MS"}, {'W', "MV"}, {'K', "QMV"}, {'X', ""},  {'t', ""},  {'m', ""},
    };
    for (const Row& row : rows) {
        for (QChar kind : kinds) {
            SCOPED_TRACE(std::string(1, row.inclusion) + " " + QString(kind).toStdString());
            const bool expected = QString::fromLatin1(row.applies).contains(kind);
            EXPECT_EQ(ConceptoAplicaALiquidacion(QChar(row.inclusion), kind), expected);
            EXPECT_EQ(ConceptoAplicaALiquidacion(QString(QChar(row.inclusion)), QString(kind)), expected);
        }
    }
    // The string overload needs exactly one letter: an empty inclusion gives false, and so does
    // "TT", although "T" alone applies to every kind.
    EXPECT_FALSE(ConceptoAplicaALiquidacion(QString(), QStringLiteral("M")));
    EXPECT_FALSE(ConceptoAplicaALiquidacion(QStringLiteral("TT"), QStringLiteral("M")));
}

TEST(RutinasLiquidacion, ThePreviousMonthAndItsYearFollowTheClock) {
    struct Case {
        int year, month, day;
        int mes, ano;
    };
    const Case cases[] = {
        {2025, 1, 1, 12, 2024}, {2025, 1, 31, 12, 2024},  {2025, 2, 1, 1, 2025},
        {2025, 7, 15, 6, 2025}, {2025, 12, 31, 11, 2025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.day).arg(c.month).arg(c.year).toStdString());
        // The time is the last second of the day, so a routine that rounded the clock up would
        // land on the next day; on 31 January 2025 it must still give 12 and 2024.
        TClock::SetFixed(EncodeDate(c.year, c.month, c.day) + EncodeTime(23, 59, 59));
        EXPECT_EQ(MesAnterior(), c.mes);
        EXPECT_EQ(AnoDelMesAnterior(), c.ano);
    }
    // The fixed clock is shared by the whole program, so it is released here for later tests. The
    // loop uses EXPECT, which does not return early, and so this line is reached after a mismatch
    // too.
    TClock::Reset();
}

TEST(RutinasLiquidacion, TextHelpers) {
    // The width is a minimum: zeros go on the left up to it, and a longer text such as "123" for
    // width 2 stays whole. An empty text becomes zeros alone.
    EXPECT_EQ(CompletarConCeros(QStringLiteral("7"), 2), QStringLiteral("07"));
    EXPECT_EQ(CompletarConCeros(QStringLiteral("123"), 2), QStringLiteral("123"));
    EXPECT_EQ(CompletarConCeros(QStringLiteral("12"), 2), QStringLiteral("12"));
    EXPECT_EQ(CompletarConCeros(QString(), 3), QStringLiteral("000"));
    EXPECT_EQ(CompletarConCeros(QStringLiteral("5"), 0), QStringLiteral("5"));

    EXPECT_EQ(MaximoEntero(3, 7), 7);
    EXPECT_EQ(MaximoEntero(7, 3), 7);
    EXPECT_EQ(MaximoEntero(-2, -5), -2);
    EXPECT_EQ(MaximoEntero(4, 4), 4);

    EXPECT_EQ(BooleanoAUnoCero(true), QStringLiteral("1"));
    EXPECT_EQ(BooleanoAUnoCero(false), QStringLiteral("0"));

    struct Period {
        const char* code;
        const char* name;
    };
    // Codes match exactly, so "s" in lower case and "1 " with a trailing blank give an empty name,
    // as unknown codes do.
    for (const Period& p : {Period{"1", "Primera quincena"}, Period{"2", "Segunda quincena/Mes"},
                            Period{"S", "SAC/Vacaciones"}, Period{"O", "Otras Liquidaciones"}, Period{"M", ""},
                            Period{"s", ""}, Period{"Q", ""}, Period{"", ""}, Period{"1 ", ""}}) {
        SCOPED_TRACE(p.code);
        EXPECT_EQ(NombrePeriodoLiquidacion(QString::fromLatin1(p.code)), QString::fromLatin1(p.name));
    }

    struct Split {
        const char* text;
        QStringList pieces;
    };
    // An empty text gives an empty list, unlike QString::split, which would give one empty piece.
    // A separator at either end does give an empty piece, and blanks inside pieces are kept.
    for (const Split& s : {Split{"SUELDO_IMPORTE", {"SUELDO", "IMPORTE"}}, Split{"SUELDO_", {"SUELDO", ""}},
                           Split{"", {}}, Split{"_A", {"", "A"}}, Split{" A _B", {" A ", "B"}}}) {
        SCOPED_TRACE(s.text);
        // The list starts with an old entry to prove that SepararTexto replaces the contents and
        // does not append to them.
        QStringList list{QStringLiteral("stale")};
        SepararTexto(QChar('_'), QString::fromLatin1(s.text), list);
        EXPECT_EQ(list, s.pieces);
    }
}

}  // namespace
