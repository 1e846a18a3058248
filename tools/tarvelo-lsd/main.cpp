// tarvelo-lsd FILE NUMERO OUT [FORMA_PAGO]
// The LSD of a payroll run on the database FILE, opened as the program opens it (the
// file must exist; the structure check makes the tables): a new LSD run on the active payroll run numbered NUMERO, with
// FORMA_PAGO
// ('1' cash, '2' cheque, '3' credit to an account, the default), generated, saved and
// exported to OUT as from the list window. A run the export would refuse is not saved, and
// the run is saved only with its file: its save is committed once the file is whole on the
// disk, right before it takes its name.
// Progress reports are printed as percentage, tab, text; message boxes as their text.
// Exit codes: 0 done; 1 refused or failed (nothing saved, no file written); 2 no such
// database or payroll run.
#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/FileWriter.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Statutory/Lsd/CaExportacionLsd.h"
#include "Statutory/Lsd/CaRecibosLsd.h"
#include "Statutory/Lsd/LiquidacionLsd.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-lsd ARCHIVO NUMERO SALIDA [FORMA_PAGO]\n", message);
    return 1;
}

// A run whose save was committed but whose file did not take its name: its rows go again.
void UndoSave(const QString& uuid, const TConsoleDialogs& dialogs) {
    const QString key = SqlQuoted(uuid);
    bool undone = false;
    {
        TDataScope unit(nullptr);
        if (unit) {
            TSystemData& d = *unit;
            d.StartTransaction();
            const int n = d.DataSetCount();
            d.ExecDts(n, QStringLiteral("DELETE FROM LIQ_RECIBOS_DETALLE_LSD WHERE RECIBO_LSD IN (SELECT UUID FROM "
                                        "LIQ_RECIBOS_LSD WHERE LIQUIDACION_LSD = ") +
                             key + QChar(')'));
            undone = !d.Failed(n);
            d.ExecDts(n, QStringLiteral("DELETE FROM LIQ_RECIBOS_LSD WHERE LIQUIDACION_LSD = ") + key);
            undone = undone && !d.Failed(n);
            d.ExecDts(n, QStringLiteral("DELETE FROM LIQUIDACIONES_LSD WHERE UUID = ") + key);
            undone = undone && !d.Failed(n) && d.Commit();
            if (!undone) d.Rollback();
            d.CloseDataSet(n);
        }
    }
    dialogs.Print(undone ? QStringLiteral("No se guardó la liquidación LSD.")
                         : QStringLiteral("La liquidación LSD quedó guardada sin su archivo: bórrela desde la lista "
                                          "de liquidaciones LSD antes de volver a generarla."));
}

int Lsd(const QString& liquidacion, const QString& formaPago, const QString& out, TConsoleDialogs& dialogs) {
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    run->GetLiquidacion()->SetLinkedUuid(liquidacion);
    run->GetFormaPago()->SetAsString(formaPago);
    run->OnProgress = PrintProgress;
    run->WindowMode = wmNew;
    TCaRecibosLSDGenerar().Execute(run.get());
    if (dialogs.errors > 0 || dialogs.interrupted) return 1;
    // what the export would refuse (a run of no slips too) is refused before the save: a
    // refused try leaves no run, no slips and no number used
    TArchivoLSD archivo;
    if (!ArmarArchivoLSD(*run, archivo) || !ArchivoLSDExportable(archivo)) return 1;
    if (!ContinueAfterStep("guardado")) return 1;

    // the run and its file are one: the save stays pending until the file is whole on the
    // disk, and is committed right before the file takes its name
    TDataScope unit(nullptr);
    if (!unit) return 1;
    unit->StartTransaction();
    if (!run->SaveObject(unit.get())) {
        unit->Rollback();
        dialogs.Print(QStringLiteral("No se pudo guardar la liquidación LSD: ") +
                      TSystemDataManager::Global()->LastError());
        return 1;
    }
    bool committed = false;
    SetCommitGuard([&](QString& reason) {
        if (!RefuseFileAfterSignal(reason)) return false;
        if (!unit->Commit()) {
            reason =
                QStringLiteral("no se pudo guardar la liquidación LSD: ") + TSystemDataManager::Global()->LastError();
            return false;
        }
        committed = true;
        run->AfterCommit();
        return true;
    });
    // exported as from the list window
    run->WindowMode = wmView;
    dialogs.answer = out;
    TCaExportacionLSD().Execute(run.get());
    SetCommitGuard(RefuseFileAfterSignal);
    if (committed && dialogs.errors == 0) return 0;
    if (committed) {
        UndoSave(run->Uuid, dialogs);
        return 1;
    }
    unit->Rollback();
    if (dialogs.errors == 0) dialogs.Print(QStringLiteral("No se escribió ") + out + QStringLiteral("."));
    dialogs.Print(QStringLiteral("No se guardó la liquidación LSD."));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    const auto app = StartTool(argv, TToolKind::Console);
    if (argc < 4 || argc > 5) return Usage("Faltan o sobran argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString numeroText = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    const QString formaPago = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("3");
    if (formaPago != QLatin1String("1") && formaPago != QLatin1String("2") && formaPago != QLatin1String("3"))
        return Usage("La forma de pago es 1 (efectivo), 2 (cheque) o 3 (acreditación en cuenta).");

    TConsoleDialogs dialogs;
    // before anything is generated or saved
    if (out.isEmpty()) {
        dialogs.Print(QStringLiteral("No se indicó el archivo de salida."));
        return 1;
    }
    return RunOnDatabase(file, dialogs, [&] {
        QString liquidacion;
        if (const int code = FindByNumber(kLiquidacionNumerada, numeroText, dialogs, liquidacion); code != 0)
            return code;
        return Lsd(liquidacion, formaPago, out, dialogs);
    });
}
