// tarvelo-liquidar FILE NUMERO: opens the database FILE as the program does (structure
// check included; the file must exist), runs "Generar Recibos" on the active payroll run
// with that NUMERO, prints every progress report as percentage, tab, text, and saves the run.
// Exit codes: 0 saved; 1 the database could not be opened or read, the generation stopped
// (its error box is printed, or a signal) or the save failed, nothing saved; 2 no such
// database or run.
#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-liquidar ARCHIVO NUMERO\n", message);
    return 1;
}

int Liquidar(const QString& numero, const TConsoleDialogs& dialogs) {
    QString uuid;
    if (const int code = FindByNumber(kLiquidacionNumerada, numero, dialogs, uuid); code != 0) return code;
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    if (!run->LoadObject(uuid)) return ReadFailed(dialogs, QStringLiteral("la liquidación número ") + numero);
    run->OnProgress = PrintProgress;
    TCaRecibosGenerar().Execute(run.get());
    if (dialogs.errors > 0 || dialogs.infos > 0 || !ContinueAfterStep("guardado")) return 1;
    if (!run->SaveObject()) {
        // a box shown by the save says why
        if (dialogs.errors == 0)
            dialogs.Print(QStringLiteral("No se pudo guardar la liquidación: ") +
                          TSystemDataManager::Global()->LastError());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    const auto app = StartTool(argv, TToolKind::Console);
    if (argc != 3) return Usage("Faltan argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString numero = QString::fromLocal8Bit(argv[2]);
    TConsoleDialogs dialogs;
    return RunOnDatabase(file, dialogs, [&] { return Liquidar(numero, dialogs); });
}
