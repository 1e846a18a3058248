// tarvelo-lsd FILE NUMERO OUT [FORMA_PAGO]
// The LSD of a payroll run on the database FILE, opened as the program opens it (the
// file must exist; the structure check makes the tables): a new LSD run on the active payroll run numbered NUMERO, with
// FORMA_PAGO
// ('1' cash, '2' cheque, '3' credit to an account, the default), generated, saved and
// exported to OUT as from the list window. A run the export would refuse is not saved.
// Progress reports are printed as percentage, tab, text; message boxes as their text.
// Exit codes: 0 done; 1 refused or failed (nothing saved, no file written); 2 no such
// database or payroll run.
#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/FileWriter.h"
#include "Platform/Base/TerminationSignals.h"
#include "Statutory/ExportacionAfip.h"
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

int Lsd(const QString& liquidacion, const QString& formaPago, const QString& out, TConsoleDialogs& dialogs) {
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    run->GetLiquidacion()->SetLinkedUuid(liquidacion);
    run->GetFormaPago()->SetAsString(formaPago);
    run->OnProgress = PrintProgress;
    run->WindowMode = wmNew;
    TCaRecibosLSDGenerar().Execute(run.get());
    if (dialogs.errors > 0 || dialogs.interrupted) return 1;
    // what the export would refuse is refused before the save: a refused try leaves no
    // run, no slips and no number used
    TArchivoLSD archivo;
    if (!ArmarArchivoLSD(*run, archivo)) return 1;
    if (!archivo.faults.isEmpty()) {
        ExportarArchivoAfip(kExportacionLSDRechazada, archivo.faults, archivo.nombreArchivo, archivo.lines);
        return 1;
    }
    // the last place a signal stops it: past the save, the stored run gets its file
    if (!ContinueAfterStep("guardado")) return 1;
    SetCommitGuard({});
    if (!run->SaveObject()) {
        dialogs.Print(QStringLiteral("No se pudo guardar la liquidación LSD: ") +
                      TSystemDataManager::Global()->LastError());
        return 1;
    }
    // exported as from the list window
    run->WindowMode = wmView;
    dialogs.answer = out;
    TCaExportacionLSD().Execute(run.get());
    return dialogs.errors > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto app = StartTool(argc, argv, TToolKind::Console);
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
    return RunOnDatabase(file, TMissingDatabase::Refuse, dialogs, [&] {
        // a number that is not one names no run
        const QString liquidacion = ActiveRunOfNumber(numeroText);
        if (liquidacion.isEmpty()) {
            dialogs.Print(QStringLiteral("No hay una liquidación activa con el número ") + numeroText + QChar('.'));
            return 2;
        }
        return Lsd(liquidacion, formaPago, out, dialogs);
    });
}
