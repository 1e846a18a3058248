// What the pay-slip vouchers print of a stored slip: every header value formatted as the
// slip shows it, the concept lines the band takes, and a run's slips in the order an
// operator reads employee numbers.
#include <gtest/gtest.h>

#include "Payroll/Calculation/RutinasLiquidacion.h"
#include "Vouchers/DocumentosSupport.h"
#include "Vouchers/OrdenLegajo.h"
#include "Vouchers/ReciboTarveloDatos.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The fixture stores one richly filled slip, R3 of employee P3 in run L1, beside the plainer slips
// of the shared document data. Cases alter rows by SQL, read through LeerReciboTarvelo for one
// slip or LeerRecibosLiquidacion for a run, and compare the result as flat texts. The flag passed
// to both readers decides whether the concept lines are read; the header values come either way.
// SetUp runs before each case, so every case starts from the rows inserted there. The last test
// needs no database and checks only the ordering of employee numbers.
class ReciboTarveloDatosTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs first because the inserts that follow need the tables in place.
        RunDocumentosStructureCheck();
        InsertDocumentosFixture(db);
        // Two banks, so that the bank of the last contribution (B1, from the run) can't be
        // confused with the bank the employee is paid through (B2, from the account).
        InsertBanco(db, "B1");
        InsertBanco(db, "B2");
        db.Exec("UPDATE BANCOS SET DESCRIPCION = 'Banco Nación' WHERE UUID = 'B1'");
        db.Exec("UPDATE BANCOS SET DESCRIPCION = 'Banco Provincia' WHERE UUID = 'B2'");
        InsertRow(db, "CLASIFICACIONES",
                  {{"UUID", "'CL1'"}, {"CODIGO", "'1'"}, {"DESCRIPCION", "'Oficial'"}, {"ESTADO", "'A'"}}, {});
        InsertRow(db, "EMPLEADOS_CUENTAS_BANCARIAS",
                  {{"UUID", "'CB3'"},
                   {"PERSONAL", "'P3'"},
                   {"BANCO", "'B2'"},
                   {"NUMERO_CUENTA", "'4010-55'"},
                   {"CBU", "'0140000000000000000001'"},
                   {"ORDEN", "1"},
                   {"ESTADO", "'A'"}},
                  {});
        // CUENTA_PRINCIPAL links the account just inserted, which supplies PAGO_BANCO and
        // PAGO_CUENTA; CALIFICACION supplies EMPLEADO_PROFESIONAL.
        db.Exec("UPDATE EMPLEADOS SET CALIFICACION = 'CL1', CUENTA_PRINCIPAL = 'CB3' WHERE UUID = 'P3'");
        db.Exec(
            "UPDATE LIQUIDACIONES SET BANCO = 'B1', PERIODO_ULTIMO_APORTE_MES = 2, PERIODO_ULTIMO_APORTE_ANO = 2024, "
            "FECHA_ULTIMO_DEPOSITO = '2024-03-07' WHERE UUID = 'L1'");
        // HABERES has a third decimal on purpose, so that the printed total has to be rounded:
        // 1234567.891 becomes 1.234.567,89. The CR and LF in the remarks check that line breaks
        // survive the read.
        db.Exec(
            "UPDATE LIQ_RECIBOS SET HABERES = 1234567.891, ASIGNACIONES = 20000, DESCUENTOS = 135802.5, A_PERCIBIR = "
            "1118765.39, OBSERVACIONES = 'Primera línea' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Segunda' WHERE UUID = "
            "'R3'");
        // One concept of each type the lines below need; the letter is what decides whether a line
        // can print and which amount column it shows.
        InsertConcepto(db, "C1", "1", "R", {{"DESCRIPCION", "'Sueldo básico'"}});
        InsertConcepto(db, "C2", "2", "N", {{"DESCRIPCION", "'Suma no remunerativa'"}});
        InsertConcepto(db, "C10", "10", "D", {{"DESCRIPCION", "'Jubilación'"}});
        InsertConcepto(db, "C11", "11", "G", {{"DESCRIPCION", "'Ganancias'"}});
        InsertConcepto(db, "C20", "20", "C", {{"DESCRIPCION", "'Contribución'"}});
        InsertConcepto(db, "C21", "21", "Q", {{"DESCRIPCION", "'Auxiliar'"}});
        InsertConcepto(db, "C30", "30", "R", {{"DESCRIPCION", "'Borrado'"}, {"ESTADO", "'D'"}});
        // D1 to D4 are the lines that print; each of the others breaks one condition. D4 prints
        // although its three amount columns are zero, because the filter looks at CANTIDAD and
        // IMPORTE. D3 has IMPORTE 11 but DESCUENTOS 135802.5, so printing the wrong column would
        // be noticed.
        const std::vector<
            std::tuple<const char*, const char*, const char*, const char*, const char*, const char*, const char*>>
            lines = {
                // uuid, concept, CANTIDAD, IMPORTE, HABERES, ASIGNACIONES, DESCUENTOS
                {"D1", "C1", "30", "41152.26", "1234567.891", "0", "0"},
                {"D2", "C2", "1", "20000", "0", "20000", "0"},
                {"D3", "C10", "1", "11", "0", "0", "135802.5"},
                {"D4", "C11", "2.5", "1", "0", "0", "0"},
                {"D5", "C20", "1", "18", "0", "0", "0"},  // a contribution: never
                {"D6", "C21", "1", "7", "0", "0", "0"},   // for calculations: never
                {"D7", "C1", "0", "100", "0", "0", "0"},  // no quantity
                {"D8", "C2", "1", "0", "0", "0", "0"},    // no amount
                {"D9", "C30", "1", "5", "5", "0", "0"},   // a deleted concept
            };
        for (const auto& [uuid, concepto, cantidad, importe, haberes, asignaciones, descuentos] : lines)
            InsertDetalle(db, uuid, "R3", concepto,
                          {{"CANTIDAD", cantidad},
                           {"IMPORTE", importe},
                           {"HABERES", haberes},
                           {"ASIGNACIONES", asignaciones},
                           {"DESCUENTOS", descuentos}});
        // The line itself is deleted while its concept is active, the reverse of D9.
        InsertDetalle(db, "D10", "R3", "C1",
                      {{"CANTIDAD", "1"}, {"IMPORTE", "1"}, {"HABERES", "1"}, {"ESTADO", "'D'"}});
    }

    // Declared before db, so it is constructed first and destroyed last, and can record errors for
    // as long as the database object lives.
    TRecordingShell shell;
    TTestDatabase db;
};

// Keeps the order of the variables, so comparing the list checks their sequence as well as their
// values.
QStringList DatosVariablesText(const TReciboTarveloDatos& r) {
    QStringList out;
    for (const auto& [key, text] : r.variables) out << key + '=' + text;
    return out;
}

// One text per line, with the fields in the order code, concept, quantity, earnings, deductions.
QStringList DatosLinesText(const TReciboTarveloDatos& r) {
    QStringList out;
    for (const TLineaReciboTarvelo& l : r.lineas)
        out << QStringList{l.codigo, l.concepto, l.cantidad, l.haberes, l.deducciones}.join('|');
    return out;
}

TEST_F(ReciboTarveloDatosTest, EveryHeaderValueIsFormattedAsTheSlipShowsIt) {
    TReciboTarveloDatos r;
    ASSERT_TRUE(LeerReciboTarvelo("R3", true, r));
    EXPECT_EQ(r.uuid, "R3");
    EXPECT_EQ(r.legajo, "3");
    // TOTAL_REM is the slip's HABERES, TOTAL_N_REM its ASIGNACIONES and TOTAL_NETO its A_PERCIBIR.
    // Months are padded to two digits, so month 2 of 2024 reads "02 2024". The expected words come
    // from MontoEnLetras itself, so this checks which amount is put into words, not the wording.
    EXPECT_EQ(DatosVariablesText(r), QStringList({"EMPRESA_NOMBRE=Metalúrgica Sur",
                                                  "EMPRESA_DIRECCION=Mitre 100",
                                                  "EMPRESA_CP=1870",
                                                  "EMPRESA_CIUDAD=Avellaneda",
                                                  "EMPRESA_CUIT=30-70000000-8",
                                                  "EMPLEADO_NOMBRE=Acosta Ana",
                                                  "EMPLEADO_LEGAJO=3",
                                                  "EMPLEADO_CUIL=27-22222222-8",
                                                  "EMPLEADO_PROFESIONAL=Oficial",
                                                  "EMPLEADO_SECTOR=Taller",
                                                  "EMPLEADO_TAREA=Tornero",
                                                  "EMPLEADO_FECHA_INGRESO=01/02/2019",
                                                  "EMPLEADO_SUELDO=500.000,00",
                                                  "LIQUIDACION_TIPO=M",
                                                  "LIQUIDACION_PERIODO=03 2024",
                                                  "APORTE_PERIODO=02 2024",
                                                  "APORTE_FECHA=07/03/2024",
                                                  "APORTE_BANCO=Banco Nación",
                                                  "PAGO_FECHA=04/04/2024",
                                                  "TOTAL_REM=1.234.567,89",
                                                  "TOTAL_N_REM=20.000,00",
                                                  "DEDUCCIONES=135.802,50",
                                                  "TOTAL_NETO=1.118.765,39",
                                                  "TOT_LETRAS=" + MontoEnLetras(1118765.39),
                                                  "PAGO_BANCO=Banco Provincia",
                                                  "PAGO_CUENTA=4010-55"}));
    EXPECT_EQ(r.observaciones, "Primera línea\r\nSegunda");
}

TEST_F(ReciboTarveloDatosTest, TheBandTakesThePrintableLinesByCodeWithEachAmountInItsColumn) {
    TReciboTarveloDatos r;
    ASSERT_TRUE(LeerReciboTarvelo("R3", true, r));
    // 'R' shows HABERES, any other ASIGNACIONES; every line its DESCUENTOS; codes as texts
    EXPECT_EQ(DatosLinesText(r),
              QStringList({"1|Sueldo básico|30|1.234.567,89|0,00", "10|Jubilación|1|0,00|135.802,50",
                           "11|Ganancias|2,5|0,00|0,00", "2|Suma no remunerativa|1|20.000,00|0,00"}));
    // The same object is read into again: without lines requested, those of the first read must be
    // gone, while the 26 header values are still filled.
    ASSERT_TRUE(LeerReciboTarvelo("R3", false, r));
    EXPECT_TRUE(r.lineas.empty());
    EXPECT_EQ(r.variables.size(), 26u);
}

// A stored 512,5050 is a half cent, though its double is 512,50499...: it prints 512,51,
// as the files declare it.
TEST_F(ReciboTarveloDatosTest, AnAmountStoredAtAHalfCentPrintsRoundedAwayFromZero) {
    db.Exec("UPDATE LIQ_RECIBOS_DETALLE SET DESCUENTOS = 512.505 WHERE UUID = 'D3'");
    // The net is negative to check the direction of rounding: -512.505 must print -512,51, not
    // -512,50.
    db.Exec("UPDATE LIQ_RECIBOS SET DESCUENTOS = 512.505, A_PERCIBIR = -512.505 WHERE UUID = 'R3'");
    TReciboTarveloDatos r;
    ASSERT_TRUE(LeerReciboTarvelo("R3", true, r));
    EXPECT_TRUE(DatosLinesText(r).contains("10|Jubilación|1|0,00|512,51"));
    const QStringList variables = DatosVariablesText(r);
    EXPECT_TRUE(variables.contains("DEDUCCIONES=512,51"));
    EXPECT_TRUE(variables.contains("TOTAL_NETO=-512,51"));
}

TEST_F(ReciboTarveloDatosTest, EmptyDatesPrintEmptyAndAMissingSlipGivesEmptyTextsAndZeroAmounts) {
    db.Exec("UPDATE EMPLEADOS SET FECHA_INGRESO = NULL WHERE UUID = 'P3'");
    db.Exec("UPDATE LIQUIDACIONES SET FECHA_PAGO = NULL, FECHA_ULTIMO_DEPOSITO = NULL WHERE UUID = 'L1'");
    TReciboTarveloDatos r;
    ASSERT_TRUE(LeerReciboTarvelo("R3", true, r));
    const QStringList values = DatosVariablesText(r);
    // contains compares whole entries, so "PAGO_FECHA=" is found only when nothing follows the
    // equals sign.
    for (const char* empty : {"EMPLEADO_FECHA_INGRESO=", "APORTE_FECHA=", "PAGO_FECHA="})
        EXPECT_TRUE(values.contains(QString::fromUtf8(empty))) << empty;

    // r still holds the values of R3 when the loop begins, so the empty texts also prove that a
    // read clears what was there before.
    for (const QString& uuid : {QStringLiteral("NO_EXISTE"), QStringLiteral("R12")}) {
        SCOPED_TRACE(uuid.toStdString());
        // R12 exists in the shared data; marking it deleted must make it read exactly like a key
        // that was never stored.
        if (uuid == "R12") db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D' WHERE UUID = 'R12'");
        // A slip that isn't found is not a failure: the call returns true and leaves the key
        // empty, which is how a caller can tell.
        ASSERT_TRUE(LeerReciboTarvelo(uuid, true, r));
        EXPECT_TRUE(r.uuid.isEmpty());
        EXPECT_TRUE(r.lineas.empty());
        ASSERT_EQ(r.variables.size(), 26u);
        for (const auto& [key, text] : r.variables) {
            SCOPED_TRACE(key.toStdString());
            // Amounts are formatted from zero, so they print "0,00" where the other header values
            // print nothing.
            if (key == "EMPLEADO_SUELDO" || key == "TOTAL_REM" || key == "TOTAL_N_REM" || key == "DEDUCCIONES" ||
                key == "TOTAL_NETO")
                EXPECT_EQ(text, "0,00");
            else if (key == "TOT_LETRAS")
                EXPECT_EQ(text, MontoEnLetras(0));
            else
                EXPECT_EQ(text, "");
        }
    }
    // Neither the missing nor the deleted slip made the reader show an error.
    EXPECT_TRUE(shell.Errors().isEmpty());
}

TEST_F(ReciboTarveloDatosTest, ARunsSlipsComeInTheOrderOperatorsReadEmployeeNumbers) {
    InsertDetalle(db, "D121", "R12", "C1", {{"CANTIDAD", "1"}, {"IMPORTE", "9"}, {"HABERES", "9"}});
    db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D' WHERE UUID = 'R7'");
    InsertEmpleado(db, "P40", "40", "Ruiz Eva");
    InsertRecibo(db, "R40", "L1", "P40");
    std::vector<TReciboTarveloDatos> recibos;
    ASSERT_TRUE(LeerRecibosLiquidacion("L1", true, recibos));
    QStringList order;
    // Each entry is the employee number and its count of lines, so "3:4" is employee 3 with the
    // four printable lines of R3.
    for (const auto& r : recibos) order << r.legajo + ':' + QString::number(r.lineas.size());
    EXPECT_EQ(order, QStringList({"3:4", "12:1", "40:0"}));  // 3, 12, 40: numbers; 7's slip is deleted
    EXPECT_EQ(DatosLinesText(recibos[1]), QStringList({"1|Sueldo básico|1|9,00|0,00"}));

    // One number that isn't all digits turns the whole run to text order, which puts "12" before
    // "3".
    db.Exec("UPDATE EMPLEADOS SET LEGAJO = 'A-1' WHERE UUID = 'P40'");
    ASSERT_TRUE(LeerRecibosLiquidacion("L1", false, recibos));
    order.clear();
    for (const auto& r : recibos) order << r.legajo + ':' + QString::number(r.lineas.size());
    EXPECT_EQ(order, QStringList({"12:0", "3:0", "A-1:0"}));  // texts
    // An unknown run succeeds with no slips, and the three left in the vector by the previous read
    // are dropped.
    ASSERT_TRUE(LeerRecibosLiquidacion("NINGUNA", true, recibos));
    EXPECT_TRUE(recibos.empty());
}

// The lines are sorted after the read: in the order the engine's ORDER BY C.CODIGO,
// LRD.UUID gives, whatever the codes hold.
TEST_F(ReciboTarveloDatosTest, ASlipsLinesComeInTheEnginesOrderOfCodeThenLine) {
    struct TCase {
        const char* concepto;
        const char* codigo;  // an SQL literal
        std::vector<const char*> lineas;
    };
    // Codes '1' and '1 ' compare as equal, so the line key decides: R7_L02 of K1B comes before
    // R7_L5 of K1. In K10 the line inserted second, R7_L1, comes before R7_L7 for the same reason.
    const std::vector<TCase> cases = {
        {"K1", "'1'", {"L5"}},     {"K1B", "'1 '", {"L02"}},                  // equal to '1' with its blank: by line
        {"KNULL", "NULL", {"L9"}},                                            // no code: first
        {"KEMPTY", "''", {"L8"}},  {"K10", "'10'", {"L7", "L1"}},             // one concept twice: by line
        {"K2", "'2'", {"L3"}},                                                // codes as texts: 10 before 2
        {"KA", "'A'", {"L4"}},     {"KTAB", "'A' || ASCII_CHAR(9)", {"L6"}},  // after its prefix, even below a blank
        {"KSP", "' 3'", {"L10"}},                                             // a leading blank counts
        {"KLOW", "'a'", {"L0"}},   {"KACUTE", "'Á'", {"L2"}},
    };
    // Each line gets its own quantity, 1 to 12 in order of insertion, which identifies it in the
    // output even when two lines share a concept.
    int cantidad = 1;
    for (const TCase& c : cases) {
        // CODIGO is passed as raw SQL in place of the "x", which allows NULL and expressions such
        // as 'A' || ASCII_CHAR(9). The description is the concept's key, so the output names the
        // case.
        InsertConcepto(db, c.concepto, "x", "R",
                       {{"CODIGO", c.codigo}, {"DESCRIPCION", QString("'") + c.concepto + "'"}});
        for (const char* linea : c.lineas)
            InsertDetalle(db, QString("R7_") + linea, "R7", c.concepto,
                          {{"CANTIDAD", QString::number(cantidad++)}, {"IMPORTE", "1"}, {"HABERES", "1"}});
    }
    // The expected order is asked of the engine rather than written by hand, so the sort in the
    // program is held to the collation the database really uses.
    const QStringList engine = db.Column(
        "SELECT C.DESCRIPCION || '|' || CAST(LRD.CANTIDAD AS INTEGER) FROM LIQ_RECIBOS_DETALLE LRD JOIN CONCEPTOS C ON "
        "C.UUID = LRD.CONCEPTO WHERE LRD.RECIBO = 'R7' ORDER BY C.CODIGO, LRD.UUID");
    // Proves that the 12 lines just inserted are the only ones of R7; the query does not filter,
    // so an older unprintable line would otherwise upset the comparison.
    ASSERT_EQ(engine.size(), 12);
    // Quantity 3 is the third line inserted, the one whose concept has no code.
    EXPECT_EQ(engine.first(), "KNULL|3");
    const auto lines = [](const TReciboTarveloDatos& r) {
        QStringList out;
        for (const TLineaReciboTarvelo& l : r.lineas) out << l.concepto + '|' + l.cantidad;
        return out;
    };
    TReciboTarveloDatos r;
    ASSERT_TRUE(LeerReciboTarvelo("R7", true, r));
    EXPECT_EQ(lines(r), engine);
    std::vector<TReciboTarveloDatos> recibos;
    ASSERT_TRUE(LeerRecibosLiquidacion("L1", true, recibos));
    ASSERT_EQ(recibos.size(), 3u);
    // Employees 3, 7 and 12 are in number order, so index 1 is R7. Its lines must come out the
    // same whether it is read alone or with its run.
    EXPECT_EQ(recibos[1].legajo, "7");
    EXPECT_EQ(lines(recibos[1]), engine);
    // R3 is read together with R7 here; its lines must stay its own and keep their order.
    EXPECT_EQ(DatosLinesText(recibos[0]),
              QStringList({"1|Sueldo básico|30|1.234.567,89|0,00", "10|Jubilación|1|0,00|135.802,50",
                           "11|Ganancias|2,5|0,00|0,00", "2|Suma no remunerativa|1|20.000,00|0,00"}));
}

TEST(OrdenLegajo, NumbersWhenEveryOneIsDigitsElseTexts) {
    struct TCase {
        std::vector<QString> legajos;
        std::vector<QString> ordered;
    };
    // In the second case " 3" counts as 3 despite its blank, and 007 equals 7, so both come before
    // 12. An empty number is not digits, so it forces text order and comes first. In the last case
    // text order puts the long one first, where number order would put 2 first.
    const std::vector<TCase> cases = {
        {{"12", "3", "7"}, {"3", "7", "12"}},
        {{"12", " 3", "007", "7"}, {" 3", "007", "7", "12"}},
        {{"12", "3", "7A"}, {"12", "3", "7A"}},
        {{"12", "", "3"}, {"", "12", "3"}},
        {{"1234567890123456789", "2"}, {"1234567890123456789", "2"}},  // too long to be a number
    };
    for (const TCase& c : cases) {
        // The sort works in place and the cases are const, so it gets a copy.
        std::vector<QString> rows = c.legajos;
        // The function tells the sort where a row keeps its employee number; here the row is the
        // number itself.
        OrdenarPorLegajo(rows, [](const QString& s) { return s; });
        EXPECT_EQ(rows, c.ordered);
    }
}

}  // namespace
