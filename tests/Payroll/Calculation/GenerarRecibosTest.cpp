// ctest-labels: data server
// "Generar Recibos" on a run as the operator uses it: a small company computed by hand
// to the cent and read back after saving, the progress the dialog shows, what stops a
// generation and leaves the run as it was, the cancel button, and the same slips
// whatever order the data was typed in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/GenerationSupport.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Fifteen significant digits hide the noise of binary fractions, so 0.1 + 0.2 is written as 0.3,
// and the g format drops trailing zeros. Expected texts can therefore say 8417.5.
QString Num(double v) { return QString::number(v, 'g', 15); }

// The rows of a query as text: the first `keys` columns as they are, then every other
// column that is not zero as NAME=value (NULL as NAME=NULL); one line per row.
QStringList Rows(const QString& sql, int keys) {
    QStringList rows;
    TReadScope scope(nullptr);
    TSystemData& d = *scope;
    // The number of data sets already there serves as the index of the new one.
    const int n = d.DataSetCount();
    // A query that fails gives a line of its own and not an empty list, which a test expecting no
    // rows would take for success.
    if (!d.OpenDts(n, sql)) return {QStringLiteral("query failed")};
    TSystemDataSet& set = d.GetDataSet(n);
    for (; !set.Eof(); set.Next()) {
        QStringList row;
        for (int i = 0; i < set.FieldCount(); ++i) {
            const TFbValue* v = set.Field(i);
            QString text;
            // A missing field and a NULL give the same text. It differs from "0", so a NULL amount
            // stays visible in the result where a zero would be left out.
            if (!v || v->IsNull())
                text = QStringLiteral("NULL");
            else if (v->type == TFbValue::Integer && v->scale != 0)
                text = Num(static_cast<double>(v->integer) * std::pow(10.0, v->scale));
            else
                text = set.FieldAsString(i);
            // Key columns are kept even when they are 0. Leaving out the other zeros keeps the
            // expected lines short and loses nothing, since an amount in a column where none is
            // expected shows up as an extra NAME=value.
            if (i < keys) {
                row << text;
            } else if (text != QLatin1String("0")) {
                row << set.FieldName(i) + QChar('=') + text;
            }
        }
        rows << row.join(QChar(' '));
    }
    d.CloseDataSet(n);
    return rows;
}

// The D. prefix ties this list to the alias used for the lines table in Lines. The order of the
// columns is also the order of the NAME=value parts in the expected texts, so moving one changes
// those texts.
const char* const kLineColumns =
    "D.CANTIDAD, D.IMPORTE, D.HABERES, D.DESCUENTOS, D.ASIGNACIONES, D.CONTRIBUCIONES, D.BASE1, D.BASE2, D.BASE3, "
    "D.BASE4, D.BASE5, D.BASE6, D.BASE7, D.BASE8, D.BASE9, D.BASE10, D.SUELDO, D.ADICIONAL_REMUNERATIVO, "
    "D.ADICIONAL_NO_REMUNERATIVO, D.ADICIONAL_ZONA_DESFAVORABLE, D.PREMIO, D.ADICIONAL_HORAS_EXTRAS, D.SAC, "
    "D.VACACIONES, D.MATERNIDAD, D.NO_REMUNERATIVO_ART, D.AJUSTE_APORTE_DECRETO_561, "
    "D.INCREMENTO_SALARIAL_DECRETO_14, D.APORTE_ADICIONAL_OBRA_SOCIAL, D.CONTRIB_ADICIONAL_OBRA_SOCIAL, "
    "D.APORTE_ADICIONAL_SEG_SOCIAL, D.CONTRIB_TAREA_DIF_SEG_SOCIAL, D.MATERNIDAD_ANSES, D.BASE_SAC, "
    "D.BASE_PLUS_VACACIONAL, D.BASE_GANANCIAS";
// The same for the slips, with the alias R used in Slips. The slip has columns the lines lack,
// such as A_PERCIBIR, NETO_GANANCIAS and the hours.
const char* const kSlipColumns =
    "R.HABERES, R.DESCUENTOS, R.ASIGNACIONES, R.CONTRIBUCIONES, R.A_PERCIBIR, R.BASE1, R.BASE2, R.BASE3, R.BASE4, "
    "R.BASE5, R.BASE6, R.BASE7, R.BASE8, R.BASE9, R.BASE10, R.SUELDO, R.ADICIONAL_REMUNERATIVO, "
    "R.ADICIONAL_NO_REMUNERATIVO, R.ADICIONAL_ZONA_DESFAVORABLE, R.PREMIO, R.ADICIONAL_HORAS_EXTRAS, R.SAC, "
    "R.VACACIONES, R.MATERNIDAD, R.NO_REMUNERATIVO_ART, R.AJUSTE_APORTE_DECRETO_561, "
    "R.INCREMENTO_SALARIAL_DECRETO_14, R.APORTE_ADICIONAL_OBRA_SOCIAL, R.CONTRIB_ADICIONAL_OBRA_SOCIAL, "
    "R.APORTE_ADICIONAL_SEG_SOCIAL, R.CONTRIB_TAREA_DIF_SEG_SOCIAL, R.MATERNIDAD_ANSES, R.BASE_SAC, "
    "R.BASE_PLUS_VACACIONAL, R.BASE_GANANCIAS, R.NETO_GANANCIAS, R.GANANCIAS, R.HORAS_NORMALES, R.PRE_ENT_HORAS, "
    "R.POS_SAL_HORAS, R.POS_ENT_HORAS, R.PRE_SAL_HORAS, R.AUSENCIAS, R.PRESENCIAS, R.HORAS_TOTALES";

// A test inserts its rows, loads the run with LoadRun, computes the slips with Generate and stores
// them with SaveObject. Slips, Lines, DeductionLines and Totals read the database and not the
// object, so they show a generation only after it was saved.
class GenerarRecibosTest : public TDatabaseTest {
protected:
    // Two companies, because InsertRun ties every run to EMP and a test needs OTRA to place an
    // employee outside it.
    void SetUp() override {
        RunCalculationStructureCheck();
        InsertEmpresa(db, QStringLiteral("EMP"), QString());
        InsertEmpresa(db, QStringLiteral("OTRA"), QString());
    }

    void InsertRun(const QString& uuid, qint64 numero, TDateTime fecha, const QString& tipo = QStringLiteral("M"),
                   const QString& tipoEmpleados = QStringLiteral("T")) {
        // The period is taken from the date, so a run of 31/03/2025 is month 3 of 2025. The year
        // goes into PERIODO_ANO and SAC_ANO alike, which is why %6 appears twice.
        int y = 0, m = 0, d = 0;
        DecodeDate(fecha, y, m, d);
        db.Exec(
            QStringLiteral("INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, "
                           "PERIODO_MES, PERIODO_ANO, ESTADO, TIPO_EMPLEADOS, SAC_SEMESTRE, SAC_ANO) VALUES (%1, %2, "
                           "%3, %4, 'Marzo', 'EMP', %5, %6, 'A', %7, '1', %6)")
                .arg(Q(uuid), QString::number(numero), D(fecha), Q(tipo), QString::number(m), QString::number(y),
                     Q(tipoEmpleados)));
    }
    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. Each call
    // gives a new object filled from the database, so a test that loads the run again sees what
    // was really stored.
    std::unique_ptr<TLiquidacion> LoadRun(const QString& uuid) {
        auto run = SystemObjectFactory().Create<TLiquidacion>();
        EXPECT_TRUE(run->LoadObject(uuid));
        return run;
    }
    // Works on the loaded object. The tests call SaveObject themselves, which lets them look at
    // the state between computing and storing.
    static void Generate(TLiquidacion& run) { TCaRecibosGenerar().Execute(&run); }

    // Reads the live slips alone, so those replaced by a later generation do not appear. The file
    // number is the one key column, and a slip whose amounts are all zero is reduced to it.
    QStringList Slips(const QString& run) {
        return Rows(
            QStringLiteral("SELECT E.LEGAJO, %1 FROM LIQ_RECIBOS R JOIN EMPLEADOS E ON E.UUID = R.PERSONAL WHERE "
                           "R.LIQUIDACION = '%2' AND R.ESTADO = 'A' ORDER BY E.LEGAJO")
                .arg(QString::fromLatin1(kSlipColumns), run),
            1);
    }
    // Sorted by file number and then by execution order and code, so the lines of a slip are
    // listed in the order in which the concepts are computed.
    QStringList Lines(const QString& run) {
        return Rows(
            QStringLiteral("SELECT E.LEGAJO, C.ID, %1 FROM LIQ_RECIBOS_DETALLE D JOIN LIQ_RECIBOS R ON R.UUID = "
                           "D.RECIBO JOIN EMPLEADOS E ON E.UUID = R.PERSONAL JOIN CONCEPTOS C ON C.UUID = "
                           "D.CONCEPTO WHERE R.LIQUIDACION = '%2' AND R.ESTADO = 'A' ORDER BY E.LEGAJO, "
                           "C.ORDEN_EJECUCION, C.CODIGO")
                .arg(QString::fromLatin1(kLineColumns), run),
            2);
    }
    // Two key columns, the file number and the deduction. A deduction with amount 0 therefore
    // still gives a line, just without IMPORTE.
    QStringList DeductionLines(const QString& run) {
        return Rows(QStringLiteral("SELECT E.LEGAJO, D.DEDUCCION, D.CANTIDAD, D.IMPORTE FROM LIQ_RECIBOS_DEDUCCIONES D "
                                   "JOIN LIQ_RECIBOS R ON R.UUID = D.RECIBO JOIN EMPLEADOS E ON E.UUID = R.PERSONAL "
                                   "WHERE R.LIQUIDACION = '%1' AND R.ESTADO = 'A' ORDER BY E.LEGAJO, D.DEDUCCION")
                        .arg(run),
                    2);
    }
    // There is no key column here, so a run whose totals are all zero gives an empty string.
    QString Totals(const QString& run) {
        return Rows(QStringLiteral("SELECT TOTAL_HABERES, TOTAL_DESCUENTOS, TOTAL_ASIGNACIONES, TOTAL_CONTRIBUCIONES, "
                                   "TOTAL_A_PERCIBIR FROM LIQUIDACIONES WHERE UUID = '%1'")
                        .arg(run),
                    0)
            .join(QChar('\n'));
    }
};

// ------------------------------------------------------------------ the golden company

// Two employees (days and hours) of company EMP and the rows around them, all computed
// by hand below. Run MAR (number 5, 31/03/2025, monthly, all employees).
void InsertGoldenCompany(TTestDatabase& db) {
    // Paid by the day with a fixed basic amount. This employee also gets the relatives, the
    // deductions and the payment of February, so its tax takes the long way through the
    // calculation.
    TEmpleadoFila e1;
    e1.uuid = QStringLiteral("E1");
    e1.legajo = QStringLiteral("1");
    e1.nombre = QStringLiteral("Alvarez, Juan");
    e1.tipoHorario = QStringLiteral("D");
    e1.basico = 100000;
    e1.ingreso = EncodeDate(2020, 3, 31);  // 1 826 days: 5 years, 260 weeks
    e1.nacimiento = EncodeDate(1990, 5, 4);
    Insert(db, e1);
    // Paid by the hour, with no basic amount set here: the pay comes from the attendance row, 100
    // hours at 500. The mni of 10 000 is taken off BASE10 on the slip, 50 500 - 10 000 = 40 500.
    TEmpleadoFila e2;
    e2.uuid = QStringLiteral("E2");
    e2.legajo = QStringLiteral("2");
    e2.nombre = QStringLiteral("Benitez, Rosa");
    e2.tipoHorario = QStringLiteral("H");
    e2.mni = 10000;
    e2.ingreso = EncodeDate(2024, 3, 31);  // 365 days: 1 year, 52 weeks
    Insert(db, e2);
    TEmpleadoFila fuera = e1;  // not in the run: inactive, deleted, another company
    fuera.uuid = QStringLiteral("E3");
    fuera.legajo = QStringLiteral("3");
    fuera.activo = false;
    Insert(db, fuera);
    // The same record is used three times, so activo goes back to true before estado changes, and
    // estado back to A before the company does. Each of the three is then left out for one reason
    // alone.
    fuera.uuid = QStringLiteral("E4");
    fuera.legajo = QStringLiteral("4");
    fuera.activo = true;
    fuera.estado = QStringLiteral("D");
    Insert(db, fuera);
    fuera.uuid = QStringLiteral("E5");
    fuera.legajo = QStringLiteral("5");
    fuera.estado = QStringLiteral("A");
    fuera.empresa = QStringLiteral("OTRA");
    Insert(db, fuera);

    // Inserts a concept and assigns it to all five employees. E3, E4 and E5 have concepts too, so
    // they can be missing from the run only because of the employee's own data.
    auto concepto = [&](const char* uuid, int orden, const char* codigo, const char* id, const char* tipo,
                        const char* script, QStringList flags, const char* f931, const char* incluir = "T") {
        TConceptoFila c;
        c.uuid = QString::fromLatin1(uuid);
        c.orden = orden;
        c.codigo = QString::fromLatin1(codigo);
        c.id = QString::fromLatin1(id);
        c.descripcion = QStringLiteral("Concepto ") + c.id;
        c.tipo = QString::fromLatin1(tipo);
        c.calculo = QString::fromLatin1(script);
        c.flags = flags;
        c.f931 = QString::fromLatin1(f931);
        c.incluirEn = QString::fromLatin1(incluir);
        Insert(db, c);
        for (const char* e : {"E1", "E2", "E3", "E4", "E5"})
            Asignar(db, c.uuid + QString::fromLatin1(e), QString::fromLatin1(e), c.uuid);
    };
    // One script serves both employees: 100 000 + 0 hours for E1, and 0 + 100 x 500 = 50 000 for
    // E2. The flags choose the sums that the result is added to, and GRUPO1 is read again by
    // PREMIO_EXTRA.
    concepto("C01", 100, "100", "Sueldo", "R",
             "begin\r\n  CANTIDAD := 1;\r\n  IMPORTE := basico + HORAS_NORMALES * 500;\r\nend;",
             {"BASE1", "BASE2", "SAC", "GANANCIAS", "GRUPO1"}, "1");
    // The script reads the result of the concept before it: 1 % of 100 000 is 1 000, times 5 years
    // gives 5 000 for E1. For E2 it is 500 times 1 year.
    concepto("C02", 110, "110", "ANTIG", "R", "begin CANTIDAD := ANTIGUEDAD; IMPORTE := SUELDO * 0.01; end;",
             {"BASE1", "BASE2", "MATERNIDAD_ANSES", "GANANCIAS"}, "2");
    // E1 has one child and a value of its own, so 1 x 3 500. E2 has no child and gets the general
    // value: the line shows IMPORTE 3 000 but adds nothing to the slip.
    concepto("C03", 200, "200", "HIJO", "N", "begin CANTIDAD := HIJOS; IMPORTE := VALOR_HIJO; end;", {"GANANCIAS"},
             "3");
    // For a deduction the amount is a percentage, and the BASE1 flag names the sum it is applied
    // to: 11 % of 105 000 is 11 550 for E1, and 11 % of 50 500 is 5 555 for E2. It has to run
    // after the concepts that build BASE1.
    concepto("C04", 300, "300", "JUBIL", "D", "begin CANTIDAD := 1; IMPORTE := 11; end;", {"BASE1", "GANANCIAS"}, "");
    // The spouse adds 2.5 to the 3 points, so E1 pays 5.5 % of BASE2, 105 000, which is 5 775. E2
    // has no relatives and pays 3 % of 50 500, which is 1 515.
    concepto("C05", 310, "310", "OSOC", "D",
             "begin CANTIDAD := 1; IMPORTE := 3 + TOTAL_PORCENTAJE_ADICIONAL_OBRA_SOCIAL; end;", {"BASE2", "GANANCIAS"},
             "13");
    // A contribution is a percentage as well, 18 % of BASE1, but it goes to a total of its own and
    // does not lower what the employee receives.
    concepto("C06", 400, "400", "CONTR", "C", "begin CANTIDAD := 1; IMPORTE := 18; end;", {"BASE1"}, "18");
    // Of type Q, so it adds to none of the slip's totals. Its 14 x 1 still reaches GRUPO2, where
    // PREMIO_EXTRA picks it up.
    concepto("C07", 500, "500", "INFO", "Q", "begin CANTIDAD := DIAS_VACACIONES; IMPORTE := 1; end;", {"GRUPO2"}, "17");
    concepto("C08", 600, "600", "GAN", "G", "begin CANTIDAD := 1; IMPORTE := GANANCIAS; end;", {}, "");
    // Uses both groups: 10 % of 100 000 plus 14 is 10 014 for E1, and 10 % of 50 000 plus 14 is 5
    // 014 for E2. It has no GANANCIAS flag, so it stays out of the income-tax base although it is
    // paid.
    concepto("C09", 700, "700", "PREMIO_EXTRA", "R", "begin CANTIDAD := 1; IMPORTE := GRUPO1 * 0.1 + GRUPO2; end;",
             {"BASE3", "PLUS_VACACIONAL"}, "5");
    // Reads one concept by its plain name and another with the ending _importe, written in small
    // letters: 10 014 + 100 000 = 110 014. Both forms, and either case, must find the amount.
    concepto("C10", 800, "800", "TOTAL", "Q", "begin CANTIDAD := 1; IMPORTE := PREMIO_EXTRA + sueldo_importe; end;", {},
             "16");
    // Runs after the other paid concepts because it rounds what they leave. E1 has 115 014 - 25
    // 742.5 + 3 500 = 92 771.5, so 0.5 is added to reach 92 772.
    concepto("C11", 900, "900", "REDON", "N", "begin CANTIDAD := 1; IMPORTE := REDONDEO; end;", {}, "10");
    // Marked Q where the others are marked T, so it must give no line in this monthly run. Its 999
    // would raise BASE1 and with it the totals.
    concepto("C12", 950, "950", "QUINCENA", "R", "begin CANTIDAD := 1; IMPORTE := 999; end;", {"BASE1"}, "1", "Q");
    // a deleted concept, and a deleted assignment, give no line
    TConceptoFila borrado;
    borrado.uuid = QStringLiteral("C13");
    borrado.codigo = QStringLiteral("960");
    borrado.id = QStringLiteral("BORRADO");
    borrado.tipo = QStringLiteral("R");
    borrado.calculo = QStringLiteral("begin CANTIDAD := 1; IMPORTE := 5; end;");
    borrado.estado = QStringLiteral("D");
    Insert(db, borrado);
    Asignar(db, QStringLiteral("C13E1"), QStringLiteral("E1"), QStringLiteral("C13"));
    // The record is reused the other way round: the first concept is deleted and its assignment
    // live, this one is live and its assignment deleted. Either mark alone must be enough to leave
    // the line out.
    borrado.uuid = QStringLiteral("C14");
    borrado.codigo = QStringLiteral("970");
    borrado.estado = QStringLiteral("A");
    Insert(db, borrado);
    Asignar(db, QStringLiteral("C14E1"), QStringLiteral("E1"), QStringLiteral("C14"), QStringLiteral("D"));

    InsertVariable(db, QStringLiteral("V1"), QStringLiteral("VALOR_HIJO"), 3000);
    // A value given to one employee goes before the general one, so VALOR_HIJO is 3 500 for E1 and
    // stays 3 000 for E2.
    InsertValorEmpleado(db, QStringLiteral("EV1"), QStringLiteral("E1"), QStringLiteral("V1"), 3500);

    TFamiliarFila hijo;
    hijo.uuid = QStringLiteral("F1");
    hijo.personal = QStringLiteral("E1");
    hijo.parentezco = QStringLiteral("H");
    hijo.escolarizado = true;
    hijo.aCargo = true;
    Insert(db, hijo);
    TFamiliarFila conyuge;
    conyuge.uuid = QStringLiteral("F2");
    conyuge.personal = QStringLiteral("E1");
    conyuge.parentezco = QStringLiteral("C");
    conyuge.adherente = true;
    conyuge.adicional = 2.5;
    Insert(db, conyuge);
    // A copy of the spouse that is deleted. If it counted, its 10 points would turn the 5.5 % of
    // OSOC into 15.5 %.
    TFamiliarFila borrada = conyuge;
    borrada.uuid = QStringLiteral("F3");
    borrada.adicional = 10;
    borrada.estado = QStringLiteral("D");
    Insert(db, borrada);

    TDeduccionFila general;  // annual, 24 000: 2 000 a month
    general.uuid = QStringLiteral("DG");
    general.codigo = QStringLiteral("01");
    general.tipo = QStringLiteral("G");
    general.importe = 24000;
    Insert(db, general);
    TDeduccionFila particular;  // monthly, its amount typed on the slip: 0 for now
    particular.uuid = QStringLiteral("DP");
    particular.codigo = QStringLiteral("02");
    particular.tipoImporte = QStringLiteral("M");
    particular.importe = 777;
    Insert(db, particular);
    TDeduccionFila tope;  // annual 120 000 capped at 60 000 a year: 5 000 a month
    tope.uuid = QStringLiteral("DC");
    tope.codigo = QStringLiteral("03");
    tope.tipo = QStringLiteral("G");
    tope.importe = 120000;
    tope.aplicaTope = true;
    tope.importeTope = 60000;
    tope.porcentajeTope = 10;
    Insert(db, tope);
    // A deleted copy of the general deduction, assigned to E1 below. Counting it would take
    // another 2 000 a month off the net amount.
    TDeduccionFila inactiva = general;
    inactiva.uuid = QStringLiteral("DX");
    inactiva.codigo = QStringLiteral("00");
    inactiva.estado = QStringLiteral("D");
    Insert(db, inactiva);
    // Assigned neither in the order of the codes nor in that of the keys. E2 gets none, so its
    // taxable base and its net amount are the same, 43 430.
    for (const char* d : {"DC", "DX", "DP", "DG"}) AsignarDeduccion(db, QStringLiteral("E1"), QString::fromLatin1(d));

    // The row is found by the number of the run, 5, and the employee's file number, 2. The other
    // two rows must not be used: A0 is deleted, and A2 belongs to run 4. Their 999 and 777 hours
    // would show at once in the pay.
    InsertAsistencia(db, QStringLiteral("A1"), 5, 2, {100, 1, 2, 3, 4, 5, 6, 110});
    InsertAsistencia(db, QStringLiteral("A0"), 5, 2, {999, 0, 0, 0, 0, 0, 0, 0}, QStringLiteral("D"));
    InsertAsistencia(db, QStringLiteral("A2"), 4, 2, {777, 0, 0, 0, 0, 0, 0, 0});

    InsertEscala(db, QStringLiteral("G25"), 2025);
    // The values are the lower and upper limit, the fixed amount, the percentage and the limit
    // above which it applies. They are annual, and a run in March takes 3/12 of them: the second
    // bracket then goes from 100 000 to 300 000.
    InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G25"), 0, 400000, 0, 5, 0);
    InsertTramo(db, QStringLiteral("T2"), QStringLiteral("G25"), 400000, 1200000, 20000, 10, 400000);
    InsertTramo(db, QStringLiteral("T3"), QStringLiteral("G25"), 1200000, 99999999, 100000, 20, 1200000);
    // February, already paid: 80 000 net taxable, 3 000 withheld
    InsertLiquidacion(db, QStringLiteral("FEB"), EncodeDate(2025, 2, 28), 2, 2025);
    // Earlier slips of the year count towards the accumulated amount. The 80 000 lift E1 from the
    // first bracket into the second, and the 3 000 already withheld are taken off the result.
    InsertRecibo(db, QStringLiteral("RF1"), QStringLiteral("FEB"), QStringLiteral("E1"), 80000, 3000);
}

// Checks the lines first, then the slips and the totals of the run, so a wrong figure can be
// followed from the concept that caused it to the sums it enters.
TEST_F(GenerarRecibosTest, AGoldenCompanyIsComputedToTheCentAndSaved) {
    InsertGoldenCompany(db);
    InsertRun(QStringLiteral("MAR"), 5, EncodeDate(2025, 3, 31));
    auto run = LoadRun(QStringLiteral("MAR"));
    Generate(*run);
    // Comes before the count of the slips, so that a generation that stopped shows its error text
    // and not merely a wrong number.
    ASSERT_EQ(shell.Errors(), QStringList());
    ASSERT_EQ(run->GetRecibos()->GetCount(), 2);
    ASSERT_TRUE(run->SaveObject());

    // E1: BASE1 = BASE2 = 105 000; income-tax base 105 000 + 3 500 - 11 550 - 5 775 = 91 175,
    // net of deductions 91 175 - 2 000 - 0 - 5 000 = 84 175, plus February's 80 000 = 164 175,
    // in March's second bracket: 3 x 20 000 / 12 + (164 175 - 100 000) x 10 % - 3 000 = 8 417.5.
    // E2: hours 100 x 500 = 50 000; BASE10 = 50 500 - 10 000; base and net 43 430, 5 % = 2 171.5.
    const QStringList lines = {
        "1 Sueldo CANTIDAD=1 IMPORTE=100000 HABERES=100000 BASE1=100000 BASE2=100000 SUELDO=100000 BASE_SAC=100000 "
        "BASE_GANANCIAS=100000",
        "1 ANTIG CANTIDAD=5 IMPORTE=1000 HABERES=5000 BASE1=5000 BASE2=5000 ADICIONAL_REMUNERATIVO=5000 "
        "MATERNIDAD_ANSES=5000 BASE_GANANCIAS=5000",
        "1 HIJO CANTIDAD=1 IMPORTE=3500 ASIGNACIONES=3500 ADICIONAL_NO_REMUNERATIVO=3500 BASE_GANANCIAS=3500",
        "1 JUBIL CANTIDAD=1 IMPORTE=11 DESCUENTOS=11550 BASE_GANANCIAS=11550",
        "1 OSOC CANTIDAD=1 IMPORTE=5.5 DESCUENTOS=5775 APORTE_ADICIONAL_OBRA_SOCIAL=5.5 BASE_GANANCIAS=5775",
        "1 CONTR CANTIDAD=1 IMPORTE=18 CONTRIBUCIONES=18900",
        "1 INFO CANTIDAD=14 IMPORTE=1",
        "1 GAN CANTIDAD=1 IMPORTE=8417.5 DESCUENTOS=8417.5",
        "1 PREMIO_EXTRA CANTIDAD=1 IMPORTE=10014 HABERES=10014 BASE3=10014 PREMIO=10014 BASE_PLUS_VACACIONAL=10014",
        "1 TOTAL CANTIDAD=1 IMPORTE=110014 CONTRIB_TAREA_DIF_SEG_SOCIAL=110014",
        "1 REDON CANTIDAD=1 IMPORTE=0.5 ASIGNACIONES=0.5 NO_REMUNERATIVO_ART=0.5",
        "2 Sueldo CANTIDAD=1 IMPORTE=50000 HABERES=50000 BASE1=50000 BASE2=50000 BASE10=50000 SUELDO=50000 "
        "BASE_SAC=50000 BASE_GANANCIAS=50000",
        "2 ANTIG CANTIDAD=1 IMPORTE=500 HABERES=500 BASE1=500 BASE2=500 BASE10=500 ADICIONAL_REMUNERATIVO=500 "
        "MATERNIDAD_ANSES=500 BASE_GANANCIAS=500",
        "2 HIJO IMPORTE=3000",
        "2 JUBIL CANTIDAD=1 IMPORTE=11 DESCUENTOS=5555 BASE_GANANCIAS=5555",
        "2 OSOC CANTIDAD=1 IMPORTE=3 DESCUENTOS=1515 APORTE_ADICIONAL_OBRA_SOCIAL=3 BASE_GANANCIAS=1515",
        "2 CONTR CANTIDAD=1 IMPORTE=18 CONTRIBUCIONES=9090",
        "2 INFO CANTIDAD=14 IMPORTE=1",
        "2 GAN CANTIDAD=1 IMPORTE=2171.5 DESCUENTOS=2171.5",
        "2 PREMIO_EXTRA CANTIDAD=1 IMPORTE=5014 HABERES=5014 BASE3=5014 PREMIO=5014 BASE_PLUS_VACACIONAL=5014",
        "2 TOTAL CANTIDAD=1 IMPORTE=55014 CONTRIB_TAREA_DIF_SEG_SOCIAL=55014",
        "2 REDON CANTIDAD=1 IMPORTE=0.5 ASIGNACIONES=0.5 NO_REMUNERATIVO_ART=0.5",
    };
    EXPECT_EQ(Lines(QStringLiteral("MAR")), lines);
    // The slip adds up its lines. For E1 what is paid is 115 014 - 25 742.5 + 3 500.5 = 92 772,
    // while the contributions are shown but not taken off. The hours appear on E2's slip alone,
    // since E1 has no attendance row.
    const QStringList slips = {
        "1 HABERES=115014 DESCUENTOS=25742.5 ASIGNACIONES=3500.5 CONTRIBUCIONES=18900 A_PERCIBIR=92772 BASE1=105000 "
        "BASE2=105000 BASE3=10014 SUELDO=100000 ADICIONAL_REMUNERATIVO=5000 ADICIONAL_NO_REMUNERATIVO=3500 "
        "PREMIO=10014 NO_REMUNERATIVO_ART=0.5 APORTE_ADICIONAL_OBRA_SOCIAL=5.5 CONTRIB_TAREA_DIF_SEG_SOCIAL=110014 "
        "MATERNIDAD_ANSES=5000 BASE_SAC=100000 BASE_PLUS_VACACIONAL=10014 BASE_GANANCIAS=91175 NETO_GANANCIAS=84175 "
        "GANANCIAS=8417.5",
        "2 HABERES=55514 DESCUENTOS=9241.5 ASIGNACIONES=0.5 CONTRIBUCIONES=9090 A_PERCIBIR=46273 BASE1=50500 "
        "BASE2=50500 BASE3=5014 BASE10=40500 SUELDO=50000 ADICIONAL_REMUNERATIVO=500 PREMIO=5014 "
        "NO_REMUNERATIVO_ART=0.5 APORTE_ADICIONAL_OBRA_SOCIAL=3 CONTRIB_TAREA_DIF_SEG_SOCIAL=55014 "
        "MATERNIDAD_ANSES=500 BASE_SAC=50000 BASE_PLUS_VACACIONAL=5014 BASE_GANANCIAS=43430 NETO_GANANCIAS=43430 "
        "GANANCIAS=2171.5 HORAS_NORMALES=100 PRE_ENT_HORAS=1 POS_SAL_HORAS=2 POS_ENT_HORAS=3 PRE_SAL_HORAS=4 "
        "AUSENCIAS=5 PRESENCIAS=6 HORAS_TOTALES=110",
    };
    EXPECT_EQ(Slips(QStringLiteral("MAR")), slips);
    // The amounts stay as entered, annual and before the cap: DC shows 120 000 although 5 000 a
    // month was used. DP has no amount although its definition says 777, and the deleted DX has no
    // line.
    EXPECT_EQ(DeductionLines(QStringLiteral("MAR")),
              QStringList({"1 DC CANTIDAD=1 IMPORTE=120000", "1 DG CANTIDAD=1 IMPORTE=24000", "1 DP CANTIDAD=1"}));
    // The sums of both slips, such as 115 014 + 55 514 = 170 528 and 92 772 + 46 273 = 139 045.
    EXPECT_EQ(Totals(QStringLiteral("MAR")),
              QStringLiteral("TOTAL_HABERES=170528 TOTAL_DESCUENTOS=34984 TOTAL_ASIGNACIONES=3501 "
                             "TOTAL_CONTRIBUCIONES=27990 TOTAL_A_PERCIBIR=139045"));
    // The generation leaves BASE11 as NULL and does not write a zero. Rows would show the
    // difference, but this column is not in its lists, so it is asked for here.
    EXPECT_EQ(
        db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE LIQUIDACION = 'MAR' AND BASE11 IS NOT NULL")),
        0);
    EXPECT_EQ(
        db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE WHERE GANANCIAS IS NOT NULL OR BASE11 IS "
                                "NOT NULL")),
        0);
    // every unknown F.931 code told once per line
    EXPECT_EQ(shell.ProgressCalls().filter(QStringLiteral("Concepto F931 Desconocido!")).size(), 4);

    // Generated again and saved: the old slips deleted, the same figures (the run's own
    // stored slips are not earlier slips of the year).
    auto again = LoadRun(QStringLiteral("MAR"));
    Generate(*again);
    ASSERT_TRUE(again->SaveObject());
    // Replaced slips stay in the table marked D. Slips and Lines read the live ones, which is why
    // the comparison below finds each line once.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE LIQUIDACION = 'MAR' AND ESTADO = 'D'")),
              2);
    EXPECT_EQ(Lines(QStringLiteral("MAR")), lines);
    EXPECT_EQ(Slips(QStringLiteral("MAR")), slips);
}

// ------------------------------------------------------------------ progress

class GenerarDosEmpleadosTest : public GenerarRecibosTest {
protected:
    // A, B and C get the same pay, but C works by the hour and the run takes day workers, so two
    // slips are made. Just B has the third concept: a case that breaks its script fails after the
    // slip of A is complete.
    void SetUp() override {
        GenerarRecibosTest::SetUp();
        for (const char* e : {"A", "B", "C"}) {
            TEmpleadoFila f;
            f.uuid = QString::fromLatin1(e);
            // Gives the file numbers 10, 11 and 12, which the error texts name.
            f.legajo = QString::number(e[0] - 'A' + 10);
            f.nombre = QStringLiteral("Empleado ") + QString::fromLatin1(e);
            f.tipoHorario = e[0] == 'C' ? QStringLiteral("H") : QStringLiteral("D");
            f.basico = 50000;
            Insert(db, f);
        }
        TConceptoFila sueldo;
        sueldo.uuid = QStringLiteral("S");
        sueldo.codigo = QStringLiteral("1");
        sueldo.id = QStringLiteral("SUELDO");
        sueldo.descripcion = QStringLiteral("Sueldo básico");
        sueldo.tipo = QStringLiteral("R");
        sueldo.calculo = QStringLiteral("begin CANTIDAD := 1; IMPORTE := BASICO; end;");
        // The orders 1, 2 and 3 put the salary before the tax that needs it, and the failing
        // concept last. The cancel test counts on a concept still being due after the tax.
        sueldo.orden = 1;
        sueldo.f931 = QStringLiteral("1");
        sueldo.flags = {QStringLiteral("GANANCIAS")};
        Insert(db, sueldo);
        TConceptoFila ganancias;
        ganancias.uuid = QStringLiteral("G");
        ganancias.codigo = QStringLiteral("2");
        ganancias.id = QStringLiteral("GAN");
        ganancias.descripcion = QStringLiteral("Impuesto a las ganancias");
        ganancias.tipo = QStringLiteral("G");
        ganancias.calculo = QStringLiteral("begin CANTIDAD := 1; IMPORTE := GANANCIAS; end;");
        ganancias.orden = 2;
        Insert(db, ganancias);
        TConceptoFila falla;  // Beta's own concept: each failure case writes its script
        falla.uuid = QStringLiteral("F");
        falla.codigo = QStringLiteral("3");
        falla.id = QStringLiteral("FALLA");
        falla.descripcion = QStringLiteral("Concepto que falla");
        falla.tipo = QStringLiteral("R");
        falla.calculo = QStringLiteral("begin CANTIDAD := 1; IMPORTE := 1; end;");
        falla.orden = 3;
        falla.f931 = QStringLiteral("17");
        Insert(db, falla);
        for (const char* e : {"A", "B", "C"}) {
            Asignar(db, QStringLiteral("S") + QString::fromLatin1(e), QString::fromLatin1(e), QStringLiteral("S"));
            Asignar(db, QStringLiteral("G") + QString::fromLatin1(e), QString::fromLatin1(e), QStringLiteral("G"));
        }
        Asignar(db, QStringLiteral("FB"), QStringLiteral("B"), QStringLiteral("F"));
        InsertEscala(db, QStringLiteral("G25"), 2025);
        // A single bracket of 5 %. In March its upper limit is 1 200 000 x 3 / 12 = 300 000, so
        // the usual 50 000 fits and the 400 000 of one failure case does not.
        InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G25"), 0, 1200000, 0, 5, 0);
        InsertRun(QStringLiteral("RUN"), 9, EncodeDate(2025, 3, 31), QStringLiteral("M"), QStringLiteral("D"));
    }
};

TEST_F(GenerarDosEmpleadosTest, TheProgressTextsAndPercentagesOfATwoEmployeeRun) {
    auto run = LoadRun(QStringLiteral("RUN"));
    QStringList reported;
    run->OnProgress = [&](const QString& text, int percent) {
        reported << QString::number(percent) + QChar('\t') + text;
    };
    // With a quantity of 0 and no amount the concept is still announced, and B still gets a slip.
    db.Exec(QStringLiteral("UPDATE CONCEPTOS SET CALCULO = 'begin CANTIDAD := 0; end;' WHERE UUID = 'F'"));
    Generate(*run);
    // C works by the hour: not in this run, but counted in the denominator (1/3, 2/3)
    const QStringList expected = {
        "0\tSelecciono los empleados de la liquidación Marzo",
        "0\tCreo el recibo de sueldo de Empleado A",
        "0\tConceptos de Empleado A...",
        "0\tSelecciono los conceptos de Empleado A para la liquidación Marzo",
        "0\tCalculo Sueldo básico",
        "0\tCalculo Impuesto a las ganancias",
        "0\tCalculo ganancias de Empleado A",
        "0\tConcepto F931 Desconocido!",
        "0\tSe completo el recibo de Empleado A!",
        "33\tCreo el recibo de sueldo de Empleado B",
        "33\tConceptos de Empleado B...",
        "0\tSelecciono los conceptos de Empleado B para la liquidación Marzo",
        "33\tCalculo Sueldo básico",
        "33\tCalculo Impuesto a las ganancias",
        "33\tCalculo ganancias de Empleado B",
        "33\tConcepto F931 Desconocido!",
        "33\tCalculo Concepto que falla",
        "33\tSe completo el recibo de Empleado B!",
        "100\tLiquidación finalizada!",
    };
    EXPECT_EQ(reported, expected);
    QStringList dialog = expected;
    // The dialog gets the very texts and percentages that OnProgress reports, between its opening
    // and its closing, so one list serves for both checks.
    dialog.prepend(QStringLiteral("ShowModal Generar Recibos"));
    dialog.append(QStringLiteral("Close"));
    EXPECT_EQ(shell.ProgressCalls(), dialog);
    EXPECT_EQ(run->GetRecibos()->GetCount(), 2);
}

// A first generation is saved so that there is something to lose. Each case then breaks one thing,
// generates, compares both the object and the database with the state before, and puts the change
// back.
TEST_F(GenerarDosEmpleadosTest, AFailureLeavesTheRunAndTheDatabaseAsTheyWere) {
    {
        auto run = LoadRun(QStringLiteral("RUN"));
        Generate(*run);
        ASSERT_EQ(shell.Errors(), QStringList());
        ASSERT_TRUE(run->SaveObject());
    }
    const QStringList slips = Slips(QStringLiteral("RUN")), lines = Lines(QStringLiteral("RUN"));
    const QString totals = Totals(QStringLiteral("RUN"));
    // Counts every slip whatever its state, so a stray row marked as deleted would be noticed too.
    const qint64 rows = db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS"));
    ASSERT_EQ(slips.size(), 2);

    struct Case {
        const char* name;
        const char* sql;       // the change that makes Beta fail
        const char* undo;      // puts it back
        const char* empleado;  // as the error box names it
        bool concepto;         // the error box names the concept
        const char* cause;     // the box's last line begins with this
    };
    const char* const restore =
        "UPDATE CONCEPTOS SET CALCULO = 'begin CANTIDAD := 1; IMPORTE := 1; end;' WHERE UUID = 'F'";
    // The cases fail at different stages. The file number is refused before any concept is
    // computed, so no concept is named. The missing scale already stops A, the first employee to
    // need it, while the others get through A and stop at B.
    const Case cases[] = {
        {"syntax error", "UPDATE CONCEPTOS SET CALCULO = 'begin IMPORTE := ; end;' WHERE UUID = 'F'", restore,
         "11 - Empleado B", true, "105: "},
        {"unknown name", "UPDATE CONCEPTOS SET CALCULO = 'begin IMPORTE := NO_EXISTE; end;' WHERE UUID = 'F'", restore,
         "11 - Empleado B", true, "301: "},
        {"an earlier concept not on the slip yet",
         "UPDATE CONCEPTOS SET CALCULO = 'begin IMPORTE := OTRO_IMPORTE; end;' WHERE UUID = 'F'", restore,
         "11 - Empleado B", true, "Concepto no calculado todavía en este recibo: OTRO"},
        {"a refused assignment", "UPDATE CONCEPTOS SET CALCULO = 'begin BASICO := 1; end;' WHERE UUID = 'F'", restore,
         "11 - Empleado B", true, "302: "},
        {"a runaway script",
         "UPDATE CONCEPTOS SET CALCULO = 'begin while true do CANTIDAD := 1; end;' WHERE UUID = 'F'", restore,
         "11 - Empleado B", true, "401: "},
        {"a file number that is no whole number", "UPDATE EMPLEADOS SET LEGAJO = '12A' WHERE UUID = 'B'",
         "UPDATE EMPLEADOS SET LEGAJO = '11' WHERE UUID = 'B'", "12A - Empleado B", false,
         "El legajo \"12A\" no es un número entero."},
        {"no tax scale", "UPDATE GANANCIAS SET ESTADO = 'D'", "UPDATE GANANCIAS SET ESTADO = 'A'", "10 - Empleado A",
         true, "No hay una escala de ganancias activa para el año 2025."},
        {"an amount above every bracket", "UPDATE EMPLEADOS SET SUELDO_BASICO = 400000 WHERE UUID = 'B'",
         "UPDATE EMPLEADOS SET SUELDO_BASICO = 50000 WHERE UUID = 'B'", "11 - Empleado B", true,
         "El acumulado de ganancias 400000.00 no está en ningún tramo de la escala del año 2025."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.Exec(QString::fromUtf8(c.sql));
        // Removes the error of the case before, so that exactly one can be expected below.
        shell.Clear();
        auto run = LoadRun(QStringLiteral("RUN"));
        // Keeps the keys of the slips and not just their number: new slips put in place of the old
        // ones would give the same count but other keys.
        const QStringList before = [&] {
            QStringList uuids;
            for (int i = 0; i < run->GetRecibos()->GetCount(); ++i) uuids << run->GetRecibos()->GetItem(i)->Uuid;
            return uuids;
        }();
        const double totalBefore = run->GetTotalAPercibir()->GetAsFloat();
        Generate(*run);
        ASSERT_EQ(shell.Errors().size(), 1);
        const QStringList box = shell.Errors()[0].split(QChar('\r'));
        // The two tax cases fail in the tax concept and the others in B's own, so the text of the
        // cause tells which concept the box has to name.
        const bool isTax = QString::fromUtf8(c.cause).contains(QStringLiteral("ganancias"));
        QStringList head = {QStringLiteral("No se generaron los recibos; la liquidación quedó como estaba."),
                            QStringLiteral("Empleado: ") + QString::fromLatin1(c.empleado)};
        if (c.concepto)
            head << (isTax ? QStringLiteral("Concepto: 2 - Impuesto a las ganancias")
                           : QStringLiteral("Concepto: 3 - Concepto que falla"));
        // The lines of the box are separated by a carriage return: the headline, the employee, the
        // concept where there is one, and a single line for the cause.
        ASSERT_EQ(box.size(), head.size() + 1);
        EXPECT_EQ(box.mid(0, head.size()), head);
        EXPECT_TRUE(box.last().startsWith(QString::fromUtf8(c.cause))) << box.last().toStdString();
        EXPECT_TRUE(shell.ProgressCalls().endsWith(QStringLiteral("Close")));
        QStringList after;
        for (int i = 0; i < run->GetRecibos()->GetCount(); ++i) after << run->GetRecibos()->GetItem(i)->Uuid;
        // The same keys in the same order: the old slips are still those of the run, although the
        // generation had got as far as making new ones.
        EXPECT_EQ(after, before);
        EXPECT_EQ(run->GetTotalAPercibir()->GetAsFloat(), totalBefore);
        // The list must not count as changed either, since nothing of the failed generation is
        // left to be saved.
        EXPECT_FALSE(run->GetRecibos()->IsModified());
        db.Exec(QString::fromUtf8(c.undo));  // the dumps name the employees by their file number
        EXPECT_EQ(Slips(QStringLiteral("RUN")), slips);
        EXPECT_EQ(Lines(QStringLiteral("RUN")), lines);
        EXPECT_EQ(Totals(QStringLiteral("RUN")), totals);
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), rows);
    }
}

TEST_F(GenerarDosEmpleadosTest, CancelLeavesTheRunAsItWas) {
    auto run = LoadRun(QStringLiteral("RUN"));
    // A announces the tax concept first, so the text alone is not enough. Asking whether B was
    // mentioned before puts the cancel in the middle of the second slip.
    shell.OnProgressUpdate = [&](const QString& text) {
        if (text == QLatin1String("Calculo Impuesto a las ganancias") &&
            shell.ProgressCalls().filter(QStringLiteral("Empleado B")).size() > 0)
            shell.PressCancel();
    };
    Generate(*run);
    // The hook belongs to the generation and is taken away before the run is saved.
    shell.OnProgressUpdate = nullptr;
    EXPECT_EQ(shell.Infos(), QStringList{QStringLiteral("Generación de recibos cancelada.")});
    EXPECT_EQ(shell.Errors(), QStringList());
    EXPECT_TRUE(shell.ProgressCalls().last() == QLatin1String("Close"));
    EXPECT_FALSE(shell.ProgressCalls().join(QChar('\n')).contains(QStringLiteral("Calculo Concepto que falla")))
        << "stopped before the next concept";
    // The slip of A was already complete and is given up as well: a cancelled generation keeps
    // none of its slips.
    EXPECT_EQ(run->GetRecibos()->GetCount(), 0);
    EXPECT_EQ(run->GetTotalAPercibir()->GetAsFloat(), 0);
    // The run can still be saved after a cancel, and that stores no slip.
    ASSERT_TRUE(run->SaveObject());
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), 0);
}

TEST_F(GenerarDosEmpleadosTest, ASaveStoresEverySlipWithItsLinesOrNothing) {
    {
        auto run = LoadRun(QStringLiteral("RUN"));
        Generate(*run);
        ASSERT_TRUE(run->SaveObject());
    }
    const QStringList slips = Slips(QStringLiteral("RUN")), lines = Lines(QStringLiteral("RUN"));
    // Two lines for A and three for B, which also has its own concept.
    ASSERT_EQ(lines.size(), 5);
    // Beta's new line cannot be stored (the amount column holds 15 digits): the save fails
    // as a whole, and Alfa's new slip is not stored either.
    db.Exec(
        QStringLiteral("UPDATE CONCEPTOS SET CALCULO = 'begin CANTIDAD := 1; IMPORTE := 1E11; end;' WHERE UUID = 'F'"));
    auto run = LoadRun(QStringLiteral("RUN"));
    Generate(*run);
    // The large amount gives no error while generating. Its concept has no GANANCIAS flag, so it
    // does not push the tax base beyond the bracket, and the refusal comes when the line is
    // stored.
    ASSERT_EQ(shell.Errors(), QStringList());
    EXPECT_FALSE(run->SaveObject());
    EXPECT_EQ(Slips(QStringLiteral("RUN")), slips);
    EXPECT_EQ(Lines(QStringLiteral("RUN")), lines);
    // Counted without regard to state: no row of the failed save is left, and the old slips, which
    // read as live above, are the only ones there.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), 2);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE")), 5);
}

// A slip's number is an auto-number: generated slips get theirs when the run saves them,
// as any other object does, and a second generation draws new ones.
TEST_F(GenerarRecibosTest, GeneratedSlipsAreNumberedWhenTheRunSavesThem) {
    InsertGoldenCompany(db);
    InsertRun(QStringLiteral("MAR"), 5, EncodeDate(2025, 3, 31));
    auto run = LoadRun(QStringLiteral("MAR"));
    Generate(*run);
    ASSERT_EQ(run->GetRecibos()->GetCount(), 2);
    ASSERT_TRUE(run->SaveObject());
    // Read by run, so the slip of February that belongs to the golden company does not disturb the
    // check.
    EXPECT_EQ(db.Column(QStringLiteral(
                  "SELECT NUMERO FROM LIQ_RECIBOS WHERE LIQUIDACION = 'MAR' AND ESTADO = 'A' ORDER BY NUMERO")),
              QStringList({"1", "2"}));
    // The number is also in the object after saving, so nobody has to load the run again to show
    // it.
    EXPECT_EQ(static_cast<TReciboSueldo*>(run->GetRecibos()->GetItem(1))->GetNumero()->GetAsInteger(), 2);
    auto again = LoadRun(QStringLiteral("MAR"));
    Generate(*again);
    ASSERT_TRUE(again->SaveObject());
    // The second generation makes new slips with new numbers. 1 and 2 remain with the replaced
    // slips and are not given out again.
    EXPECT_EQ(db.Column(QStringLiteral(
                  "SELECT NUMERO FROM LIQ_RECIBOS WHERE LIQUIDACION = 'MAR' AND ESTADO = 'A' ORDER BY NUMERO")),
              QStringList({"3", "4"}));
}

// A run's slips take consecutive numbers in the order they were made, drawn for the whole
// run by one statement; a save that fails gives them back, and the next generation goes
// on after the saved ones.
TEST_F(GenerarRecibosTest, ARunsSlipsTakeOneBlockOfConsecutiveNumbersInTheirOrder) {
    constexpr int kEmpleados = 12;
    for (int k = 1; k <= kEmpleados; ++k) {
        TEmpleadoFila e;
        e.uuid = QStringLiteral("E%1").arg(k);
        e.legajo = QString::number(k);
        // The number is padded to two digits, so the names sort as text in the order of counting,
        // which the file numbers 1, 10, 11, 12, 2 would not.
        e.nombre = QStringLiteral("Empleado %1").arg(k, 2, 10, QChar('0'));
        e.basico = 1000;
        Insert(db, e);
    }
    // the slips of earlier runs took the numbers up to 40
    db.Exec(
        QStringLiteral("INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO, CONFIGURABLE) VALUES ('SR', 'Recibo de "
                       "Sueldo', 40, 'A', 'T')"));
    InsertRun(QStringLiteral("MAR"), 5, EncodeDate(2025, 3, 31));
    const QString sequence = QStringLiteral("SELECT NUMERO FROM NUMERACION WHERE CLAVE = 'Recibo de Sueldo'");
    auto slip = [](TLiquidacion& run, int i) { return static_cast<TReciboSueldo*>(run.GetRecibos()->GetItem(i)); };
    // the run's slips in their order, as employee=number
    auto numbers = [&](TLiquidacion& run) {
        // Trimmed because the key may come back padded with blanks, while the query in stored
        // returns it without them.
        QStringList list;
        for (int i = 0; i < run.GetRecibos()->GetCount(); ++i)
            list << slip(run, i)->GetPersonal()->GetLinkedUuid().trimmed() + QChar('=') +
                        QString::number(slip(run, i)->GetNumero()->GetAsInteger());
        return list;
    };
    // the same employees numbered one after the other from `first` on (0: none numbered)
    auto consecutive = [&](TLiquidacion& run, int first) {
        QStringList list;
        // Takes the employees from the run itself, so the check does not depend on how the slips
        // are sorted. With first = 41 the slip at index 0 gets 41 and the one at index 11 gets 52.
        for (int i = 0; i < run.GetRecibos()->GetCount(); ++i)
            list << slip(run, i)->GetPersonal()->GetLinkedUuid().trimmed() + QChar('=') +
                        QString::number(first == 0 ? 0 : first + i);
        return list;
    };
    // Reads the employees by ascending number. Comparing this with the order in the run shows that
    // the numbers were given out in the order of the slips.
    auto stored = [&] {
        return db.Column(
            QStringLiteral("SELECT TRIM(PERSONAL) || '=' || NUMERO FROM LIQ_RECIBOS WHERE LIQUIDACION = 'MAR' AND "
                           "ESTADO = 'A' ORDER BY NUMERO"));
    };

    // E7's slip is refused when its turn comes: no slip is stored, and the numbers the
    // slips before it drew go back
    db.Exec(QStringLiteral("ALTER TABLE LIQ_RECIBOS ADD CONSTRAINT LIQ_RECIBOS_SIN_E7 CHECK (PERSONAL <> 'E7')"));
    db.Reconnect();
    auto failed = LoadRun(QStringLiteral("MAR"));
    Generate(*failed);
    ASSERT_EQ(shell.Errors(), QStringList());
    ASSERT_EQ(failed->GetRecibos()->GetCount(), kEmpleados);
    // If E7 came first, no slip would be handled before the refusal and the test would say nothing
    // about giving numbers back.
    ASSERT_NE(slip(*failed, 0)->GetPersonal()->GetLinkedUuid().trimmed(), QStringLiteral("E7"));
    EXPECT_FALSE(failed->SaveObject());
    // The objects lose their numbers too. Otherwise they would still carry values that the
    // sequence, again at 40, hands out to the next run.
    EXPECT_EQ(numbers(*failed), consecutive(*failed, 0));
    EXPECT_EQ(db.Scalar(sequence), QStringLiteral("40"));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), 0);

    db.Exec(QStringLiteral("ALTER TABLE LIQ_RECIBOS DROP CONSTRAINT LIQ_RECIBOS_SIN_E7"));
    db.Reconnect();
    auto run = LoadRun(QStringLiteral("MAR"));
    Generate(*run);
    // From here on just the statements of the save are recorded, so those of loading and
    // generating cannot be mistaken for a draw.
    db.ForgetStatements();
    ASSERT_TRUE(run->SaveObject()) << db.Manager().LastError().toStdString();
    QStringList drawn;
    // Twelve slips must cause one update of the sequence and not twelve. It adds 12 and returns
    // the new value, 52, so the block is 41 to 52.
    for (const auto& st : db.Statements())
        if (st.sql.contains(QStringLiteral("NUMERACION"))) drawn << st.sql;
    EXPECT_EQ(drawn, QStringList{QStringLiteral("UPDATE NUMERACION SET NUMERO=NUMERO+12 WHERE CLAVE='Recibo de "
                                                "Sueldo' AND ESTADO = 'A' ROWS 1 RETURNING NUMERO,UUID")});
    EXPECT_EQ(numbers(*run), consecutive(*run, 41));
    EXPECT_EQ(stored(), consecutive(*run, 41));
    EXPECT_EQ(db.Scalar(sequence), QStringLiteral("52"));

    auto again = LoadRun(QStringLiteral("MAR"));
    Generate(*again);
    ASSERT_TRUE(again->SaveObject());
    // The next generation starts at 53, right after the saved block. The failed save left no gap
    // behind.
    EXPECT_EQ(stored(), consecutive(*again, 53));
    EXPECT_EQ(db.Scalar(sequence), QStringLiteral("64"));
    // Both generations are in the table, the first one marked as deleted, and their 24 slips have
    // 24 different numbers.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM LIQ_RECIBOS")), 2 * kEmpleados);
}

TEST_F(GenerarRecibosTest, ARunWithoutCompanyOrEmployeesGetsNoSlipsAndZeroTotals) {
    InsertRun(QStringLiteral("SIN"), 1, EncodeDate(2025, 3, 31));
    // The stored total of 5 makes the check meaningful: the generation has to set it to 0 even
    // when there is no slip to add up.
    db.Exec(QStringLiteral("UPDATE LIQUIDACIONES SET EMPRESA = NULL, TOTAL_HABERES = 5 WHERE UUID = 'SIN'"));
    InsertRun(QStringLiteral("VACIA"), 2, EncodeDate(2025, 3, 31));
    // SIN has no company at all, while VACIA has one without employees. Both must end in the same
    // way, without an error.
    for (const char* uuid : {"SIN", "VACIA"}) {
        SCOPED_TRACE(uuid);
        shell.Clear();
        auto run = LoadRun(QString::fromLatin1(uuid));
        QStringList reported;
        run->OnProgress = [&](const QString& text, int percent) {
            reported << QString::number(percent) + QChar(' ') + text;
        };
        Generate(*run);
        EXPECT_EQ(shell.Errors(), QStringList());
        EXPECT_EQ(run->GetRecibos()->GetCount(), 0);
        EXPECT_EQ(run->GetTotalHaberes()->GetAsFloat(), 0);
        // The closing report comes at 100 even though there is no employee to work out a
        // percentage from.
        EXPECT_EQ(reported.last(), QStringLiteral("100 Liquidación finalizada!"));
    }
}

TEST_F(GenerarRecibosTest, AnEmployeeWithoutConceptsGetsASlipOfZeros) {
    TEmpleadoFila e;
    e.uuid = QStringLiteral("E1");
    e.legajo = QStringLiteral("7");
    e.nombre = QStringLiteral("Sin conceptos");
    e.basico = 1000;
    Insert(db, e);
    InsertRun(QStringLiteral("RUN"), 1, EncodeDate(2025, 3, 31));
    auto run = LoadRun(QStringLiteral("RUN"));
    Generate(*run);
    ASSERT_TRUE(run->SaveObject());
    // The slip exists, but each amount is zero and left out, so only the file number remains of
    // the row.
    EXPECT_EQ(Slips(QStringLiteral("RUN")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(Lines(QStringLiteral("RUN")), QStringList());
    // Totals gives an empty string because it leaves out zeros, not because the run is missing.
    EXPECT_EQ(Totals(QStringLiteral("RUN")), QString());
}

// ------------------------------------------------------------------ determinism

QStringList Stored(TTestDatabase& db, const QString& table) {
    // The columns are read from Firebird's own catalogue, so a column added to the table later
    // takes part in the comparison without a change here.
    QStringList columns = db.Column(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                                   "RDB$RELATION_NAME = '%1' ORDER BY RDB$FIELD_POSITION")
                                        .arg(table));
    // Left out because they may differ between two equal generations: keys made for the new rows,
    // and the time and session of the last change.
    for (const char* key : {"UUID", "RECIBO", "LIQUIDACION", "ULTIMO_CAMBIO_FECHA", "ULTIMO_CAMBIO_SESION", "ENVIADO"})
        columns.removeAll(QString::fromLatin1(key));
    // Every column is passed as a key column, so the zeros are kept and the dump holds the
    // complete row.
    QStringList rows = Rows(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QChar(',')), table), columns.size());
    // The query has no order of its own, so the rows are sorted as text to make the two passes
    // comparable.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Runs without the fixture, because each pass needs a database of its own. The first pass inserts
// in the order written here, the second in reverse.
TEST(GenerarRecibosOrden, TheSameDataTypedInAnyOrderGivesTheSameSlips) {
    TRecordingShell shell;
    QStringList dumps[2];
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        TTestDatabase db;
        RunCalculationStructureCheck();
        InsertEmpresa(db, QStringLiteral("EMP"), QString());
        // The inserts are collected as functions and run later, which lets the second pass reverse
        // them. They take k and c by value, since the loops are over by then, and db by reference,
        // which lasts for the whole pass.
        std::vector<std::function<void()>> inserts;
        for (int k = 0; k < 6; ++k)
            inserts.push_back([&db, k] {
                TEmpleadoFila e;
                e.uuid = QStringLiteral("E%1").arg(k);
                e.legajo = QString::number(k + 1);
                // The first two employees share a name, so sorting by name alone would leave their
                // order to the database.
                e.nombre = k < 2 ? QStringLiteral("Igual, Nombre") : QStringLiteral("Persona %1").arg(k);
                // The odd cents, and the division by 3 in concept A, give fractions that do not
                // come out even, so a sum or rounding done in another order has a chance to show.
                e.basico = 1000 * (k + 1) + 0.37;
                Insert(db, e);
                TFamiliarFila f;
                f.uuid = QStringLiteral("F%1").arg(k);
                f.personal = e.uuid;
                f.parentezco = QStringLiteral("H");
                f.adherente = true;
                f.adicional = 0.1 * (k + 1);
                Insert(db, f);
                // In the first pass these assignments are written before the deductions they name,
                // and in the second after them.
                AsignarDeduccion(db, e.uuid, QStringLiteral("D1"));
                AsignarDeduccion(db, e.uuid, QStringLiteral("D2"));
            });
        for (const char* c : {"A", "B"})
            inserts.push_back([&db, c] {
                TConceptoFila x;
                x.uuid = QStringLiteral("C") + QString::fromLatin1(c);
                x.codigo = c[0] == 'A' ? QStringLiteral("10") : QStringLiteral("20");
                x.id = QString::fromLatin1(c);
                x.tipo = QStringLiteral("R");
                x.orden = 5;  // the same order: the code decides
                // B reads the result of A, so A has to be computed first. Both have order 5, and
                // the codes 10 and 20 must settle it even when B was inserted first.
                x.calculo = c[0] == 'A' ? QStringLiteral("begin CANTIDAD := 1; IMPORTE := BASICO / 3; end;")
                                        : QStringLiteral(
                                              "begin CANTIDAD := 1; IMPORTE := A * 1.5 + "
                                              "TOTAL_PORCENTAJE_ADICIONAL_OBRA_SOCIAL; end;");
                x.f931 = QStringLiteral("1");
                x.flags = {QStringLiteral("GANANCIAS"), QStringLiteral("BASE1")};
                Insert(db, x);
            });
        inserts.push_back([&db] {
            TDeduccionFila d;
            d.uuid = QStringLiteral("D1");
            d.codigo = QStringLiteral("1");
            d.tipo = QStringLiteral("G");
            d.importe = 1200;
            Insert(db, d);
            d.uuid = QStringLiteral("D2");
            d.codigo = QStringLiteral("1");  // the same code: the key decides
            d.importe = 600;
            Insert(db, d);
            InsertEscala(db, QStringLiteral("G"), 2025);
            InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G"), 0, 10000000, 0, 7, 0);
        });
        if (pass == 1) std::reverse(inserts.begin(), inserts.end());
        for (auto& insert : inserts) insert();
        // Kept apart from the other inserts and reversed on its own. Each entry holds the employee
        // and the concept, such as "E0|A", and its key is made from the two, so it is the same in
        // both passes.
        QStringList assignments;
        for (int k = 0; k < 6; ++k)
            for (const char* c : {"A", "B"})
                assignments << QStringLiteral("E%1").arg(k) + QChar('|') + QString::fromLatin1(c);
        if (pass == 1) std::reverse(assignments.begin(), assignments.end());
        for (const QString& a : assignments) {
            const QStringList p = a.split(QChar('|'));
            Asignar(db, p[0] + p[1], p[0], QStringLiteral("C") + p[1]);
        }
        // The run goes in last in both passes, so its own place is not what this test varies.
        db.Exec(
            QStringLiteral("INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, "
                           "PERIODO_MES, PERIODO_ANO, ESTADO, TIPO_EMPLEADOS) VALUES ('RUN', 1, '2025-03-31', 'M', "
                           "'Marzo', 'EMP', 3, 2025, 'A', 'T')"));
        auto run = SystemObjectFactory().Create<TLiquidacion>();
        ASSERT_TRUE(run->LoadObject(QStringLiteral("RUN")));
        TCaRecibosGenerar().Execute(run.get());
        ASSERT_EQ(shell.Errors(), QStringList());
        ASSERT_TRUE(run->SaveObject());
        // The three tables are added in a fixed order, so the two dumps line up.
        for (const char* table : {"LIQ_RECIBOS", "LIQ_RECIBOS_DETALLE", "LIQ_RECIBOS_DEDUCCIONES"})
            dumps[pass] << Stored(db, QString::fromLatin1(table));
        // Six employees with two concepts each. Without this check two empty dumps would also
        // count as equal.
        ASSERT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE")), 12);
    }
    // The dumps are compared as a whole, byte by byte, so a difference in a single digit is enough
    // to fail.
    EXPECT_EQ(dumps[0].join(QChar('\n')).toUtf8(), dumps[1].join(QChar('\n')).toUtf8());
}

}  // namespace
