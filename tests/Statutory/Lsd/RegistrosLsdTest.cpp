// ctest-labels: data
// Every field of the four LSD registers at its place: position, width, digits or text,
// with values all different so that two swapped fields show.
#include <gtest/gtest.h>

#include "Statutory/Lsd/LsdSupport.h"
#include "Statutory/Lsd/RegistrosLsd.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using R = TReciboSueldoLSD;
using D = TReciboSueldoDetalleLSD;

struct Field {
    int field, position, width;
    char kind;  // 'N' digits, 'A' text left-aligned and blank-filled, 'C' constant
    const char* expected;
};

// Each field where the layout puts it; together they fill the line with nothing left over.
void CheckLayout(const QString& line, int registro, const std::vector<Field>& fields) {
    EXPECT_EQ(line.size(), kAnchoRegistroLSD[registro]);
    int next = 1;
    for (const Field& f : fields) {
        SCOPED_TRACE(QStringLiteral("register %1 field %2 (%3)")
                         .arg(registro)
                         .arg(f.field)
                         .arg(CampoLSD(registro, f.field))
                         .toStdString());
        EXPECT_EQ(f.position, next) << "fields follow one another";
        next = f.position + f.width;
        const QString value = line.mid(f.position - 1, f.width);
        EXPECT_EQ(value, QString::fromUtf8(f.expected));
        EXPECT_EQ(static_cast<int>(QString::fromUtf8(f.expected).size()), f.width);
        if (f.kind == 'N') {
            for (QChar c : value) EXPECT_TRUE(c.isDigit()) << value.toStdString();
        }
        if (f.kind == 'A') {
            EXPECT_FALSE(value.startsWith(QChar(' ')) && !value.trimmed().isEmpty()) << "left-aligned";
        }
    }
    EXPECT_EQ(next - 1, kAnchoRegistroLSD[registro]);
}

class LsdRegisters : public TDatabaseTest {
protected:
    void SetUp() override { RegisterLsdOnce(); }
};

TEST_F(LsdRegisters, RegisterOne) {
    TCabeceraLSD c;
    c.cuit = QStringLiteral("30-70000000-8");
    c.periodoAno = QStringLiteral("2021");
    c.periodoMes = 7;
    c.tipo = QStringLiteral("Q");
    c.numeroLsd = 42;
    c.recibos = 13;
    const TFixedWidthRecord r = Registro01LSD(c);
    EXPECT_TRUE(r.Ok());
    CheckLayout(r.Line(), 1,
                {{1, 1, 2, 'C', "01"},
                 {2, 3, 11, 'N', "30700000008"},
                 {3, 14, 2, 'C', "SJ"},
                 {4, 16, 4, 'N', "2021"},
                 {5, 20, 2, 'N', "07"},
                 {6, 22, 1, 'A', "Q"},
                 {7, 23, 5, 'N', "00042"},
                 {8, 28, 2, 'C', "30"},
                 {9, 30, 6, 'N', "000013"}});
}

TEST_F(LsdRegisters, RegisterTwo) {
    auto slip = SystemObjectFactory().Create<R>();
    slip->InitNewObject();
    slip->Basic(R::iCuil)->SetAsString(QStringLiteral("20-44444444-5"));
    TEmpleadoExportLSD e;
    e.legajo = QStringLiteral("12345");
    e.sector = QStringLiteral("VENTAS Ñ");
    e.cbu = QStringLiteral("0170001500000000123459");
    const TFixedWidthRecord r = Registro02LSD(*slip, e, false, EncodeDate(2021, 11, 5), QStringLiteral("3"));
    EXPECT_TRUE(r.Ok());
    CheckLayout(r.Line(), 2,
                {{1, 1, 2, 'C', "02"},
                 {2, 3, 11, 'N', "20444444445"},
                 {3, 14, 10, 'N', "0000012345"},
                 {4, 24, 50, 'A', "VENTAS Ñ                                          "},
                 {5, 74, 22, 'N', "0170001500000000123459"},
                 {6, 96, 3, 'C', "000"},
                 {7, 99, 8, 'N', "20211105"},
                 {8, 107, 8, 'C', "        "},
                 {9, 115, 1, 'A', "3"}});
    EXPECT_EQ(r.Latin1().size(), 115) << "one byte a character";
}

TEST_F(LsdRegisters, TheLegajoIsAlphanumericAndTheMonthOneOfTwelve) {
    auto slip = SystemObjectFactory().Create<R>();
    slip->InitNewObject();
    slip->Basic(R::iCuil)->SetAsString(QStringLiteral("20-44444444-5"));
    struct Legajo {
        const char* legajo;
        const char* field;  // as written; empty when refused
    };
    // digits keep the zero fill; any other legajo goes as written, left-aligned and blank-filled
    const Legajo legajos[] = {
        {"12345", "0000012345"},      {"9A", "9A        "}, {"A-12/B", "A-12/B    "}, {"  77 ", "0000000077"},
        {"ABCDEFGHIJ", "ABCDEFGHIJ"}, {"ABCDEFGHIJK", ""},  {"12345678901", ""},      {"", "0000000000"}};
    for (const Legajo& c : legajos) {
        SCOPED_TRACE(c.legajo);
        TEmpleadoExportLSD e;
        e.legajo = QString::fromUtf8(c.legajo);
        const TFixedWidthRecord r = Registro02LSD(*slip, e, false, EncodeDate(2021, 11, 5), QStringLiteral("1"));
        EXPECT_EQ(r.Line().size(), 115);
        if (*c.field) {
            EXPECT_TRUE(r.Ok());
            EXPECT_EQ(r.Line().mid(13, 10), QString::fromUtf8(c.field));
        } else {
            ASSERT_EQ(r.Faults().size(), 1u);
            EXPECT_EQ(r.Faults()[0].field, 3);
            EXPECT_EQ(r.Faults()[0].reason, QStringLiteral("excede el ancho de 10"));
        }
    }

    // a month outside 1 to 12 (a NULL month reads as 0) is refused as the year is
    TCabeceraLSD h;
    h.cuit = QStringLiteral("30-70000000-8");
    h.periodoAno = QStringLiteral("2024");
    h.tipo = QStringLiteral("M");
    for (qint64 mes : {qint64(0), qint64(13), qint64(-1), qint64(100)}) {
        SCOPED_TRACE(mes);
        h.periodoMes = mes;
        const TFixedWidthRecord r = Registro01LSD(h);
        ASSERT_EQ(r.Faults().size(), 1u);
        EXPECT_EQ(r.Faults()[0].field, 5);
        EXPECT_EQ(r.Faults()[0].reason, QStringLiteral("no es un mes de 1 a 12"));
        EXPECT_EQ(r.Line().size(), 35);
    }
    for (qint64 mes : {qint64(1), qint64(12)}) {
        h.periodoMes = mes;
        const TFixedWidthRecord r = Registro01LSD(h);
        EXPECT_TRUE(r.Ok());
        EXPECT_EQ(r.Line().mid(15, 6), QStringLiteral("2024%1").arg(mes, 2, 10, QChar('0')));
    }
}

TEST_F(LsdRegisters, RegisterThree) {
    auto slip = SystemObjectFactory().Create<R>();
    slip->InitNewObject();
    slip->Basic(R::iCuil)->SetAsString(QStringLiteral("20-44444444-5"));
    auto line = SystemObjectFactory().Create<D>();
    line->InitNewObject();
    line->Basic(D::iCantidad)->SetAsFloat(12.34);
    line->Basic(D::iUnidad)->SetAsString(QStringLiteral("H"));
    line->Basic(D::iImporte)->SetAsFloat(987.65);
    line->Basic(D::iIndicadorTipo)->SetAsString(QStringLiteral("D"));
    const TFixedWidthRecord r = Registro03LSD(*slip, *line, QStringLiteral("42"));
    EXPECT_TRUE(r.Ok());
    CheckLayout(r.Line(), 3,
                {{1, 1, 2, 'C', "03"},
                 {2, 3, 11, 'N', "20444444445"},
                 {3, 14, 10, 'A', "0000000042"},
                 {4, 24, 5, 'N', "01234"},
                 {5, 29, 1, 'A', "H"},
                 {6, 30, 15, 'N', "000000000098765"},
                 {7, 45, 1, 'A', "D"},
                 {8, 46, 6, 'C', "      "}});
}

TEST_F(LsdRegisters, RegisterFour) {
    auto slip = SystemObjectFactory().Create<R>();
    slip->InitNewObject();
    slip->Basic(R::iCuil)->SetAsString(QStringLiteral("20-44444444-5"));
    slip->Basic(R::iConyugue)->SetAsBoolean(true);
    slip->Basic(R::iHijos)->SetAsInteger(3);
    slip->Basic(R::iSeguroVida)->SetAsBoolean(true);
    slip->Basic(R::iDia1)->SetAsInteger(4);
    slip->Basic(R::iDia2)->SetAsInteger(9);
    slip->Basic(R::iDia3)->SetAsInteger(21);
    slip->Basic(R::iDias)->SetAsInteger(25);
    slip->Basic(R::iHoras)->SetAsInteger(0);
    slip->Basic(R::iAporteAdicionalSegSocial)->SetAsFloat(1.23);
    slip->Basic(R::iContribTareaDifSegSocial)->SetAsFloat(2.34);
    slip->Basic(R::iAdherentes)->SetAsInteger(5);
    slip->Basic(R::iAporteAdicionalObraSocial)->SetAsFloat(11.01);
    slip->Basic(R::iContribAdicionalObraSocial)->SetAsFloat(12.02);
    slip->Basic(R::iMaternidadAnses)->SetAsFloat(16.06);
    slip->Basic(R::iBruto)->SetAsFloat(17.07);
    for (int n = 1; n <= 9; ++n) slip->Remuneracion(n)->SetAsFloat(20 + n + n / 100.0);
    slip->Remuneracion(10)->SetAsFloat(33.03);
    slip->Basic(R::iMniADetraer)->SetAsFloat(34.04);
    TEmpleadoExportLSD e;
    e.obraSocial = QStringLiteral("123456");
    e.trabajadorCct = false;
    e.correspondeReduccion = false;
    e.bcdAporteOsFsr = *TMoney::FromScaled(1303, 2);
    e.bcdContribucionesOsFsr = *TMoney::FromScaled(1404, 2);
    e.bcdRiesgosTrabajo = *TMoney::FromScaled(1505, 2);
    e.bcdAporteSegSocial = *TMoney::FromScaled(3101, 2);
    e.bcdContribsSegSocial = *TMoney::FromScaled(3202, 2);
    TCodigosReciboLSD c;
    c.situacion1 = QStringLiteral("11");
    c.situacion2 = QStringLiteral("17");
    c.situacion3 = QStringLiteral("18");
    c.condicion = QStringLiteral("12");
    c.actividad = QStringLiteral("134");
    c.modalidad = QStringLiteral("145");
    c.siniestrado = QStringLiteral("15");
    c.zona = QStringLiteral("16");
    const TFixedWidthRecord r = Registro04LSD(*slip, e, c, QStringLiteral("7"));
    EXPECT_TRUE(r.Ok());
    std::vector<Field> fields = {{1, 1, 2, 'C', "04"},
                                 {2, 3, 11, 'N', "20444444445"},
                                 {3, 14, 1, 'N', "1"},
                                 {4, 15, 2, 'N', "03"},
                                 {5, 17, 1, 'N', "0"},
                                 {6, 18, 1, 'N', "1"},
                                 {7, 19, 1, 'N', "0"},
                                 {8, 20, 1, 'N', "7"},
                                 {9, 21, 1, 'C', "0"},
                                 {10, 22, 2, 'N', "11"},
                                 {11, 24, 2, 'N', "12"},
                                 {12, 26, 3, 'N', "134"},
                                 {13, 29, 3, 'N', "145"},
                                 {14, 32, 2, 'N', "15"},
                                 {15, 34, 2, 'N', "16"},
                                 {16, 36, 2, 'N', "11"},
                                 {17, 38, 2, 'N', "04"},
                                 {18, 40, 2, 'N', "17"},
                                 {19, 42, 2, 'N', "09"},
                                 {20, 44, 2, 'N', "18"},
                                 {21, 46, 2, 'N', "21"},
                                 {22, 48, 2, 'N', "25"},
                                 {23, 50, 3, 'N', "000"},
                                 {24, 53, 5, 'N', "00123"},
                                 {25, 58, 5, 'N', "00234"},
                                 {26, 63, 6, 'N', "123456"},
                                 {27, 69, 2, 'N', "05"},
                                 {28, 71, 15, 'N', "000000000001101"},
                                 {29, 86, 15, 'N', "000000000001202"},
                                 {30, 101, 15, 'N', "000000000001303"},
                                 {31, 116, 15, 'N', "000000000001404"},
                                 {32, 131, 15, 'N', "000000000001505"},
                                 {33, 146, 15, 'N', "000000000001606"},
                                 {34, 161, 15, 'N', "000000000001707"}};
    const char* const remuneraciones[9] = {"000000000002101", "000000000002202", "000000000002303",
                                           "000000000002404", "000000000002505", "000000000002606",
                                           "000000000002707", "000000000002808", "000000000002909"};
    // REMUNERACION1 to 6, then 7 at 266 and 8 at 281, then 9
    for (int n = 1; n <= 9; ++n) fields.push_back({34 + n, 161 + 15 * n, 15, 'N', remuneraciones[n - 1]});
    fields.push_back({44, 311, 15, 'N', "000000000003101"});  // the employee's contributions base (aportes)
    fields.push_back({45, 326, 15, 'N', "000000000003202"});  // then the charges base (contribuciones)
    fields.push_back({46, 341, 15, 'N', "000000000003303"});
    fields.push_back({47, 356, 15, 'N', "000000000003404"});
    CheckLayout(r.Line(), 4, fields);
    EXPECT_EQ(CampoLSD(4, 41), QStringLiteral("REMUNERACION7"));
    EXPECT_EQ(CampoLSD(4, 44), QStringLiteral("BCD_APORTE_SEG_SOCIAL"));

    // hours given: the days are written as 0; a modality without pension contributions
    // writes base 10 and the minimum as 0
    slip->Basic(R::iHoras)->SetAsInteger(96);
    c.modalidad = QStringLiteral("049");
    const QString line = Registro04LSD(*slip, e, c, QStringLiteral("7")).Line();
    EXPECT_EQ(line.mid(47, 2), QStringLiteral("00"));
    EXPECT_EQ(line.mid(49, 3), QStringLiteral("096"));
    EXPECT_EQ(line.mid(340, 30), QString(30, QChar('0')));
}

TEST(LsdFileName, TheRunsDateNamesTheFile) {
    EXPECT_EQ(NombreArchivoLSD(EncodeDate(2020, 1, 31)), QStringLiteral("LSD_AFIP_2020_01_31.txt"));
}

}  // namespace
