// One line of the F.931 file from a slip and the texts of its links, without a
// database: every field at its place, width and kind, the situation rule, and what
// refuses a line.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "Statutory/F931/F931Support.h"
#include "Statutory/F931/LineaF931.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using R = TReciboSueldoF931;

// The record layout: number, first position (from 1), width, kind, and the text the
// fixture below gives. Kinds: D digits zero-filled, A amount ddd,dd, T text left and
// blank-filled, F flag, K constant.
struct TField {
    // Positions count from 1, as a record description does, so a QString offset is position - 1.
    // The fixture is UTF-8 and holds the whole field with its zeros or blanks, not just the value.
    int number, position, width;
    char kind;
    const char* fixture;
};

// Each position is the previous one plus the previous width: field 2 starts at 1 + 11 = 12, and
// field 60, at 488 and 12 wide, ends the line at 499. ExpectLayout adds the widths up again, so
// changing one width means moving every later position. A few values combine or convert: field 36
// is 100,10 + 200,20 = 300,30, and field 41 is the integer 30 written as an amount.
const TField kLayout[] = {
    {1, 1, 11, 'D', "20123456786"},
    {2, 12, 30, 'T', "PEÑA MARIA                    "},
    {3, 42, 1, 'F', "1"},
    {4, 43, 2, 'D', "02"},
    {5, 45, 2, 'D', "01"},
    {6, 47, 2, 'D', "03"},
    {7, 49, 3, 'D', "049"},
    {8, 52, 2, 'D', "05"},
    {9, 54, 5, 'A', "01,50"},
    {10, 59, 3, 'D', "008"},
    {11, 62, 6, 'D', "126205"},
    {12, 68, 2, 'D', "03"},
    {13, 70, 12, 'A', "000012345,67"},
    {14, 82, 12, 'A', "000001001,01"},
    {15, 94, 9, 'K', "000000,00"},
    {16, 103, 9, 'K', "000000,00"},
    {17, 112, 9, 'A', "000017,17"},
    {18, 121, 9, 'K', "000000,00"},
    {19, 130, 9, 'K', "000000,00"},
    {20, 139, 50, 'T', "GRAN BUENOS AIRES                                 "},
    {21, 189, 12, 'A', "000002002,02"},
    {22, 201, 12, 'A', "000003003,03"},
    {23, 213, 12, 'A', "000004004,04"},
    {24, 225, 2, 'D', "02"},
    {25, 227, 1, 'F', "1"},
    {26, 228, 9, 'K', "000000,00"},
    {27, 237, 1, 'D', "4"},
    {28, 238, 9, 'A', "000028,28"},
    {29, 247, 1, 'K', "1"},
    {30, 248, 2, 'D', "01"},
    {31, 250, 2, 'D', "01"},
    {32, 252, 2, 'D', "13"},
    {33, 254, 2, 'D', "15"},
    {34, 256, 2, 'D', "14"},
    {35, 258, 2, 'D', "20"},
    {36, 260, 12, 'A', "000000300,30"},
    {37, 272, 12, 'A', "000000037,37"},
    {38, 284, 12, 'A', "000000038,38"},
    {39, 296, 12, 'A', "000000039,39"},
    {40, 308, 12, 'A', "000000040,40"},
    {41, 320, 9, 'A', "000030,00"},
    {42, 329, 12, 'A', "000005005,05"},
    {43, 341, 1, 'F', "0"},
    {44, 342, 12, 'A', "000006006,06"},
    {45, 354, 1, 'K', "0"},
    {46, 355, 12, 'A', "000000200,20"},
    {47, 367, 12, 'A', "000000047,47"},
    {48, 379, 12, 'A', "000008008,08"},
    {49, 391, 12, 'A', "000007007,07"},
    {50, 403, 3, 'D', "012"},
    {51, 406, 12, 'A', "000000051,51"},
    {52, 418, 12, 'A', "000000052,52"},
    {53, 430, 9, 'K', "000000,00"},
    {54, 439, 12, 'A', "000009009,09"},
    {55, 451, 9, 'A', "000055,55"},
    {56, 460, 3, 'D', "160"},
    {57, 463, 1, 'F', "1"},
    {58, 464, 12, 'A', "000000058,58"},
    {59, 476, 12, 'A', "000000059,59"},
    {60, 488, 12, 'A', "000011011,11"},
};

// Each field of a line read by the layout; a failure names the field.
void ExpectLayout(const QString& line, bool withFixtureValues) {
    // A fatal assertion leaves only this function, so the fields are not read from a line of the
    // wrong length, but the calling test goes on with its own checks.
    ASSERT_EQ(line.size(), 499);
    int next = 1;
    for (const TField& f : kLayout) {
        SCOPED_TRACE(f.number);
        // Checks the table itself: a row with a wrong position or width is told here, apart from
        // faults of the line.
        EXPECT_EQ(f.position, next);
        next += f.width;
        const QString text = line.mid(f.position - 1, f.width);
        switch (f.kind) {
            case 'D':
                // Anchored at both ends, so one blank or sign anywhere in the field fails it.
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(text).hasMatch())
                    << text.toStdString();
                break;
            case 'A':
                // The comma must stand just before the last two digits; the number of integer
                // digits follows from the width, two for "01,50" and nine for "000012345,67".
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+,[0-9][0-9]$")).match(text).hasMatch())
                    << text.toStdString();
                break;
            case 'F': EXPECT_TRUE(text == QLatin1String("0") || text == QLatin1String("1")); break;
            case 'K': EXPECT_EQ(text, QString::fromLatin1(f.fixture)); break;
            // A text must not start with a blank, unless it is blank throughout, which is how the
            // text of an unset link is written.
            case 'T': EXPECT_FALSE(text.startsWith(QChar(' ')) && !text.trimmed().isEmpty()); break;
        }
        if (withFixtureValues) {
            EXPECT_EQ(text, QString::fromUtf8(f.fixture));
        }
    }
    // One past the last position: 488 + 12 = 500. Without this, a row missing at the end of the
    // table would pass unnoticed.
    EXPECT_EQ(next, 500);
}

// Builds an unsaved slip whose amounts differ from one another, so two fields exchanged by mistake
// cannot still match kLayout. The codes and descriptions of its links come separately, from
// FixtureTexts.
std::unique_ptr<R> FixtureSlip() {
    RegisterF931Once();
    auto slip = SystemObjectFactory().Create<R>();
    slip->InitNewObject();
    auto set = [&](int index, double value) { slip->Basic(index)->SetAsFloat(value); };
    auto setInt = [&](int index, qint64 value) { slip->Basic(index)->SetAsInteger(value); };
    // Given with hyphens, while field 1 expects the eleven digits alone.
    slip->Basic(R::iCuil)->SetAsString(QStringLiteral("20-12345678-6"));
    slip->Basic(R::iConyugue)->SetAsBoolean(true);
    setInt(R::iHijos, 2);
    setInt(R::iAdherentes, 3);
    set(R::iAporteAdicionalSegSocial, 1.5);
    set(R::iTotal, 12345.67);
    // Remuneration n is n times 1001,01, so the digits in the line tell which one landed there.
    // The file does not keep their order: 5 goes to field 42, 6 to 44, 8 to 48 and 7 to 49.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9}) set(slip->IndexOfProperty(slip->Remuneracion(n)), 1001.01 * n);
    set(slip->IndexOfProperty(slip->Remuneracion(10)), 10010.10);  // not in the file
    set(slip->IndexOfProperty(slip->Remuneracion(11)), 11011.11);
    set(R::iContribAdicionalObraSocial, 17.17);
    set(R::iAporteAdicionalObraSocial, 28.28);
    // The days fall in fields 31, 33 and 35, between the situation codes of fields 30, 32 and 34,
    // which come from FixtureTexts.
    setInt(R::iDia1, 1);
    setInt(R::iDia2, 15);
    setInt(R::iDia3, 20);
    set(R::iSueldo, 100.10);
    set(R::iAdicionalRemunerativo, 200.20);
    set(R::iSac, 37.37);
    set(R::iAdicionalHorasExtras, 38.38);
    set(R::iAdicionalZonaDesfavorable, 39.39);
    set(R::iVacaciones, 40.40);
    // Stored as an integer but written in field 41 as an amount, "000030,00".
    setInt(R::iDias, 30);
    set(R::iPremio, 47.47);
    setInt(R::iHorasExtras, 12);
    set(R::iAdicionalNoRemunerativo, 51.51);
    set(R::iMaternidad, 52.52);
    set(R::iContribTareaDifSegSocial, 55.55);
    // Three digits that fill the three places of field 56 with no zero in front.
    setInt(R::iHoras, 160);
    slip->Basic(R::iSeguroVida)->SetAsBoolean(true);
    // The one flag set to false, seen as the "0" of field 43; the other flags of the layout are
    // "1".
    slip->Basic(R::iConvencionado)->SetAsBoolean(false);
    set(R::iMniADetraer, 58.58);
    set(R::iIncrementoSalarialDecreto14, 59.59);
    set(R::iNoRemunerativoArt, 99.99);                                     // not in the file
    set(R::iAjusteAporteDecreto561, 98.98);                                // not in the file
    // The slip's own employer type differs from the company's code "4" in FixtureTexts; field 27
    // must show the 4.
    slip->Link(R::iTipoEmpleador)->SetLinkedUuid(QStringLiteral("OTRO"));  // the company's counts
    return slip;
}

// Codes are given short, and the writer fills them to the width of the field: zone "5" becomes
// "05" and activity "49" becomes "049". The legajo "10" appears in no field of kLayout.
TTextosF931 FixtureTexts() {
    TTextosF931 t;
    t.legajo = QStringLiteral("10");
    t.nombre = QStringLiteral("PEÑA MARIA");
    t.correspondeReduccion = true;
    t.situacion1 = QStringLiteral("1");
    t.situacion2 = QStringLiteral("13");
    t.situacion3 = QStringLiteral("14");
    t.condicion = QStringLiteral("3");
    t.actividad = QStringLiteral("49");
    t.zona = QStringLiteral("5");
    t.zonaDescripcion = QStringLiteral("GRAN BUENOS AIRES");
    t.modalidad = QStringLiteral("8");
    t.obraSocial = QStringLiteral("126205");
    t.siniestrado = QStringLiteral("2");
    t.tipoEmpleadorEmpresa = QStringLiteral("4");
    return t;
}

// Gives each fault as number, source and reason, such as "13 (TOTAL): valor negativo", in the
// order the record holds them. The refusal test compares this text whole, so a change of format
// here changes its expected strings too.
QString FaultsText(const TFixedWidthRecord& r) {
    QStringList items;
    for (const TFieldFault& f : r.Faults())
        items << QString::number(f.field) + QStringLiteral(" (") + FuenteCampoF931(f.field) + QStringLiteral("): ") +
                     f.reason;
    return items.join(QStringLiteral("; "));
}

TEST(LineaF931, EveryFieldAtItsPlaceWidthAndKind) {
    auto slip = FixtureSlip();
    const TFixedWidthRecord r = LineaF931(*slip, FixtureTexts());
    EXPECT_TRUE(r.Ok()) << FaultsText(r).toStdString();
    ExpectLayout(r.Line(), true);
    // Field 2 starts at offset 11, and the Ñ must take one byte; with two, every later field would
    // shift in the file. The literal is split because the A after \xD1 would otherwise be read as
    // one more hexadecimal digit.
    EXPECT_EQ(r.Latin1().mid(11, 4), QByteArray("PE\xD1"
                                                "A"));
}

TEST(LineaF931, SituationsTwoAndThreeRepeatTheLastOneGivenWithDayZero) {
    struct Case {
        const char* s1;
        int dia1;
        const char* s2;
        int dia2;  // -1: NULL
        const char* s3;
        int dia3;
        const char* fields30to35;
    };
    // With no second situation the first is repeated in both later places with day 00, and the day
    // 5 and the third code 14 are dropped. With a second but no third, 13 is repeated with day 00
    // and the day 20 is dropped. A NULL day writes 00 but keeps its code.
    const Case cases[] = {
        {"1", 1, "", 5, "14", 20, "01 01 01 00 01 00"},  // no second: the third is not looked at
        {"1", 1, "13", 15, "", 20, "01 01 13 15 13 00"},   {"1", 1, "13", 15, "14", 20, "01 01 13 15 14 20"},
        {"1", 1, "13", -1, "14", -1, "01 01 13 00 14 00"},  // NULL days
        {"", -1, "", -1, "", -1, "00 00 00 00 00 00"},      // unset links
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields30to35);
        auto slip = FixtureSlip();
        TTextosF931 t = FixtureTexts();
        t.situacion1 = QString::fromLatin1(c.s1);
        t.situacion2 = QString::fromLatin1(c.s2);
        t.situacion3 = QString::fromLatin1(c.s3);
        for (auto [index, dia] :
             {std::pair{R::iDia1, c.dia1}, std::pair{R::iDia2, c.dia2}, std::pair{R::iDia3, c.dia3}}) {
            // A negative number here stands for NULL: the property gets an empty value, not the
            // number -1.
            if (dia < 0)
                slip->Basic(index)->SetValue(TValue());
            else
                slip->Basic(index)->SetAsInteger(dia);
        }
        const TFixedWidthRecord r = LineaF931(*slip, t);
        // Days and codes left out by the rule are not faults.
        EXPECT_TRUE(r.Ok()) << FaultsText(r).toStdString();
        QStringList fields;
        // Field 30 starts at position 248, offset 247, and the six fields are two wide, so they
        // are read at 247, 249 and so on to 257.
        for (int k = 0; k < 6; ++k) fields << r.Line().mid(247 + 2 * k, 2);
        EXPECT_EQ(fields.join(QChar(' ')), QString::fromLatin1(c.fields30to35));
        EXPECT_EQ(r.Line().size(), 499);
    }
}

TEST(LineaF931, WhatTheAgencyWouldRejectRefusesTheLineWhichKeepsItsWidth) {
    struct Case {
        const char* what;
        std::function<void(R&, TTextosF931&)> change;
        const char* faults;
    };
    // The limits come from the widths. Twelve places less the comma and two decimals leave nine
    // integer digits, so 1000000000 with its ten does not fit; the nine places of field 41 leave
    // six, so 1000000 days do not either. The sum case gives -300 + 200,20 = -99,80: the sign is
    // judged on the total, since the second addend is positive.
    const Case cases[] = {
        {"a negative amount", [](R& s, TTextosF931&) { s.Basic(R::iTotal)->SetAsFloat(-1234.5); },
         "13 (TOTAL): valor negativo"},
        {"a sum below zero", [](R& s, TTextosF931&) { s.Basic(R::iSueldo)->SetAsFloat(-300); },
         "36 (SUELDO + ADICIONAL_REMUNERATIVO): valor negativo"},
        {"ten integer digits in twelve", [](R& s, TTextosF931&) { s.Remuneracion(1)->SetAsFloat(1000000000); },
         "14 (REMUNERACION1): excede el ancho de 12"},
        {"overtime of four digits", [](R& s, TTextosF931&) { s.Basic(R::iHorasExtras)->SetAsInteger(1200); },
         "50 (HORAS_EXTRAS): excede el ancho de 3"},
        {"a negative count", [](R& s, TTextosF931&) { s.Basic(R::iHijos)->SetAsInteger(-1); },
         "4 (HIJOS): valor negativo"},
        {"a code with a letter", [](R&, TTextosF931& t) { t.actividad = QStringLiteral("4A"); },
         "7 (ACTIVIDAD): código no numérico"},
        {"a code too long", [](R&, TTextosF931& t) { t.zona = QStringLiteral("123"); },
         "8 (ZONA): excede el ancho de 2"},
        {"a CUIL with a wrong check digit", [](R& s, TTextosF931&) { s.GetCUIL()->SetAsString("20-12345678-5"); },
         "1 (CUIL): CUIL inválido"},
        {"a CUIL of ten digits", [](R& s, TTextosF931&) { s.GetCUIL()->SetAsString("2012345678"); },
         "1 (CUIL): CUIL inválido"},
        {"no CUIL", [](R& s, TTextosF931&) { s.GetCUIL()->SetValue(TValue()); }, "1 (CUIL): CUIL inválido"},
        {"days as an amount too wide", [](R& s, TTextosF931&) { s.Basic(R::iDias)->SetAsInteger(1000000); },
         "41 (DIAS): excede el ancho de 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto slip = FixtureSlip();
        TTextosF931 t = FixtureTexts();
        // Changes one thing in a fixture that gives no fault by itself, so whatever is told comes
        // from this change.
        c.change(*slip, t);
        const TFixedWidthRecord r = LineaF931(*slip, t);
        // Compared whole: the expected fault must be there and no other beside it.
        EXPECT_EQ(FaultsText(r), QString::fromUtf8(c.faults));
        EXPECT_EQ(r.Line().size(), 499);
    }
}

TEST(LineaF931, LongTextsAreCutNullsAreZerosAndUnsetLinksAreBlanksAndZeros) {
    RegisterF931Once();
    auto slip = SystemObjectFactory().Create<R>();
    slip->InitNewObject();
    slip->GetCUIL()->SetAsString(QStringLiteral("20123456786"));
    TTextosF931 t;
    t.nombre = QStringLiteral("GONZALEZ FERNANDEZ MARIA DE LOS ANGELES");
    // Ten characters more than the 50 of field 20, to be cut without a fault.
    t.zonaDescripcion = QString(60, QChar('Z'));
    const TFixedWidthRecord r = LineaF931(*slip, t);
    EXPECT_TRUE(r.Ok()) << FaultsText(r).toStdString();
    // Only kinds and constants are compared, since the values here are not those of the fixture.
    ExpectLayout(r.Line(), false);
    EXPECT_EQ(r.Line().mid(11, 30), QStringLiteral("GONZALEZ FERNANDEZ MARIA DE LO"));
    EXPECT_EQ(r.Line().mid(138, 50), QString(50, QChar('Z')));
    // The widths 1, 2, 2, 2, 3, 2, 5, 3, 6 and 2 add up to 28; the only comma is that of the
    // amount in field 9, "00,00".
    EXPECT_EQ(r.Line().mid(41, 28), QStringLiteral("00000000000000,0000000000000"));  // fields 3 to 12
    EXPECT_EQ(r.Line().mid(459, 4), QStringLiteral("0000"));                          // HORAS NULL, SEGURO_VIDA
    EXPECT_EQ(r.Line().mid(236, 1), QStringLiteral("0"));                             // no company employer type
}

}  // namespace
