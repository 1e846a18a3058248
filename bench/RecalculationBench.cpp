// "Recalcular Recibos" against "Generar Recibos" on a stored run of 2,000 employees with
// 30 concepts each (ten-line scripts reading hours, a variable and an earlier concept),
// generated and saved once; then, in one execution, each action on the run loaded
// afresh as in an edit window (nothing saved), the partial recalculation too. Also the
// database's own floor of what a recalculation must read: the run's stored slips, lines
// and deduction lines fetched by three prepared SELECTs, each row converted and dropped,
// no object made; the same rows read as objects are measured against it.
// Rounds take turns (--rounds=N, 5 by default) and the least time of each figure is
// printed: on a shared machine the least is the one that waited for nothing else.
#include <QElapsedTimer>
#include <algorithm>

#include "PayrollBench.h"

#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/CaRecibosIndicados.h"
#include "Payroll/Calculation/CalculoRecibo.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr int kConceptos = 30;

// Concept k (1-based): remunerative but for a few deductions, a contribution and the
// income tax at the end.
QString Tipo(int k) {
    if (k == kConceptos) return QStringLiteral("G");
    if (k >= 24 && k <= 27) return QStringLiteral("D");
    if (k == 28 || k == 29) return QStringLiteral("C");
    return QStringLiteral("R");
}

QString Script(int k) {
    const QString previo = k > 1 ? QStringLiteral("C%1_IMPORTE").arg(k - 1, 2, 10, QChar('0')) : QStringLiteral("0");
    if (k == kConceptos) return QStringLiteral("begin\r\n  CANTIDAD := 1;\r\n  IMPORTE := GANANCIAS;\r\nend;");
    if (Tipo(k) != QLatin1String("R"))  // a percentage of the base
        return QStringLiteral(
                   "begin\r\n"
                   "  CANTIDAD := 1;\r\n"
                   "  IMPORTE := BASICO / 1000000;\r\n"
                   "  if HORAS_NORMALES > 100 then\r\n"
                   "    IMPORTE := IMPORTE + HORAS_NORMALES / 1000;\r\n"
                   "  IMPORTE := IMPORTE + FACTOR / 10;\r\n"
                   "  IMPORTE := IMPORTE + %1 * 0.00001;\r\n"
                   "  if IMPORTE > 20 then\r\n"
                   "    IMPORTE := 20;\r\n"
                   "end;")
            .arg(previo);
    return QStringLiteral(
               "begin\r\n"
               "  CANTIDAD := 1;\r\n"
               "  IMPORTE := BASICO * %1 / 1000;\r\n"
               "  if HORAS_NORMALES > 100 then\r\n"
               "    IMPORTE := IMPORTE + HORAS_NORMALES * 2;\r\n"
               "  IMPORTE := IMPORTE + FACTOR;\r\n"
               "  IMPORTE := IMPORTE + %2 * 0.01;\r\n"
               "  if IMPORTE < 0 then\r\n"
               "    IMPORTE := 0;\r\n"
               "end;")
        .arg(10 + k)
        .arg(previo);
}

void InsertCompany(TSystemDataManager& m, int employees) {
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    auto exec = [&](const QString& sql, const std::vector<std::vector<TFbValue>>& rows) { ExecRows(m, tx, sql, rows); };
    auto text = [](const QString& t) { return TFbValue::FromText(t); };
    auto number = [](double d) { return TFbValue::FromDouble(d); };
    auto integer = [](qint64 i) { return TFbValue::FromInteger(i); };
    exec(QStringLiteral("INSERT INTO EMPRESAS (UUID, NOMBRE, ESTADO) VALUES ('EMP', 'Empresa', 'A')"), {{}});
    exec(QStringLiteral("INSERT INTO CONCEPTOS_F931 (UUID, CODIGO, ESTADO) VALUES ('F1', '1', 'A')"), {{}});
    std::vector<std::vector<TFbValue>> conceptos;
    for (int k = 1; k <= kConceptos; ++k) {
        const QString tipo = Tipo(k);
        const bool remunerativo = tipo == QLatin1String("R");
        conceptos.push_back(
            {text(QStringLiteral("C%1").arg(k, 2, 10, QChar('0'))), text(QString::number(k * 10)),
             text(QStringLiteral("C%1").arg(k, 2, 10, QChar('0'))), text(QStringLiteral("Concepto %1").arg(k)),
             text(tipo), TFbValue::FromBlobText(Script(k)), integer(k),
             text(remunerativo || tipo == QLatin1String("D") ? QStringLiteral("T") : QStringLiteral("F")),
             text(tipo == QLatin1String("G") ? QStringLiteral("F") : QStringLiteral("T"))});
    }
    exec(QStringLiteral(
             "INSERT INTO CONCEPTOS (UUID, CODIGO, ID, DESCRIPCION, TIPO, CALCULO, ORDEN_EJECUCION, INCLUIR_EN, "
             "CODIGO_F931, ESTADO, BASE1, GANANCIAS) VALUES (?, ?, ?, ?, ?, ?, ?, 'T', 'F1', 'A', ?, ?)"),
         conceptos);
    exec(QStringLiteral(
             "INSERT INTO CONCEPTOS_VARIABLES (UUID, NOMBRE, VALOR, ESTADO) VALUES ('V1', 'FACTOR', 12.5, 'A')"),
         {{}});
    exec(QStringLiteral("INSERT INTO DEDUCCIONES (UUID, CODIGO, DESCRIPCION, ESTADO, TIPO, TIPO_IMPORTE, IMPORTE, "
                        "APLICA_TOPE, IMPORTE_TOPE, PORCENTAJE_TOPE) VALUES ('D1', '01', 'Deduccion', 'A', 'G', 'M', "
                        "10000, 'F', 0, 0)"),
         {{}});
    exec(QStringLiteral(
             "INSERT INTO GANANCIAS (UUID, PERIODO_ANO, DESCRIPCION, ESTADO) VALUES ('G25', 2025, 'Escala', 'A')"),
         {{}});
    exec(QStringLiteral("INSERT INTO GANANCIAS_ESCALA (UUID, GANANCIAS, DE_MAS_DE, HASTA, FIJO, PORCENTAJE, "
                        "SOBRE_EXCEDENTE, ESTADO) VALUES (?, 'G25', ?, ?, ?, ?, ?, 'A')"),
         {{text(QStringLiteral("T1")), number(-100000000), number(2000000), number(0), number(5), number(0)},
          {text(QStringLiteral("T2")), number(2000000), number(9999999999.0), number(100000), number(15),
           number(2000000)}});
    std::vector<std::vector<TFbValue>> emp, asign, ded, asis;
    for (int e = 0; e < employees; ++e) {
        const QString uuid = QStringLiteral("E%1").arg(e, 5, 10, QChar('0'));
        emp.push_back(
            {text(uuid), text(QString::number(e + 1)), text(QStringLiteral("Empleado %1").arg(e)), number(800000 + e)});
        for (int k = 1; k <= kConceptos; ++k)
            asign.push_back({text(uuid + QStringLiteral("C%1").arg(k)), text(uuid),
                             text(QStringLiteral("C%1").arg(k, 2, 10, QChar('0')))});
        ded.push_back({text(uuid), text(QStringLiteral("D1"))});
        asis.push_back({text(uuid + QStringLiteral("A")), integer(e + 1), integer(90 + e % 40), integer(100 + e % 40)});
    }
    exec(QStringLiteral(
             "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, TIPO_HORARIO, SUELDO_BASICO, FECHA_INGRESO, EMPRESA, "
             "ESTADO, ACTIVO) VALUES (?, ?, ?, 'H', ?, '2015-01-01', 'EMP', 'A', 'T')"),
         emp);
    exec(QStringLiteral("INSERT INTO EMPLEADOS_CONCEPTOS (UUID, PERSONAL, CONCEPTO, ESTADO) VALUES (?, ?, ?, 'A')"),
         asign);
    exec(QStringLiteral("INSERT INTO EMPLEADOS_DEDUCCIONES (PERSONAL, DEDUCCION, ESTADO) VALUES (?, ?, 'A')"), ded);
    exec(QStringLiteral("INSERT INTO ASISTENCIA_PERSONAL (UUID, NUMERO_LIQUIDACION, LEGAJO, HORAS_NORMALES, "
                        "HORAS_TOTALES, ESTADO) VALUES (?, 1, ?, ?, ?, 'A')"),
         asis);
    exec(QStringLiteral(
             "INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, "
             "PERIODO_MES, PERIODO_ANO, ESTADO, TIPO_EMPLEADOS) VALUES ('RUN', 1, '2025-03-31', 'M', 'Marzo', "
             "'EMP', 3, 2025, 'A', 'T')"),
         {{}});
    tx.Commit();
}

std::unique_ptr<TLiquidacion> RunInEditWindow() {
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    if (!run->LoadObject(QStringLiteral("RUN"))) return nullptr;
    run->WindowMode = wmEdit;
    return run;
}

// Milliseconds of fetching the run's stored slips, lines and deduction lines, one
// prepared SELECT each; every row is converted and dropped (holding 60,000 rows of 45
// columns would time the allocator instead). Ends the bench when rows are missing.
double RawRead(TSystemDataManager& m, qint64 expectedSlips, qint64 expectedLines) {
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    std::vector<std::unique_ptr<TFbStatement>> selects;
    for (const char* table : {"LIQ_RECIBOS_DETALLE", "LIQ_RECIBOS_DEDUCCIONES"}) {
        selects.push_back(std::make_unique<TFbStatement>(*m.Attachment()));
        selects.back()->Prepare(tx, QStringLiteral("SELECT D.* FROM LIQ_RECIBOS R JOIN %1 D ON D.RECIBO = R.UUID "
                                                   "WHERE R.LIQUIDACION = ? AND R.ESTADO<>'D' AND D.ESTADO<>'D'")
                                        .arg(QLatin1String(table)));
    }
    selects.push_back(std::make_unique<TFbStatement>(*m.Attachment()));
    selects.back()->Prepare(tx, QStringLiteral("SELECT * FROM LIQ_RECIBOS WHERE LIQUIDACION = ? AND ESTADO<>'D'"));
    const std::vector<TFbValue> key{TFbValue::FromText(QStringLiteral("RUN"))};
    qint64 counts[3] = {0, 0, 0};
    QElapsedTimer timer;
    timer.start();
    for (int s = 0; s < 3; ++s) selects[s]->Execute(tx, key, [&counts, s](TFbRow&) { ++counts[s]; });
    const double ms = Ms(timer);
    tx.Rollback();
    if (counts[2] != expectedSlips || counts[0] < expectedLines) {
        std::fprintf(stderr, "lectura directa: %lld recibos, %lld líneas\n", static_cast<long long>(counts[2]),
                     static_cast<long long>(counts[0]));
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int employees = EmployeesArgument(argc, argv, 20, 2000);
    TBenchDatabase db;
    CreatePayrollStructure();
    InsertCompany(*db.manager, employees);

    auto fail = [](const TErrorCalculo& e) {
        std::fprintf(stderr, "%s\n", TextoErrorCalculo(kNingunReciboModificado, e).toUtf8().constData());
        return 1;
    };
    try {
        auto run = RunInEditWindow();
        if (!run) {
            std::fprintf(stderr, "no se leyó la liquidación\n");
            return 1;
        }
        TCaRecibosGenerar::Generar(*run, nullptr, [](const QString&, int) {});
        if (!run->SaveObject()) {
            std::fprintf(stderr, "falló el guardado: %s\n", db.manager->LastError().toUtf8().constData());
            return 1;
        }
    } catch (const TErrorCalculo& e) {
        return fail(e);
    }

    // Each round measures every figure once, in turn, so that a busy spell of the machine
    // slows one round rather than one figure; the least of each over the rounds is printed.
    const int rounds = IsSmoke(argc, argv) ? 1 : RoundsArgument(argc, argv, 5);
    constexpr double kNone = 1e300;
    double generation = kNone, recalculation = kNone, partial = kNone, lectura = kNone, raw = kNone;
    double neto = 0;
    QElapsedTimer timer;
    auto least = [&timer](double& best) { best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6); };
    for (int round = 0; round < rounds; ++round) {
        try {
            auto run = RunInEditWindow();
            timer.start();
            TCaRecibosGenerar::Generar(*run, nullptr, [](const QString&, int) {});
            least(generation);
            if (run->GetRecibos()->GetCount() != employees) {
                std::fprintf(stderr, "recibos: %d de %d\n", run->GetRecibos()->GetCount(), employees);
                return 1;
            }
            run = RunInEditWindow();
            timer.restart();
            TCaRecibosIndicados::Procesar(
                TAccionRecibos::Recalcular, *run, nullptr, [](const QString&, int) {}, nullptr);
            least(recalculation);
            neto = run->GetTotalAPercibir()->GetAsFloat();
            run = RunInEditWindow();
            timer.restart();
            TCaRecibosIndicados::Procesar(
                TAccionRecibos::RecalcularParcialmente, *run, nullptr, [](const QString&, int) {}, nullptr);
            least(partial);
        } catch (const TErrorCalculo& e) {
            return fail(e);
        }
        {
            // what reading the stored slips and their lines alone takes
            auto run = RunInEditWindow();
            timer.restart();
            TEmbededListProperty* recibos = run->GetRecibos();
            for (int i = 0; i < recibos->GetCount(); ++i) {
                auto* slip = static_cast<TReciboSueldo*>(recibos->GetItem(i));
                slip->GetDetalle()->GetCount();
                slip->GetDeducciones()->GetCount();
            }
            least(lectura);
        }
        raw = std::min(raw, RawRead(*db.manager, employees, static_cast<qint64>(employees) * (kConceptos - 1)));
    }
    if (neto <= 0) {
        std::fprintf(stderr, "neto %f\n", neto);
        return 1;
    }

    Print("employees", employees);
    Print("rounds", rounds);
    Print("lines", static_cast<double>(employees) * kConceptos);
    Print("generate ms", generation);
    Print("recalculate ms", recalculation);
    Print("partial recalculate ms", partial);
    Print("reading the stored slips and lines ms", lectura);
    Print("raw read of the stored slips and lines ms", raw);
    Print("recalculate vs generate ratio", recalculation / generation);
    Print("raw read vs generate ratio", raw / generation);
    // what a recalculation cannot do without: read what is stored and compute it again
    Print("run objects load vs raw read ratio", lectura / raw);
    Print("recalculate vs raw read plus generate ratio", recalculation / (raw + generation));
    Print("partial recalculate vs raw read plus generate ratio", partial / (raw + generation));
    return 0;
}
