// ctest-labels: data server
// "Generar Recibos Indicados", "Recalcular Recibos" and "Recalcular Recibos Parcialmente"
// on runs and slips that are already stored: what the operator typed on a slip through
// both recalculations, a slip whose lines were never read rebuilt, the progress texts,
// the same amounts after recalculating twice, and a failure, a cancel or a refused save
// that leave every stored row and every slip on screen as they were.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/CaRecibosIndicados.h"
#include "Payroll/Calculation/GenerationSupport.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Every row of the table by UUID, every column as text.
QStringList AllRows(const QString& table) {
    QStringList rows;
    TReadScope scope(nullptr);
    TSystemData& d = *scope;
    // The present number of data sets serves as the index of the new one, past those already
    // there.
    const int n = d.DataSetCount();
    // The fixed order lets two reads be compared row by row. A query that fails gives one telling
    // row instead of an empty list, which would look like an empty table.
    if (!d.OpenDts(n, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY UUID")))
        return {QStringLiteral("query failed")};
    TSystemDataSet& set = d.GetDataSet(n);
    for (; !set.Eof(); set.Next()) {
        QStringList row;
        for (int i = 0; i < set.FieldCount(); ++i) {
            const TFbValue* v = set.Field(i);
            // NULL is written as a word so that it differs from an empty text, and the column name
            // goes with each value so that a mismatch names its field.
            row << set.FieldName(i) + QChar('=') + (!v || v->IsNull() ? QStringLiteral("NULL") : set.FieldAsString(i));
        }
        rows << row.join(QChar(' '));
    }
    d.CloseDataSet(n);
    return rows;
}

QStringList FourTables() {
    // A flat snapshot of the run, its slips, their lines and their deduction lines. Two equal
    // snapshots mean that no row was added, removed, marked as deleted or altered in any column,
    // which is how the tests below prove that nothing was stored.
    QStringList all;
    for (const char* table : {"LIQUIDACIONES", "LIQ_RECIBOS", "LIQ_RECIBOS_DETALLE", "LIQ_RECIBOS_DEDUCCIONES"})
        all << AllRows(QString::fromLatin1(table));
    return all;
}

// An object in memory: its scalar values and its lists' items, item by item.
QStringList InMemory(TSystemObject& object, const QString& prefix = QString()) {
    QStringList lines;
    for (int k = 0; k < object.PropertyCount(); ++k) {
        TSystemProperty* p = object.PropertyByIndex(k);
        if (auto* list = dynamic_cast<TEmbededListProperty*>(p)) {
            // Asked before GetCount, so that taking a snapshot does not itself read the list from
            // the database. A list read between two snapshots makes them differ, which is why the
            // tests read the lists before taking the first one.
            if (!list->IsLoaded()) {
                lines << prefix + p->Name + QStringLiteral(" (not read)");
                continue;
            }
            // Each level adds the list's name and the index to the prefix, so a value two lists
            // deep comes out as X[0].Y[1].Z=value and a mismatch shows where it sits.
            for (int i = 0; i < list->GetCount(); ++i)
                lines << InMemory(*list->GetItem(i),
                                  prefix + p->Name + QChar('[') + QString::number(i) + QStringLiteral("]."));
        } else if (auto* b = dynamic_cast<TBasicProperty*>(p)) {
            lines << prefix + p->Name + QChar('=') + b->GetAsString();
        } else if (auto* l = dynamic_cast<TLinkedObjectProperty*>(p)) {
            // A linked object is written as its UUID only. Its contents are not followed, so links
            // between objects cannot send this walk round in a circle.
            lines << prefix + p->Name + QChar('=') + l->GetLinkedUuid();
        }
    }
    return lines;
}

// Comparing as text with two decimals keeps the rounding noise of double sums out of the
// comparison.
QString Cents(double v) { return QString::number(v, 'f', 2); }

enum TAccion { Regenerar, Recalcular, Parcial };

// Runs one of the three actions on a whole run or on a single slip, through a temporary action
// object. Nothing is returned: the tests learn of a failure or a cancel from the boxes that shell
// recorded.
void Ejecutar(TAccion accion, TSystemObject& object) {
    switch (accion) {
        case Regenerar: TCaRecibosIndicadosGenerar().Execute(&object); break;
        case Recalcular: TCaRecibosRecalcular().Execute(&object); break;
        case Parcial: TCaRecibosRecalcularParcialmente().Execute(&object); break;
    }
}

const char* Nombre(TAccion accion) {
    switch (accion) {
        case Regenerar: return "Generar Recibos Indicados";
        case Recalcular: return "Recalcular Recibos";
        default: return "Recalcular Recibos Parcialmente";
    }
}

// Base of the fixtures below. The helpers write rows straight into the tables, so a stored slip
// can hold figures that no calculation would give, and LoadRun and LoadSlip then read them back as
// objects for the actions to work on.
class RecibosIndicadosTest : public TDatabaseTest {
protected:
    void SetUp() override {
        RunCalculationStructureCheck();
        InsertEmpresa(db, QStringLiteral("EMP"), QString());
        InsertEscala(db, QStringLiteral("G25"), 2025);
        // A single bracket from 0 to 1,000,000,000 at 10 percent, so the tax is a tenth of the net
        // taxable amount: 2316.60 gives 231.66.
        InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G25"), 0, 1000000000, 0, 10, 0);
    }

    void InsertRun(const QString& uuid, qint64 numero) {
        // Both totals are stored as 7, which no calculation here produces. An action that must
        // leave the run's totals alone is checked by their sum still being 14.
        db.Exec(
            QStringLiteral("INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, "
                           "PERIODO_MES, PERIODO_ANO, ESTADO, TIPO_EMPLEADOS, TOTAL_HABERES, TOTAL_A_PERCIBIR) VALUES "
                           "(%1, %2, '2025-03-31', 'M', 'Marzo', 'EMP', 3, 2025, 'A', 'T', 7, 7)")
                .arg(Q(uuid), QString::number(numero)));
    }
    void Empleado(const QString& uuid, const QString& legajo, const QString& nombre, double basico = 1000,
                  bool activo = true) {
        TEmpleadoFila e;
        e.uuid = uuid;
        e.legajo = legajo;
        e.nombre = nombre;
        e.basico = basico;
        // A year to the day before the date that InsertRun gives its runs.
        e.ingreso = EncodeDate(2024, 3, 31);
        e.activo = activo;
        Insert(db, e);
    }
    // The UUID doubles as the concept's ID, and orden as both its code and its place in the
    // execution order; so the concept DIV with orden 20 appears in an error box as "20 - Concepto
    // DIV". An empty f931 leads to the text "Concepto F931 Desconocido!" when its line is
    // calculated.
    void Concepto(const QString& uuid, int orden, const QString& tipo, const QString& script, const QStringList& flags,
                  const QString& f931 = QStringLiteral("1"), const QString& incluirEn = QStringLiteral("T")) {
        TConceptoFila c;
        c.uuid = uuid;
        c.codigo = QString::number(orden);
        c.id = uuid;
        c.descripcion = QStringLiteral("Concepto ") + uuid;
        c.tipo = tipo;
        c.calculo = script;
        c.orden = orden;
        c.flags = flags;
        c.f931 = f931;
        c.incluirEn = incluirEn;
        Insert(db, c);
    }
    // The optional extra holds further columns and their values, split at the first equals sign:
    // "HORAS_NORMALES, OBSERVACIONES=160, 'x'" adds two columns and two values. The values go into
    // the SQL as they stand, so texts must bring their own quotes, and columns and values must
    // match in number and order.
    void Slip(const QString& uuid, const QString& run, const QString& personal, const QString& extra = QString()) {
        db.Exec(QStringLiteral(
                    "INSERT INTO LIQ_RECIBOS (UUID, LIQUIDACION, PERSONAL, ESTADO, HABERES, A_PERCIBIR%1) VALUES "
                    "(%2, %3, %4, 'A', 3, 3%5)")
                    .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(QChar('='), 0, 0), Q(uuid),
                         Q(run), Q(personal),
                         extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(QChar('='), 1)));
    }
    // HABERES is stored as 1 whatever the quantity and amount are, so a line that was really
    // recalculated can be told from one that was not: L4 goes from 1 to 2340.
    void Line(const QString& uuid, const QString& slip, const QString& concepto, double cantidad, double importe) {
        db.Exec(QStringLiteral("INSERT INTO LIQ_RECIBOS_DETALLE (UUID, RECIBO, CONCEPTO, CANTIDAD, IMPORTE, HABERES, "
                               "ESTADO) VALUES (%1, %2, %3, %4, %5, 1, 'A')")
                    .arg(Q(uuid), Q(slip), Q(concepto), N(cantidad), N(importe)));
    }
    void DeductionLine(const QString& uuid, const QString& slip, const QString& deduccion, double importe) {
        db.Exec(
            QStringLiteral("INSERT INTO LIQ_RECIBOS_DEDUCCIONES (UUID, RECIBO, DEDUCCION, CANTIDAD, IMPORTE, ESTADO) "
                           "VALUES (%1, %2, %3, 1, %4, 'A')")
                .arg(Q(uuid), Q(slip), Q(deduccion), N(importe)));
    }
    std::unique_ptr<TLiquidacion> LoadRun(const QString& uuid) {
        // The caller owns the object. A failed load is reported by EXPECT but does not stop the
        // test here, since the function has to return something.
        auto run = SystemObjectFactory().Create<TLiquidacion>();
        EXPECT_TRUE(run->LoadObject(uuid));
        return run;
    }
    std::unique_ptr<TReciboSueldo> LoadSlip(const QString& uuid) {
        auto slip = SystemObjectFactory().Create<TReciboSueldo>();
        EXPECT_TRUE(slip->LoadObject(uuid));
        return slip;
    }
    double Value(const QString& sql) { return db.Scalar(sql).replace(QChar(','), QChar('.')).toDouble(); }
};

// ------------------------------------------------------------------ what the operator typed

// One slip as the operator left it after generating: typed quantity, amounts, a deduction
// line, a note; the attendance changed afterwards; one concept no longer assigned.
class TypedSlipTest : public RecibosIndicadosTest {
protected:
    void SetUp() override {
        // The base setup goes first: it checks the table structure and inserts the company and tax
        // table that the rows below rely on.
        RecibosIndicadosTest::SetUp();
        Empleado(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Empleado A"));
        // VIEJO is missing from the assignments below but has a stored line, L5, which both
        // recalculations must keep. It is the only concept here with F.931 code 10, and its 100 is
        // the whole NO_REMUNERATIVO_ART expected.
        Concepto(QStringLiteral("VIEJO"), 5, QStringLiteral("R"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := 100; end;"), {QStringLiteral("BASE1")},
                 QStringLiteral("10"));
        // The script leaves CANTIDAD alone, so the typed quantity 2 stays in force: with 170 hours
        // the line is 2 x (1000 + 170) = 2340.
        Concepto(QStringLiteral("SUELDO"), 10, QStringLiteral("R"),
                 QStringLiteral("begin IMPORTE := BASICO + HORAS_NORMALES; end;"),
                 {QStringLiteral("BASE1"), QStringLiteral("GANANCIAS")});
        // The exclusion flag separates the two actions: a full recalculation runs the script and
        // replaces the typed 700 by 500, a partial one keeps the 700.
        Concepto(QStringLiteral("EXTRA"), 20, QStringLiteral("R"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := 500; end;"),
                 {QStringLiteral("BASE1"), QStringLiteral("GANANCIAS"), QStringLiteral("EXCLUIR_RECALCULO_PARCIAL")});
        // IMPORTE is a percentage of the base here, not an amount: 11 on 2940 gives a deduction of
        // 323.40. The stored line has 10, so a partial recalculation, which keeps it, gives 312 on
        // 3120.
        Concepto(QStringLiteral("JUBIL"), 30, QStringLiteral("D"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := 11; end;"),
                 {QStringLiteral("BASE1"), QStringLiteral("GANANCIAS"), QStringLiteral("EXCLUIR_RECALCULO_PARCIAL")},
                 QString());
        Concepto(QStringLiteral("GAN"), 40, QStringLiteral("G"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := GANANCIAS; end;"),
                 {QStringLiteral("EXCLUIR_RECALCULO_PARCIAL")}, QString());
        for (const char* c : {"SUELDO", "EXTRA", "JUBIL", "GAN"})
            Asignar(db, QStringLiteral("A") + QString::fromLatin1(c), QStringLiteral("A"), QString::fromLatin1(c));
        TDeduccionFila ded;
        ded.uuid = QStringLiteral("DED");
        ded.codigo = QStringLiteral("1");
        ded.tipoImporte = QStringLiteral("M");
        Insert(db, ded);
        InsertRun(QStringLiteral("RUN"), 5);
        // The attendance now says 170 hours while the slip below was stored with 160. The full
        // recalculation takes the 170 and the partial one stays with the 160, which shows in the
        // amount of SUELDO.
        InsertAsistencia(db, QStringLiteral("AS1"), 5, 1, {170, 0, 0, 0, 0, 0, 0, 170});
        // The taxable base of 99999 is deliberately stale: both actions have to replace it, with
        // 2516.60 or 2708.
        Slip(QStringLiteral("R1"), QStringLiteral("RUN"), QStringLiteral("A"),
             QStringLiteral("HORAS_NORMALES, OBSERVACIONES, BASE_GANANCIAS=160, 'tipeado', 99999"));
        // stored against the execution order: the recalculation sorts them
        Line(QStringLiteral("L1"), QStringLiteral("R1"), QStringLiteral("GAN"), 1, 0);
        Line(QStringLiteral("L2"), QStringLiteral("R1"), QStringLiteral("JUBIL"), 1, 10);
        Line(QStringLiteral("L3"), QStringLiteral("R1"), QStringLiteral("EXTRA"), 1, 700);
        Line(QStringLiteral("L4"), QStringLiteral("R1"), QStringLiteral("SUELDO"), 2, 999);
        Line(QStringLiteral("L5"), QStringLiteral("R1"), QStringLiteral("VIEJO"), 1, 100);
        DeductionLine(QStringLiteral("D1"), QStringLiteral("R1"), QStringLiteral("DED"), 200);
    }
};

// One table of queries serves both actions, with an expected text for each. Between the two rounds
// the rows are deleted and inserted anew, so the partial recalculation starts from the typed slip
// and not from the result of the full one.
TEST_F(TypedSlipTest, WhatTheOperatorTypedThroughBothRecalculations) {
    // Full: 170 hours; SUELDO 2 x 1170 = 2340; EXTRA by its script 500; base1 100 + 2340 +
    // 500 = 2940; JUBIL 11% of it = 323.40; income-tax base 2340 + 500 - 323.40 = 2516.60,
    // less the typed deduction 200 = 2316.60, tax 10% = 231.66.
    // Partial: 160 stored hours; SUELDO 2 x 1160 = 2320; EXTRA keeps 700; base1 3120; JUBIL
    // keeps 10%: 312; base 2320 + 700 - 312 = 2708, net 2508, tax 250.80.
    struct Case {
        const char* what;
        const char* sql;
        const char* full;
        const char* partial;
    };
    const Case cases[] = {
        {"a quantity typed under a script that sets only IMPORTE",
         "SELECT CANTIDAD || ' ' || HABERES FROM LIQ_RECIBOS_DETALLE WHERE UUID = 'L4'", "2 2340", "2 2320"},
        {"a typed amount of an excluded concept", "SELECT IMPORTE FROM LIQ_RECIBOS_DETALLE WHERE UUID = 'L3'", "500",
         "700"},
        {"an excluded percentage line keeps its percentage on the new base",
         "SELECT IMPORTE || ' ' || DESCUENTOS FROM LIQ_RECIBOS_DETALLE WHERE UUID = 'L2'", "11 323.4", "10 312"},
        {"an excluded income-tax line still gets the tax",
         "SELECT IMPORTE || ' ' || DESCUENTOS FROM LIQ_RECIBOS_DETALLE WHERE UUID = 'L1'", "231.66 231.66", "0 250.8"},
        {"a typed deduction line lowers the net taxable amount and the tax",
         "SELECT BASE_GANANCIAS || ' ' || NETO_GANANCIAS || ' ' || GANANCIAS FROM LIQ_RECIBOS WHERE UUID = 'R1'",
         "2516.6 2316.6 231.66", "2708 2508 250.8"},
        {"hours after the attendance row changed", "SELECT HORAS_NORMALES FROM LIQ_RECIBOS WHERE UUID = 'R1'", "170",
         "160"},
        {"the note", "SELECT OBSERVACIONES FROM LIQ_RECIBOS WHERE UUID = 'R1'", "tipeado", "tipeado"},
        {"a line whose concept is no longer assigned",
         "SELECT CANTIDAD || ' ' || HABERES FROM LIQ_RECIBOS_DETALLE WHERE UUID = 'L5'", "1 100", "1 100"},
        {"NO_REMUNERATIVO_ART, the sum of the lines'",
         "SELECT R.NO_REMUNERATIVO_ART || ' ' || (SELECT SUM(NO_REMUNERATIVO_ART) FROM LIQ_RECIBOS_DETALLE) FROM "
         "LIQ_RECIBOS R",
         "100 100", "100 100"},
        {"no line added or removed", "SELECT COUNT(*) || ' ' || SUM(IIF(ESTADO = 'A', 1, 0)) FROM LIQ_RECIBOS_DETALLE",
         "5 5", "5 5"},
        {"the deduction line as typed", "SELECT COUNT(*) || ' ' || MAX(IMPORTE) FROM LIQ_RECIBOS_DEDUCCIONES", "1 200",
         "1 200"},
        {"the slip's totals",
         "SELECT HABERES || ' ' || DESCUENTOS || ' ' || A_PERCIBIR FROM LIQ_RECIBOS WHERE UUID = 'R1'",
         "2940 555.06 2384.94", "3120 562.8 2557.2"},
        {"the run's totals",
         "SELECT TOTAL_HABERES || ' ' || TOTAL_DESCUENTOS || ' ' || TOTAL_A_PERCIBIR FROM LIQUIDACIONES",
         "2940 555.06 2384.94", "3120 562.8 2557.2"},
    };
    // The figures as the database writes doubles: trailing zeros gone.
    auto clean = [](QString text) {
        // Works word by word: "323.4000" becomes "323.4", while "tipeado" is no number and passes
        // unchanged. Rounding to the cent first removes the noise of doubles.
        QStringList parts = text.split(QChar(' '));
        for (QString& p : parts) {
            bool ok = false;
            const double v = p.toDouble(&ok);
            if (ok) p = QString::number(std::round(v * 100) / 100, 'g', 15);
        }
        return parts.join(QChar(' '));
    };
    const QStringList before = FourTables();
    for (TAccion accion : {Recalcular, Parcial}) {
        SCOPED_TRACE(Nombre(accion));
        // Loaded again in each round, because the object of the previous round no longer matches
        // the rows inserted since.
        auto run = LoadRun(QStringLiteral("RUN"));
        Ejecutar(accion, *run);
        ASSERT_EQ(shell.Errors(), QStringList());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(clean(db.Scalar(QString::fromUtf8(c.sql))),
                      QString::fromUtf8(accion == Recalcular ? c.full : c.partial));
        }
        // the stored slip as it was before the next action
        db.Exec(QStringLiteral("DELETE FROM LIQ_RECIBOS_DEDUCCIONES"));
        // The rows go from the lines up to the run, so none is left pointing at a row that is
        // already gone.
        db.Exec(QStringLiteral("DELETE FROM LIQ_RECIBOS_DETALLE"));
        db.Exec(QStringLiteral("DELETE FROM LIQ_RECIBOS"));
        db.Exec(QStringLiteral("DELETE FROM LIQUIDACIONES"));
        InsertRun(QStringLiteral("RUN"), 5);
        Slip(QStringLiteral("R1"), QStringLiteral("RUN"), QStringLiteral("A"),
             QStringLiteral("HORAS_NORMALES, OBSERVACIONES, BASE_GANANCIAS=160, 'tipeado', 99999"));
        Line(QStringLiteral("L1"), QStringLiteral("R1"), QStringLiteral("GAN"), 1, 0);
        Line(QStringLiteral("L2"), QStringLiteral("R1"), QStringLiteral("JUBIL"), 1, 10);
        Line(QStringLiteral("L3"), QStringLiteral("R1"), QStringLiteral("EXTRA"), 1, 700);
        Line(QStringLiteral("L4"), QStringLiteral("R1"), QStringLiteral("SUELDO"), 2, 999);
        Line(QStringLiteral("L5"), QStringLiteral("R1"), QStringLiteral("VIEJO"), 1, 100);
        DeductionLine(QStringLiteral("D1"), QStringLiteral("R1"), QStringLiteral("DED"), 200);
        // The second set of inserts repeats those of SetUp by hand. If the two drift apart in any
        // column, this stops the test before the next action is judged on other data.
        ASSERT_EQ(FourTables(), before);
    }
}

// The lines are stored in the order GAN, JUBIL, EXTRA, SUELDO, VIEJO, and the progress has to name
// them by execution order, from VIEJO at 5 to GAN at 40.
TEST_F(TypedSlipTest, ASlipAloneIsRecalculatedInItsOrderAndTheRunTotalsStay) {
    auto slip = LoadSlip(QStringLiteral("R1"));
    QStringList reported;
    slip->OnProgress = [&](const QString& text, int percent) {
        reported << QString::number(percent) + QChar('\t') + text;
    };
    TCaRecibosRecalcular().Execute(slip.get());
    ASSERT_EQ(shell.Errors(), QStringList());
    // The percentage counts slips, so with a single one it stays at 0 until the end. The unknown
    // F.931 text comes twice, for JUBIL and GAN, the two concepts inserted without a code.
    const QStringList expected = {
        "0\tRecalculo el recibo de sueldo de Empleado A",
        "0\tConceptos de Empleado A...",
        "0\tRecalculo Concepto VIEJO",
        "0\tRecalculo Concepto SUELDO",
        "0\tRecalculo Concepto EXTRA",
        "0\tRecalculo Concepto JUBIL",
        "0\tConcepto F931 Desconocido!",
        "0\tRecalculo Concepto GAN",
        "0\tCalculo ganancias de Empleado A",
        "0\tConcepto F931 Desconocido!",
        "0\tSe completo el recibo de Empleado A!",
        "100\tRecalculo finalizado",
    };
    EXPECT_EQ(reported, expected);
    QStringList dialog = expected;
    // The progress dialog must get the same texts as the slip's own callback, between its opening
    // and its closing.
    dialog.prepend(QStringLiteral("ShowModal Recalcular Recibos"));
    dialog.append(QStringLiteral("Close"));
    EXPECT_EQ(shell.ProgressCalls(), dialog);
    EXPECT_EQ(shell.Infos(), QStringList()) << "an unknown F.931 code is a progress text here";
    EXPECT_EQ(Cents(Value(QStringLiteral("SELECT A_PERCIBIR FROM LIQ_RECIBOS WHERE UUID = 'R1'"))),
              QStringLiteral("2384.94"))
        << AllRows(QStringLiteral("LIQ_RECIBOS")).join(QChar('\n')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTAL_HABERES + TOTAL_A_PERCIBIR FROM LIQUIDACIONES")), 14)
        << "a slip alone leaves its run's totals";
}

// ------------------------------------------------------------------ regenerating

// Three stored slips (A active, B no longer active, D without lines) whose lines were
// never read, and C active without a slip. Since generating, A lost VIEJO and DX and got
// NUEVO and DED; B got NUEVO.
class RegenerarTest : public RecibosIndicadosTest {
protected:
    void SetUp() override {
        RecibosIndicadosTest::SetUp();
        Empleado(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Empleado A"), 1000);
        Empleado(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("Empleado B"), 2000, false);
        Empleado(QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("Empleado C"), 3000);
        Empleado(QStringLiteral("D"), QStringLiteral("4"), QStringLiteral("Empleado D"), 4000);
        Concepto(QStringLiteral("SUELDO"), 10, QStringLiteral("R"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := BASICO + HORAS_NORMALES; end;"),
                 {QStringLiteral("BASE1")});
        // Has no F.931 code and is assigned to A and B, so regenerating the whole run shows two
        // boxes, and regenerating B's slip alone shows one.
        Concepto(QStringLiteral("NUEVO"), 20, QStringLiteral("R"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := 50; end;"), {}, QString());
        // A concept of type N: its 2 x 20 = 40 is expected under ASIGNACIONES and
        // NO_REMUNERATIVO_ART and stays out of HABERES.
        Concepto(QStringLiteral("ART"), 30, QStringLiteral("N"),
                 QStringLiteral("begin CANTIDAD := 2; IMPORTE := 20; end;"), {}, QStringLiteral("10"));
        // Assigned to A, but its "S" does not fit a run of type 'M', so no line for it may appear
        // on the rebuilt slip.
        Concepto(QStringLiteral("SOLOSAC"), 40, QStringLiteral("R"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := 9; end;"), {}, QStringLiteral("1"),
                 QStringLiteral("S"));
        Concepto(QStringLiteral("VIEJO"), 50, QStringLiteral("R"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := 7; end;"), {});
        for (const char* e : {"A", "B", "C", "D"})
            Asignar(db, QStringLiteral("S") + QString::fromLatin1(e), QString::fromLatin1(e), QStringLiteral("SUELDO"));
        Asignar(db, QStringLiteral("NA"), QStringLiteral("A"), QStringLiteral("NUEVO"));
        Asignar(db, QStringLiteral("NB"), QStringLiteral("B"), QStringLiteral("NUEVO"));
        Asignar(db, QStringLiteral("AA"), QStringLiteral("A"), QStringLiteral("ART"));
        Asignar(db, QStringLiteral("XA"), QStringLiteral("A"), QStringLiteral("SOLOSAC"));
        // The assignment is stored in state 'D', so the rebuilt slip gets no new line for VIEJO,
        // and the old line OLD2 ends up as deleted.
        Asignar(db, QStringLiteral("VA"), QStringLiteral("A"), QStringLiteral("VIEJO"), QStringLiteral("D"));
        TDeduccionFila ded;
        ded.uuid = QStringLiteral("DED");
        ded.codigo = QStringLiteral("1");
        ded.tipo = QStringLiteral("G");
        ded.importe = 300;
        Insert(db, ded);
        AsignarDeduccion(db, QStringLiteral("A"), QStringLiteral("DED"));
        // The same struct is reused, so DX has the type and the amount 300 of DED. It is not
        // assigned to A and exists only on the stored slip, through the deduction line OLDD.
        ded.uuid = QStringLiteral("DX");
        ded.codigo = QStringLiteral("2");
        Insert(db, ded);
        InsertRun(QStringLiteral("RUN"), 5);
        // Hours exist for legajo 1 only: A's salary line becomes 1000 + 8 = 1008, while B's stays
        // at 2000 and D's at 4000.
        InsertAsistencia(db, QStringLiteral("AS1"), 5, 1, {8, 0, 0, 0, 0, 0, 0, 8});
        Slip(QStringLiteral("RA"), QStringLiteral("RUN"), QStringLiteral("A"));
        Slip(QStringLiteral("RB"), QStringLiteral("RUN"), QStringLiteral("B"));
        Slip(QStringLiteral("RD"), QStringLiteral("RUN"), QStringLiteral("D"));
        Line(QStringLiteral("OLD1"), QStringLiteral("RA"), QStringLiteral("SUELDO"), 1, 5);
        Line(QStringLiteral("OLD2"), QStringLiteral("RA"), QStringLiteral("VIEJO"), 1, 7);
        Line(QStringLiteral("OLD3"), QStringLiteral("RB"), QStringLiteral("SUELDO"), 3, 5);
        DeductionLine(QStringLiteral("OLDD"), QStringLiteral("RA"), QStringLiteral("DX"), 1);
    }
    // Concept ID and state of each line of the slip, by state and execution order.
    QStringList LinesOf(const QString& slip) {
        // Deleted lines are listed too. 'A' sorts before 'D', so the new lines come ahead of those
        // they replaced. The last word is quantity times amount: OLD3, with 3 and 5, gives 15.
        return db.Column(
            QStringLiteral("SELECT D.ESTADO || ' ' || C.ID || ' ' || (D.CANTIDAD * D.IMPORTE) FROM "
                           "LIQ_RECIBOS_DETALLE D JOIN CONCEPTOS C ON C.UUID = D.CONCEPTO WHERE D.RECIBO = '%1' "
                           "ORDER BY D.ESTADO, C.ORDEN_EJECUCION")
                .arg(slip));
    }
};

TEST_F(RegenerarTest, SlipsWhoseLinesWereNeverReadAreRebuiltAndSavedWithTheirRun) {
    auto run = LoadRun(QStringLiteral("RUN"));
    QStringList reported;
    // Keeps only the text that starts each slip and the final one; the texts about single concepts
    // are dropped.
    run->OnProgress = [&](const QString& text, int percent) {
        if (text.startsWith(QLatin1String("Genero")) || text.contains(QLatin1String("finalizada")))
            reported << QString::number(percent) + QChar('\t') + text;
    };
    TCaRecibosIndicadosGenerar().Execute(run.get());
    ASSERT_EQ(shell.Errors(), QStringList());
    // the slips in the order the run holds them
    QStringList nombres;
    // The expected progress is built from the run's own order, so the test does not depend on the
    // order in which the slips were read. The employee's UUID without padding completes the name:
    // "A" gives "Empleado A".
    for (int i = 0; i < run->GetRecibos()->GetCount(); ++i)
        nombres
            << QStringLiteral("Empleado ") +
                   static_cast<TReciboSueldo*>(run->GetRecibos()->GetItem(i))->GetPersonal()->GetLinkedUuid().trimmed();
    ASSERT_EQ(nombres.size(), 3) << "C has no slip and gets none";
    // With three slips the percentages are 0, 33 and 67, that is 0, 1 and 2 thirds rounded, and
    // 100 at the end.
    EXPECT_EQ(reported, (QStringList{QStringLiteral("0\tGenero el recibo de sueldo de ") + nombres[0],
                                     QStringLiteral("33\tGenero el recibo de sueldo de ") + nombres[1],
                                     QStringLiteral("67\tGenero el recibo de sueldo de ") + nombres[2],
                                     QStringLiteral("100\tLiquidación finalizada")}));
    EXPECT_EQ(shell.Infos(), QStringList(2, QStringLiteral("Concepto F931 Desconocido!")))
        << "a box for each rebuilt line of a concept without a known F.931 code";

    // stored: the old lines soft-deleted, one new line per applicable assigned concept
    struct Case {
        const char* slip;
        QStringList lines;
    };
    const Case cases[] = {
        {"RA", {"A SUELDO 1008", "A NUEVO 50", "A ART 40", "D SUELDO 5", "D VIEJO 7"}},
        {"RB", {"A SUELDO 2000", "A NUEVO 50", "D SUELDO 15"}},
        {"RD", {"A SUELDO 4000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slip);
        QStringList lines = LinesOf(QString::fromLatin1(c.slip));
        // Only the third word, the number, is rewritten, so that a decimal comma or trailing zeros
        // from the database do not matter: "A SUELDO 1008,0000" becomes "A SUELDO 1008".
        for (QString& l : lines)
            l = l.section(QChar(' '), 0, 1) + QChar(' ') +
                QString::number(l.section(QChar(' '), 2).replace(QChar(','), QChar('.')).toDouble());
        EXPECT_EQ(lines, c.lines);
    }
    EXPECT_EQ(
        db.Column(QStringLiteral("SELECT TRIM(DEDUCCION) || ' ' || ESTADO || ' ' || CAST(IMPORTE AS INTEGER) FROM "
                                 "LIQ_RECIBOS_DEDUCCIONES ORDER BY ESTADO, DEDUCCION")),
        (QStringList{QStringLiteral("DED A 300"), QStringLiteral("DX D 1")}));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), 3);
    // HABERES is 1008 + 50 = 1058 from SUELDO and NUEVO. The 40 of ART shows up in the two figures
    // after it.
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT CAST(HORAS_NORMALES AS INTEGER) || ' ' || CAST(HABERES AS INTEGER) || ' ' || "
                                 "CAST(ASIGNACIONES AS INTEGER) || ' ' || CAST(NO_REMUNERATIVO_ART AS INTEGER) FROM "
                                 "LIQ_RECIBOS WHERE UUID = 'RA'")),
        QStringLiteral("8 1058 40 40"))
        << "attendance hours and NO_REMUNERATIVO_ART, the sum of the lines'";
    // The slips add up to 1058 + 2050 + 4000 = 7108, and ART's 40 brings the amount to pay to
    // 7148. The 7s that were stored with the run are gone.
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT CAST(TOTAL_HABERES AS INTEGER) || ' ' || CAST(TOTAL_A_PERCIBIR AS INTEGER) "
                                 "FROM LIQUIDACIONES")),
        QStringLiteral("7108 7148"));
    EXPECT_FALSE(run->IsModified()) << "saved as it is shown";
}

TEST_F(RegenerarTest, ASlipAloneIsRebuiltAndTheRunTotalsStay) {
    auto slip = LoadSlip(QStringLiteral("RB"));
    TCaRecibosIndicadosGenerar().Execute(slip.get());
    ASSERT_EQ(shell.Errors(), QStringList());
    EXPECT_EQ(shell.Infos(), QStringList{QStringLiteral("Concepto F931 Desconocido!")});
    // Two new lines, SUELDO and NUEVO, plus the old SUELDO line, which stays as a deleted row.
    EXPECT_EQ(LinesOf(QStringLiteral("RB")).size(), 3);
    EXPECT_EQ(LinesOf(QStringLiteral("RA")).size(), 2) << "the other slips untouched";
    EXPECT_EQ(Value(QStringLiteral("SELECT A_PERCIBIR FROM LIQ_RECIBOS WHERE UUID = 'RB'")), 2050);
    // The totals 7 and 7 from InsertRun are still there, since only the slip was handed to the
    // action.
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTAL_HABERES + TOTAL_A_PERCIBIR FROM LIQUIDACIONES")), 14);
    EXPECT_EQ(shell.ProgressCalls(), (QStringList{
                                         "ShowModal Generar Recibos Indicados",
                                         "0\tGenero el recibo de sueldo de Empleado B",
                                         "0\tConceptos de Empleado B...",
                                         "0\tCalculo Concepto SUELDO",
                                         "0\tCalculo Concepto NUEVO",
                                         "0\tSe completo el recibo de Empleado B!",
                                         "100\tLiquidación finalizada",
                                         "Close",
                                     }));
}

// ------------------------------------------------------------------ all or nothing

// A hundred employees generated and saved; since then every basic salary changed, so each
// action would change every slip.
class CienRecibosTest : public RecibosIndicadosTest {
protected:
    void SetUp() override {
        RecibosIndicadosTest::SetUp();
        // UUIDs run from E001 to E100 and the basic salaries from 1001 to 1100. The number is
        // padded to three digits in the UUID and the name but not in the legajo.
        for (int i = 1; i <= 100; ++i)
            Empleado(QStringLiteral("E%1").arg(i, 3, 10, QChar('0')), QString::number(i),
                     QStringLiteral("Empleado %1").arg(i, 3, 10, QChar('0')), 1000 + i);
        Concepto(QStringLiteral("SUELDO"), 10, QStringLiteral("R"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := BASICO; end;"),
                 {QStringLiteral("BASE1"), QStringLiteral("GANANCIAS")});
        // Dividing three times by a variable makes this line a switch for failures. The usual 4
        // gives 100 / 64 = 1.5625, 0 stops the script, and 0.001 gives an amount too large for its
        // column.
        Concepto(QStringLiteral("DIV"), 20, QStringLiteral("R"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := 100 / DIVISOR / DIVISOR / DIVISOR; end;"), {});
        Concepto(QStringLiteral("JUBIL"), 30, QStringLiteral("D"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := 11; end;"),
                 {QStringLiteral("BASE1"), QStringLiteral("GANANCIAS")});
        Concepto(QStringLiteral("GAN"), 40, QStringLiteral("G"),
                 QStringLiteral("begin CANTIDAD := 1; IMPORTE := GANANCIAS; end;"), {});
        // This 4 holds for every employee without a value of their own; the tests give one
        // employee another value through EMPLEADOS_VARIABLES.
        InsertVariable(db, QStringLiteral("V1"), QStringLiteral("DIVISOR"), 4);
        TDeduccionFila ded;
        ded.uuid = QStringLiteral("DED");
        ded.codigo = QStringLiteral("1");
        ded.tipo = QStringLiteral("G");
        ded.tipoImporte = QStringLiteral("M");
        ded.importe = 10;
        Insert(db, ded);
        for (int i = 1; i <= 100; ++i) {
            const QString e = QStringLiteral("E%1").arg(i, 3, 10, QChar('0'));
            for (const char* c : {"SUELDO", "DIV", "JUBIL", "GAN"})
                Asignar(db, e + QString::fromLatin1(c), e, QString::fromLatin1(c));
            AsignarDeduccion(db, e, QStringLiteral("DED"));
        }
        InsertRun(QStringLiteral("RUN"), 5);
        {
            // The inner block lets go of the run before the salaries change. Generating does not
            // store anything by itself here, so the save is a separate step; a failed ASSERT in
            // SetUp keeps the test body from running.
            auto run = LoadRun(QStringLiteral("RUN"));
            TCaRecibosGenerar().Execute(run.get());
            ASSERT_EQ(shell.Errors(), QStringList());
            ASSERT_TRUE(run->SaveObject());
        }
        db.Exec(QStringLiteral("UPDATE EMPLEADOS SET SUELDO_BASICO = SUELDO_BASICO + 500"));
        // Drops the progress and messages of this first generation, so a test sees only those of
        // its own action.
        shell.Clear();
    }
    // The employee of the run's 40th slip, in the order the run holds them.
    QString Cuadragesimo() {
        // Index 39 is the 40th slip. Its employee need not be E040, so callers take the name and
        // the legajo from the returned UUID.
        auto run = LoadRun(QStringLiteral("RUN"));
        return static_cast<TReciboSueldo*>(run->GetRecibos()->GetItem(39))->GetPersonal()->GetLinkedUuid().trimmed();
    }
};

// Ten combinations of action, window and failure run one after another on the same stored rows.
// That works only because each must leave the tables as they were, so a round that stored
// something would also upset those after it.
TEST_F(CienRecibosTest, AFailureOnTheFortiethSlipChangesNothingStoredOrOnScreen) {
    const QString cuarenta = Cuadragesimo();
    // "E040" gives "040" and then 40, the form without zeros in which the legajo was stored.
    const QString legajo = QString::number(cuarenta.mid(1).toInt());
    const QStringList stored = FourTables();
    ASSERT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), 100);
    ASSERT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE")), 400);

    enum TFalla { DivisionPorCero, Cancelar, GuardadoRechazado };
    struct Case {
        TAccion accion;
        bool ventana;
        TFalla falla;
    };
    // A refused save is tried only outside a window, because in an edit window the action does not
    // save.
    const Case cases[] = {
        {Regenerar, false, DivisionPorCero},    {Recalcular, false, DivisionPorCero},
        {Parcial, false, DivisionPorCero},      {Regenerar, true, DivisionPorCero},
        {Recalcular, true, DivisionPorCero},    {Parcial, true, DivisionPorCero},
        {Recalcular, false, Cancelar},          {Regenerar, true, Cancelar},
        {Recalcular, false, GuardadoRechazado}, {Regenerar, false, GuardadoRechazado},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1, %2, %3")
                .arg(QString::fromLatin1(Nombre(c.accion)), c.ventana ? QStringLiteral("en ventana") : QString())
                .arg(c.falla)
                .toStdString());
        shell.Clear();
        switch (c.falla) {
            case DivisionPorCero:
                // The employee's own value 0 takes the place of the general 4, so DIV divides by
                // zero on that slip alone.
                InsertValorEmpleado(db, QStringLiteral("V40"), cuarenta, QStringLiteral("V1"), 0);
                break;
            case Cancelar:
                // Only texts that end with the employee's name count, such as the one that
                // announces the slip, so Cancel is pressed before its concepts are worked out.
                shell.OnProgressUpdate = [&](const QString& text) {
                    if (text.endsWith(QStringLiteral("Empleado ") + cuarenta.mid(1))) shell.PressCancel();
                };
                break;
            case GuardadoRechazado:  // the 40th slip's new amount cannot be stored
                // 100 / 0,001^3 is 1E11: an amount the calculation posts, with more integer
                // digits than its column holds
                db.Exec(
                    QStringLiteral("INSERT INTO EMPLEADOS_VARIABLES (UUID, PERSONAL, CONCEPTO_VARIABLE, VALOR, ESTADO) "
                                   "VALUES ('V40', '%1', 'V1', 0.001, 'A')")
                        .arg(cuarenta));
                break;
        }
        auto run = LoadRun(QStringLiteral("RUN"));
        // Reads every line and deduction line before the snapshot. Otherwise the snapshot would
        // say "(not read)" where the action later reads the list, and the comparison would fail
        // although nothing changed.
        for (int i = 0; i < run->GetRecibos()->GetCount(); ++i) {
            auto* slip = static_cast<TReciboSueldo*>(run->GetRecibos()->GetItem(i));
            slip->GetDetalle()->GetCount();
            slip->GetDeducciones()->GetCount();
        }
        if (c.ventana) run->WindowMode = wmEdit;
        const QStringList shown = InMemory(*run);
        Ejecutar(c.accion, *run);
        // Without this the handler would stay set and press Cancel in the following cases as well.
        shell.OnProgressUpdate = nullptr;

        EXPECT_EQ(FourTables(), stored);
        EXPECT_EQ(InMemory(*run), shown);
        // Putting the old values back is not enough: the run must not count as changed either, or
        // a later save would have something to write.
        EXPECT_FALSE(run->IsModified());
        EXPECT_EQ(shell.ProgressCalls().last(), QStringLiteral("Close"));
        // The stem "finaliza" covers the closing texts of both kinds of action, "Liquidación
        // finalizada" and "Recalculo finalizado".
        EXPECT_FALSE(shell.ProgressCalls().join(QChar('\n')).contains(QStringLiteral("finaliza")));
        // A cancel is no error: it shows one information box, worded by the kind of action, and no
        // error box.
        if (c.falla == Cancelar) {
            EXPECT_EQ(shell.Errors(), QStringList());
            EXPECT_EQ(shell.Infos(),
                      QStringList{c.accion == Regenerar ? QStringLiteral("Generación de recibos cancelada.")
                                                        : QStringLiteral("Recálculo de recibos cancelado.")});
            EXPECT_FALSE(shell.ProgressCalls()
                             .join(QChar('\n'))
                             .contains(QStringLiteral("Se completo el recibo de Empleado ") + cuarenta.mid(1)))
                << "stopped on that slip";
        } else {
            ASSERT_EQ(shell.Errors().size(), 1);
            // The lines of the box are separated by carriage returns: first the heading, then the
            // details checked below.
            const QStringList box = shell.Errors()[0].split(QChar('\r'));
            EXPECT_EQ(box[0], QStringLiteral("No se modificó ningún recibo."));
            // A script failure belongs to an employee and a concept, so its box has four lines. A
            // refused save names neither and has two.
            if (c.falla == DivisionPorCero) {
                ASSERT_EQ(box.size(), 4);
                EXPECT_EQ(box[1],
                          QStringLiteral("Empleado: ") + legajo + QStringLiteral(" - Empleado ") + cuarenta.mid(1));
                EXPECT_EQ(box[2], QStringLiteral("Concepto: 20 - Concepto DIV"));
                EXPECT_TRUE(box[3].endsWith(QStringLiteral("División por cero"))) << box[3].toStdString();
                // the slips before it were computed, those after it not
                const QString progress = shell.ProgressCalls().join(QChar('\n'));
                EXPECT_TRUE(progress.contains(QStringLiteral("Empleado ") + cuarenta.mid(1)));
                // The 39 slips before the failing one were completed in memory, which shows that
                // the action had real changes to undo.
                EXPECT_EQ(progress.count(QStringLiteral("Se completo el recibo de ")), 39);
            } else {
                ASSERT_EQ(box.size(), 2) << shell.Errors()[0].toStdString();
                EXPECT_FALSE(box[1].isEmpty()) << "the data layer's message";
            }
        }
        // The next round may insert V40 again, and a value left behind would make it fail for the
        // wrong reason.
        db.Exec(QStringLiteral("DELETE FROM EMPLEADOS_VARIABLES"));
    }
}

// After a failure a slip whose lines are as stored gets them again from the database;
// what was typed and not saved yet (on a line, on the slip) stays as typed.
TEST_F(CienRecibosTest, AFailureInAWindowKeepsWhatWasTypedAndReadsTheStoredLinesAgain) {
    const QString cuarenta = Cuadragesimo();
    const QStringList stored = FourTables();
    // Stays in place for both rounds, so each action fails on its 40th slip after the slips with
    // typed data were already computed.
    InsertValorEmpleado(db, QStringLiteral("V40"), cuarenta, QStringLiteral("V1"), 0);
    // The index starts at 0, so the slip numbers in the comments below are one higher than the
    // indexes.
    auto slipAt = [](TLiquidacion& run, int i) { return static_cast<TReciboSueldo*>(run.GetRecibos()->GetItem(i)); };
    for (TAccion accion : {Recalcular, Parcial}) {
        SCOPED_TRACE(Nombre(accion));
        shell.Clear();
        auto run = LoadRun(QStringLiteral("RUN"));
        run->WindowMode = wmEdit;
        // slip 5: a line typed; slip 6: the slip's note typed; slip 7: lines read, untouched;
        // the others' lines never read
        auto* linea = static_cast<TReciboSueldoDetalle*>(slipAt(*run, 4)->GetDetalle()->GetItem(1));
        linea->GetImporte()->SetAsFloat(777);
        static_cast<TBasicProperty*>(slipAt(*run, 5)->PropertyByName(QStringLiteral("OBSERVACIONES")))
            ->SetAsString(QStringLiteral("tipeado"));
        // GetCount is called for its effect: it reads the lines, so this slip has them in memory
        // without any change.
        slipAt(*run, 6)->GetDetalle()->GetCount();
        ASSERT_TRUE(slipAt(*run, 4)->IsModified());
        ASSERT_TRUE(slipAt(*run, 5)->IsModified());
        QStringList shown;
        for (int i : {4, 5, 6}) {
            slipAt(*run, i)->GetDeducciones()->GetCount();  // the action reads them
            shown << InMemory(*slipAt(*run, i));
        }

        Ejecutar(accion, *run);
        ASSERT_EQ(shell.Errors().size(), 1);
        EXPECT_EQ(FourTables(), stored);

        QStringList after;
        for (int i : {4, 5, 6}) after << InMemory(*slipAt(*run, i));
        // Covers the typed values and also slip 7, whose lines have to come out of the database
        // just as they were shown before.
        EXPECT_EQ(after, shown);
        // The line is looked up again, so the check is on what the list holds after the action and
        // not on the earlier pointer.
        auto* typed = static_cast<TReciboSueldoDetalle*>(slipAt(*run, 4)->GetDetalle()->GetItem(1));
        EXPECT_EQ(typed->GetImporte()->GetAsFloat(), 777);
        EXPECT_TRUE(slipAt(*run, 4)->IsModified());
        EXPECT_TRUE(slipAt(*run, 5)->IsModified());
        // slips computed before the failure (whose lines were read by the action) and the
        // failing one: as a fresh read of the run gives them, and not changed
        auto fresh = LoadRun(QStringLiteral("RUN"));
        // Indexes 0, 20 and 38 were computed before the failure, 39 is the slip that failed, and 6
        // is the one whose lines had been read beforehand.
        for (int i : {0, 6, 20, 38, 39}) {
            SCOPED_TRACE(i);
            // Both runs read their lists first, so the comparison is between contents and not
            // between a read and an unread list.
            for (TLiquidacion* r : {run.get(), fresh.get()}) {
                slipAt(*r, i)->GetDetalle()->GetCount();
                slipAt(*r, i)->GetDeducciones()->GetCount();
            }
            EXPECT_EQ(InMemory(*slipAt(*run, i)), InMemory(*slipAt(*fresh, i)));
            EXPECT_FALSE(slipAt(*run, i)->IsModified());
        }
    }
    db.Exec(QStringLiteral("DELETE FROM EMPLEADOS_VARIABLES"));
}

TEST_F(CienRecibosTest, InAnEditWindowNothingIsSavedAndRecalculatingTwiceStoresTheSameAmounts) {
    const QStringList stored = FourTables();
    {
        auto run = LoadRun(QStringLiteral("RUN"));
        run->WindowMode = wmEdit;
        TCaRecibosRecalcular().Execute(run.get());
        ASSERT_EQ(shell.Errors(), QStringList());
        EXPECT_EQ(FourTables(), stored) << "the window saves";
        // The new figures exist only in memory. The basics are now 1500 + i for i from 1 to 100,
        // and the sum of i is 5050, so the total is 100 x 1501.56 + 5050 = 155206.
        EXPECT_TRUE(run->IsModified());
        // 100 / 4^3 = 1,5625 posted to the cent on every slip
        EXPECT_EQ(Cents(run->GetTotalHaberes()->GetAsFloat()), Cents(100 * (1500 + 1.56) + 5050));
    }
    // outside a window: saved at once; a second recalculation stores the same amounts
    auto first = LoadRun(QStringLiteral("RUN"));
    TCaRecibosRecalcular().Execute(first.get());
    ASSERT_EQ(shell.Errors(), QStringList());
    const QStringList once = FourTables();
    // Without this the comparison of two recalculations would also pass if neither had stored
    // anything.
    EXPECT_NE(once, stored);
    auto second = LoadRun(QStringLiteral("RUN"));
    TCaRecibosRecalcular().Execute(second.get());
    QStringList twice = FourTables();
    // only the record of the last change differs
    auto amounts = [](QStringList rows) {
        // A timestamp is written as date, space, time, and AllRows joins columns with spaces too.
        // The optional second part of the pattern therefore takes the time along with the date.
        for (QString& r : rows) r.remove(QRegularExpression(QStringLiteral(" ULTIMO_CAMBIO_[A-Z]+=[^ ]*( [0-9:]+)?")));
        return rows;
    };
    EXPECT_EQ(amounts(twice), amounts(once));
    // and the same as a fresh generation of the same data (every script sets both values)
    auto regenerated = LoadRun(QStringLiteral("RUN"));
    // Generating replaces the slips, and the old ones stay in the table in state 'D', so the sum
    // below has to count active slips only.
    TCaRecibosGenerar().Execute(regenerated.get());
    ASSERT_TRUE(regenerated->SaveObject());
    EXPECT_EQ(Cents(Value(QStringLiteral("SELECT SUM(A_PERCIBIR) FROM LIQ_RECIBOS WHERE ESTADO = 'A'"))),
              Cents(Value(QStringLiteral("SELECT TOTAL_A_PERCIBIR FROM LIQUIDACIONES"))));
    EXPECT_EQ(Cents(Value(QStringLiteral("SELECT TOTAL_A_PERCIBIR FROM LIQUIDACIONES"))),
              Cents(first->GetTotalAPercibir()->GetAsFloat()));
}

// ------------------------------------------------------------------ soft deletion

// A statement's kind, for the writes and the reads of one row: its verb and table, the
// existence test and the read by key apart; empty for other reads.
QString KindOf(const QString& sql) {
    // simplified() makes every gap a single space, so the words sit at fixed places: the table is
    // the third word of an INSERT and the second of an UPDATE. value() gives an empty string when
    // a statement is too short.
    const QStringList words = sql.simplified().split(QChar(' '));
    const QString verb = words.value(0).toUpper();
    if (verb == QLatin1String("INSERT")) return QStringLiteral("INSERT ") + words.value(2);
    if (verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE")) return verb + QChar(' ') + words.value(1);
    if (verb != QLatin1String("SELECT")) return QString();
    const QString table = words.value(words.indexOf(QStringLiteral("FROM")) + 1);
    if (words.value(1) == QLatin1String("FIRST")) return QStringLiteral("SELECT FIRST ") + table;
    // Looked for in the statement as sent, not in its simplified form. Other reads, such as that
    // of all lines of a slip, fall through to the empty kind and are not counted.
    if (sql.contains(QLatin1String(" WHERE UUID = "))) return QStringLiteral("SELECT BY KEY ") + table;
    return QString();
}

// What each way of replacing stored slips or lines sends to the database when saved: every
// stored slip, line and deduction line it replaces marked 'D' and stamped once, by a few
// statements for many rows, none read again or asked for first; a row already 'D' keeps
// its stamp; no row removed.
TEST_F(CienRecibosTest, ReplacedSlipsAndLinesAreMarkedOnceBySetStatements) {
    // The cases run in the given order on the same database, and each works on the slips the
    // previous one left active.
    struct TCase {
        const char* name;
        std::function<void()> act;  // acts and saves
        // the writes and reads by key of the run's four tables, by kind
        std::map<QString, int> kinds;
        bool slipsReplaced;  // else only their lines
        int slips;           // the slips whose rows or lines it replaces (the 40th when 1)
    };
    auto load = [&] { return LoadRun(QStringLiteral("RUN")); };
    // ASSERT inside this lambda ends only the lambda, not the test, so a failed save also shows in
    // the counts checked after it.
    auto save = [&](TLiquidacion& run) { ASSERT_TRUE(run.SaveObject()) << db.Manager().LastError().toStdString(); };
    const std::vector<TCase> cases = {
        {"Generar Recibos on the stored run",
         [&] {
             // The old slips go with their lines: five statements per table mark a hundred slips,
             // and the new slips, lines and deduction lines are inserted one by one.
             auto run = load();
             TCaRecibosGenerar().Execute(run.get());
             save(*run);
         },
         {{"UPDATE LIQ_RECIBOS_DETALLE", 5},
          {"UPDATE LIQ_RECIBOS_DEDUCCIONES", 5},
          {"UPDATE LIQ_RECIBOS", 5},
          {"INSERT LIQ_RECIBOS", 100},
          {"INSERT LIQ_RECIBOS_DETALLE", 400},
          {"INSERT LIQ_RECIBOS_DEDUCCIONES", 100},
          {"SELECT BY KEY LIQUIDACIONES", 1},
          {"SELECT FIRST LIQUIDACIONES", 1},
          {"UPDATE LIQUIDACIONES", 1}},
         true,
         100},
        {"Generar Recibos Indicados",
         [&] {
             // The case before has stored the amounts for the current salaries, so without another
             // raise the slips would come out equal. The action saves by itself here, and the
             // slips keep their rows: each is updated once and only its lines are replaced.
             db.Exec(QStringLiteral("UPDATE EMPLEADOS SET SUELDO_BASICO = SUELDO_BASICO + 100"));  // every slip changes
             TCaRecibosIndicadosGenerar().Execute(load().get());
         },
         {{"UPDATE LIQ_RECIBOS_DETALLE", 100},
          {"UPDATE LIQ_RECIBOS_DEDUCCIONES", 100},
          {"SELECT FIRST LIQ_RECIBOS", 100},
          {"UPDATE LIQ_RECIBOS", 100},
          {"INSERT LIQ_RECIBOS_DETALLE", 400},
          {"INSERT LIQ_RECIBOS_DEDUCCIONES", 100},
          {"SELECT BY KEY LIQUIDACIONES", 1},
          {"SELECT FIRST LIQUIDACIONES", 1},
          {"UPDATE LIQUIDACIONES", 1}},
         false,
         100},
        {"one slip removed in the run's window",
         [&] {
             auto run = load();
             // Removing the slip from the list writes nothing until the run is saved. The run's
             // own row is then looked up but not updated.
             run->GetRecibos()->Delete(39);
             save(*run);
         },
         {{"UPDATE LIQ_RECIBOS_DETALLE", 1},
          {"UPDATE LIQ_RECIBOS_DEDUCCIONES", 1},
          {"UPDATE LIQ_RECIBOS", 1},
          {"SELECT BY KEY LIQUIDACIONES", 1},
          {"SELECT FIRST LIQUIDACIONES", 1}},
         true,
         1},
    };
    const QStringList tables = {QStringLiteral("LIQ_RECIBOS"), QStringLiteral("LIQ_RECIBOS_DETALLE"),
                                QStringLiteral("LIQ_RECIBOS_DEDUCCIONES")};
    // Adds up slips, lines and deduction lines that meet the condition; the run's own row is left
    // out.
    auto rows = [&](const QString& where) {
        qint64 n = 0;
        for (const QString& table : tables) n += db.Count(QStringLiteral("SELECT COUNT(*) FROM ") + table + where);
        return n;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // everything stored so far stamped by an earlier session; one active line already 'D'
        const QString slips =
            c.slips == 1 ? QStringLiteral("SELECT UUID FROM LIQ_RECIBOS WHERE PERSONAL = '%1' AND ESTADO = 'A'")
                               .arg(Cuadragesimo())
                         : QStringLiteral("SELECT UUID FROM LIQ_RECIBOS WHERE ESTADO = 'A'");
        // One line of a slip about to be replaced, chosen by its lowest UUID, is marked as deleted
        // beforehand to see whether the action stamps it a second time.
        const QString deleted =
            db.Scalar(QStringLiteral("SELECT MIN(UUID) FROM LIQ_RECIBOS_DETALLE WHERE ESTADO = 'A' AND RECIBO IN (%1)")
                          .arg(slips));
        db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS_DETALLE SET ESTADO = 'D' WHERE UUID = '%1'").arg(deleted));
        // With every row stamped 'ANTES', the current session on a row afterwards proves that the
        // action wrote it, and rows deleted by earlier cases are not counted again.
        for (const QString& table : tables)
            db.Exec(QStringLiteral("UPDATE %1 SET ULTIMO_CAMBIO_SESION = 'ANTES'").arg(table));
        // Counted after that one line was marked, so it is left out: 100 + 399 + 100 = 599 rows in
        // the first case, 399 + 100 = 499 in the second, 1 + 3 + 1 = 5 in the last.
        const qint64 replaced =
            (c.slipsReplaced ? db.Count(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(slips)) : 0) +
            db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE WHERE ESTADO = 'A' AND RECIBO IN (%1)")
                         .arg(slips)) +
            db.Count(
                QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DEDUCCIONES WHERE ESTADO = 'A' AND RECIBO IN (%1)")
                    .arg(slips));
        const qint64 before = rows(QString());

        // Has to come right before the action, or the statements that prepared the case would be
        // counted too.
        db.ForgetStatements();
        c.act();
        ASSERT_EQ(shell.Errors(), QStringList());
        std::map<QString, int> kinds;
        for (const auto& statement : db.Statements()) {
            const QString kind = KindOf(statement.sql);
            // The space before LIQ makes the table name start with it, as those of the four tables
            // do. Empty kinds and statements on other tables, such as the salary raise, drop out.
            if (kind.contains(QLatin1String(" LIQ"))) ++kinds[kind];
        }
        EXPECT_EQ(kinds, c.kinds);

        const QString session = db.Manager().SessionUuid;
        EXPECT_EQ(rows(QStringLiteral(" WHERE ESTADO = 'D' AND ULTIMO_CAMBIO_SESION = '%1'").arg(session)), replaced)
            << "each row replaced marked by this session";
        EXPECT_EQ(
            db.Scalar(
                QStringLiteral("SELECT ULTIMO_CAMBIO_SESION FROM LIQ_RECIBOS_DETALLE WHERE UUID = '%1'").arg(deleted)),
            QStringLiteral("ANTES"))
            << "a row already 'D' is not written again";
        // 600 new rows when the slips are replaced, 500 when only their lines are, and none when a
        // slip is just removed.
        const qint64 inserted = c.slips == 1 ? 0 : (c.slipsReplaced ? 100 : 0) + 400 + 100;
        EXPECT_EQ(rows(QString()), before + inserted) << "no row removed";
        // A slip has six active rows: itself, four lines and one deduction line. A hundred slips
        // make 600, and 594 remain after one is removed.
        EXPECT_EQ(rows(QStringLiteral(" WHERE ESTADO = 'A'")), c.slips == 1 ? 99 * 6 : 600);
        shell.Clear();
    }
    // Covers the three cases together: a statement that failed and was passed over in silence
    // would show here.
    EXPECT_EQ(db.Manager().FailureCount(), 0) << db.Manager().LastError().toStdString();
}

}  // namespace
