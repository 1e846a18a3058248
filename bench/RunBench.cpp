// A payroll run of 200 slips (30 lines and 2 deduction lines each) saved by one save of
// the run, against the same rows saved as standalone objects with their link columns set
// by hand, one save each, in one transaction; and the run read back through its lists,
// against three prepared SELECTs of the same rows.
#include "PersistenceBench.h"

#include <malloc.h>
#include <sys/resource.h>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/PayrollCalculation.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReciboSueldoDeduccion.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"
#include "Payroll/Model/PayrollModel.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

// Each slip accounts for 1 + 30 + 2 = 33 rows. Both builders and the expected row count in main
// use these constants, so changing them keeps the three in step.
constexpr int kLines = 30;
constexpr int kDeductions = 2;

// Shared by BuildRun and BuildFlat so that both saves write the same values. The employee is
// linked by a made-up uuid text, with no employee object created here. The net amount adds up: for
// n = 0, 350000.25 + 12000 - 57750.04 = 304250.21.
void FillSlip(TReciboSueldo& slip, int n) {
    slip.GetPersonal()->SetLinkedUuid(QStringLiteral("EMPLEADO_%1").arg(n));
    slip.GetHaberes()->SetAsFloat(350000.25 + n);
    slip.GetDescuentos()->SetAsFloat(57750.04);
    slip.GetAsignaciones()->SetAsFloat(12000);
    slip.GetAPercibir()->SetAsFloat(304250.21 + n);
    slip.GetSueldo()->SetAsFloat(350000.25 + n);
    slip.GetHorasNormales()->SetAsInteger(160);
}

// Amounts grow with k, from 1000.5 for the first line to 30015 for the thirtieth. The owning slip
// is not set here, because the two builders attach the line in different ways.
void FillLine(TReciboSueldoDetalle& line, int k) {
    line.GetConcepto()->SetLinkedUuid(QStringLiteral("CONCEPTO_%1").arg(k));
    line.GetCantidad()->SetAsFloat(1);
    line.GetImporte()->SetAsFloat(1000.5 * (k + 1));
    line.GetHaberes()->SetAsFloat(1000.5 * (k + 1));
    line.GetSueldo()->SetAsFloat(1000.5 * (k + 1));
    line.GetBase1()->SetAsFloat(1000.5 * (k + 1));
}

void FillDeduction(TReciboSueldoDeduccion& d, int k) {
    d.GetDeduccion()->SetLinkedUuid(QStringLiteral("DEDUCCION_%1").arg(k));
    d.GetImporte()->SetAsFloat(2500.75);
}

// Builds the run as one object tree: slips are added to the run's list, and lines and deductions
// to each slip's lists. No link column is set here, unlike in BuildFlat. The caller owns the run;
// the pointers from AddNew are only borrowed to fill the new objects.
std::unique_ptr<TLiquidacion> BuildRun(int slips) {
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    run->InitNewObject();
    run->GetEmpresa()->SetLinkedUuid(QStringLiteral("EMPRESA_DE_MEDICION"));
    run->GetDescripcion()->SetAsString(QStringLiteral("Medición"));
    for (int n = 0; n < slips; ++n) {
        auto* slip = static_cast<TReciboSueldo*>(run->GetRecibos()->AddNew());
        slip->InitNewObject();
        FillSlip(*slip, n);
        for (int k = 0; k < kLines; ++k) {
            auto* line = static_cast<TReciboSueldoDetalle*>(slip->GetDetalle()->AddNew());
            line->InitNewObject();
            FillLine(*line, k);
        }
        for (int k = 0; k < kDeductions; ++k) {
            auto* d = static_cast<TReciboSueldoDeduccion*>(slip->GetDeducciones()->AddNew());
            d->InitNewObject();
            FillDeduction(*d, k);
        }
    }
    return run;
}

// The same rows as standalone objects, each link column set by hand.
std::vector<TSystemObjectPtr> BuildFlat(int slips) {
    std::vector<TSystemObjectPtr> rows;
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    run->InitNewObject();
    run->GetEmpresa()->SetLinkedUuid(QStringLiteral("EMPRESA_DE_MEDICION"));
    run->GetDescripcion()->SetAsString(QStringLiteral("Medición"));
    // The uuid is copied before the move below, which leaves the local pointer empty. It is read
    // after InitNewObject and then links every slip to this run.
    const QString runUuid = run->Uuid;
    rows.push_back(std::move(run));
    for (int n = 0; n < slips; ++n) {
        auto slip = SystemObjectFactory().Create<TReciboSueldo>();
        slip->InitNewObject();
        FillSlip(*slip, n);
        slip->GetLiquidacion()->SetLinkedUuid(runUuid);
        const QString slipUuid = slip->Uuid;
        // Parents go into the vector before their children: the run, then each slip followed by
        // its own lines and deductions. The save loop in main follows this order.
        rows.push_back(std::move(slip));
        for (int k = 0; k < kLines; ++k) {
            auto line = SystemObjectFactory().Create<TReciboSueldoDetalle>();
            line->InitNewObject();
            FillLine(*line, k);
            line->GetRecibo()->SetLinkedUuid(slipUuid);
            rows.push_back(std::move(line));
        }
        for (int k = 0; k < kDeductions; ++k) {
            auto d = SystemObjectFactory().Create<TReciboSueldoDeduccion>();
            d->InitNewObject();
            FillDeduction(*d, k);
            d->GetRecibo()->SetLinkedUuid(slipUuid);
            rows.push_back(std::move(d));
        }
    }
    return rows;
}

// What a stretch of the run cost besides its time: fresh pages touched (each one a fault,
// costly on a virtual machine) and heap kept.
// (The processor time too: on a busy machine it varies less than the elapsed time.)
struct TCost {
    // Between Start and Stop these fields hold the starting readings; after Stop they hold the
    // differences. Read them only after Stop, and call Start again before measuring another
    // stretch.
    long faults = 0;
    double heap = 0;
    double cpuMs = 0;
    void Start() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        faults = usage.ru_minflt;
        cpuMs = ProcessCpuMs();
        // Counts the bytes malloc has handed out and not got back, so memory freed before Stop
        // does not show in the result. It is kept as a double because the difference can be
        // negative.
        heap = static_cast<double>(mallinfo2().uordblks);
    }
    void Stop() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        faults = usage.ru_minflt - faults;
        cpuMs = ProcessCpuMs() - cpuMs;
        heap = static_cast<double>(mallinfo2().uordblks) - heap;
    }
};

// Returns the milliseconds taken by the body and the commit together. The body receives the
// acquired data object and reports success as a bool.
template <class F>
double InTransaction(TSystemDataManager& m, F body) {
    TSystemData* d = m.AcquireData(0);
    d->StartTransaction();
    QElapsedTimer timer;
    // Starting the clock here leaves acquiring the data object and opening the transaction out of
    // the figure.
    timer.start();
    // When the body returns false, Commit is not called. The program then ends with exit code 1,
    // so no time is reported for a failed save.
    const bool ok = body(d) && d->Commit();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    m.ReleaseData(d);
    if (!ok) {
        std::fprintf(stderr, "falló el guardado\n");
        std::exit(1);
    }
    return ms;
}

// Prepared SELECTs of the run's slips, their lines and their deduction lines.
double RawSelect(TSystemDataManager& m, const QString& runUuid, size_t expected, TCost& cost) {
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    std::vector<std::unique_ptr<TFbStatement>> selects;
    // The order matters, since the code below picks statements by index: 0 is the run, 1 its
    // slips, 2 and 3 the lines and deductions of one slip. All are prepared before the clock
    // starts, so preparing is not timed.
    for (const char* sql : {"SELECT * FROM LIQUIDACIONES WHERE UUID = ?",
                            "SELECT * FROM LIQ_RECIBOS WHERE LIQUIDACION = ? AND ESTADO<>'D'",
                            "SELECT * FROM LIQ_RECIBOS_DETALLE WHERE RECIBO = ? AND ESTADO<>'D'",
                            "SELECT * FROM LIQ_RECIBOS_DEDUCCIONES WHERE RECIBO = ? AND ESTADO<>'D'"}) {
        selects.push_back(std::make_unique<TFbStatement>(*m.Attachment()));
        selects.back()->Prepare(tx, QString::fromLatin1(sql));
    }
    std::vector<TFbRow> run, slips, rows;
    size_t total = 0;
    cost.Start();
    QElapsedTimer timer;
    timer.start();
    selects[0]->Execute(tx, {TFbValue::FromText(runUuid)}, &run);
    selects[1]->Execute(tx, {TFbValue::FromText(runUuid)}, &slips);
    total = run.size() + slips.size();
    for (const TFbRow& slip : slips) {
        const TFbValue key = slip.front();  // UUID is the first column
        // Runs both child queries for each slip, so 200 slips need 400 executions besides the two
        // above.
        for (int s = 2; s < 4; ++s) {
            // Emptied before each query so that rows.size() counts the rows of that query alone.
            rows.clear();
            selects[s]->Execute(tx, {key}, &rows);
            total += rows.size();
        }
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    cost.Stop();
    tx.Rollback();
    // A different count would mean the two ways of reading did not cover the same rows, and the
    // ratio would mean nothing. The expected figure is the same one the load through the lists is
    // checked against.
    if (total != expected) {
        std::fprintf(stderr, "lectura directa: %zu filas de %zu\n", total, expected);
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int slips = IsSmoke(argc, argv) ? 20 : 200;
    TBenchDatabase db;
    // Every class used below is registered before the structure check and before the builders ask
    // the factory for objects.
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TTareasDePermisos>();
    RegisterPayrollModelClasses();
    RegisterPayrollCalculationClasses();
    SystemObjectFactory().Version = 8;
    SystemModuleManager().CheckDatabaseStructure(false);
    // One run row plus 33 for each slip: 6601 rows for 200 slips, 661 in the smoke run.
    const size_t rowsPerRun = 1 + static_cast<size_t>(slips) * (1 + kLines + kDeductions);

    // Both sets of objects are built before any clock starts, so the save figures leave out
    // creating and filling them.
    std::vector<TSystemObjectPtr> flatRows = BuildFlat(slips);
    auto run = BuildRun(slips);
    // the same execution: flat rows first, then the run
    const double flat = InTransaction(*db.manager, [&](TSystemData* d) {
        // One SaveObject call for each row, stopping at the first failure, which InTransaction
        // turns into an exit.
        for (auto& o : flatRows)
            if (!o->SaveObject(d)) return false;
        return true;
    });
    // A single call has to write the whole tree. The row counts checked after reading back show
    // whether the slips and their lists were saved too.
    const double save = InTransaction(*db.manager, [&](TSystemData* d) { return run->SaveObject(d); });

    TCost rawCost, loadCost;
    const double rawSelect = RawSelect(*db.manager, run->Uuid, rowsPerRun, rawCost);
    double load = 0, slipsRead = 0;  // the run and its slips, before the slips' own lists
    {
        loadCost.Start();
        TSystemData* d = db.manager->AcquireData(0);
        d->StartTransaction();
        QElapsedTimer timer;
        timer.start();
        // Loads into a new object, so the counts come from what was read and not from the run
        // still in memory.
        auto back = SystemObjectFactory().Create<TLiquidacion>();
        if (!back->LoadObject(run->Uuid, d)) return 1;
        size_t rows = 1 + static_cast<size_t>(back->GetRecibos()->GetCount());
        slipsRead = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Asks each slip for both of its lists; the time spent here is what separates the full
        // load from the slips-only figure.
        for (int n = 0; n < back->GetRecibos()->GetCount(); ++n) {
            auto* slip = static_cast<TReciboSueldo*>(back->GetRecibos()->GetItem(n));
            rows += static_cast<size_t>(slip->GetDetalle()->GetCount() + slip->GetDeducciones()->GetCount());
        }
        load = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Stopped while the loaded run is still alive, so the heap figure is what its objects hold
        // on to.
        loadCost.Stop();
        d->Rollback();
        db.manager->ReleaseData(d);
        // Checked after the measurements are taken, so the comparison adds nothing to them.
        if (rows != rowsPerRun) {
            std::fprintf(stderr, "lectura de la liquidación: %zu filas de %zu\n", rows, rowsPerRun);
            return 1;
        }
    }

    Print("slips", slips);
    Print("rows per run", static_cast<double>(rowsPerRun));
    Print("run save ms", save);
    Print("flat save ms", flat);
    Print("run load ms", load);
    Print("run and slips read ms", slipsRead);
    // The full load less the part already spent when the slips had been counted.
    Print("slip lists read ms", load - slipsRead);
    Print("raw select ms", rawSelect);
    Print("run load cpu ms", loadCost.cpuMs);
    Print("raw select cpu ms", rawCost.cpuMs);
    Print("run load page faults", static_cast<double>(loadCost.faults));
    Print("raw select page faults", static_cast<double>(rawCost.faults));
    Print("run load heap bytes kept per row", loadCost.heap / static_cast<double>(rowsPerRun));
    // Above 1 means that saving the run as a tree took longer than saving the same rows one by
    // one.
    Print("run save vs flat save ratio", save / flat);
    Print("run load vs raw select ratio", load / rawSelect);
    return 0;
}
