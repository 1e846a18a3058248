// tarvelo-pago-haberes FILE --crear RUN | FILE NUMERO DEST
// Salary payment orders on the database FILE, opened as the program opens it (the file
// must exist; the structure check makes the tables):
//   --crear RUN:  a new order of the active payroll run numbered RUN, filled and saved as
//                 the creation window does; prints its NUMERO;
//   NUMERO DEST:  exports the active order NUMERO as from the list window, the save
//                 dialog answered DEST; prints the file written (DEST ending in "_1.txt").
// Message boxes are printed to the standard error as their text.
// Exit codes: 0 done; 1 refused or failed (a run without slips, an order without lines:
// nothing saved or written); 2 no such database, run or order.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/CaExportacionConceptos.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Statutory/Payments/CaExportacionDePagoDeHaberes.h"
#include "Statutory/Payments/OrdenDePagoDeHaberes.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr,
                 "%s\nUso: tarvelo-pago-haberes ARCHIVO --crear LIQUIDACION\n"
                 "     tarvelo-pago-haberes ARCHIVO NUMERO DESTINO\n",
                 message);
    return 1;
}

int Crear(const QString& numero, TConsoleDialogs& dialogs) {
    QString run;
    if (const int code = FindByNumber(kLiquidacionNumerada, numero, dialogs, run); code != 0) return code;
    // as the creation window: a new order shown, the run chosen, validated, saved
    auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
    order->InitNewObject();
    order->WindowMode = wmNew;
    order->BeforeShowData();
    order->AfterShowData();
    order->GetLiquidacion()->SetLinkedUuid(run);
    if (dialogs.errors > 0) return 1;
    if (!order->Validate()) {
        dialogs.Print(QStringLiteral("La orden de pago no es válida."));
        return 1;
    }
    if (!ContinueAfterStep("guardado")) return 1;
    // an order of nobody is refused by the order's own rule, with its box
    bool cancel = false;
    order->BeforeSave(cancel);
    if (cancel && dialogs.errors > 0) return 1;
    if (cancel || !order->SaveObject()) {
        dialogs.Print(QStringLiteral("No se pudo guardar la orden de pago: ") +
                      TSystemDataManager::Global()->LastError());
        return 1;
    }
    order->AcceptChanges();
    PrintLine(stdout, QString::number(order->GetNumero()->GetAsInteger()));
    return 0;
}

int Exportar(const QString& numero, const QString& destino, TConsoleDialogs& dialogs) {
    QString key;
    if (const int code = FindByNumber(kOrdenDePagoNumerada, numero, dialogs, key); code != 0) return code;
    auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
    if (!order->LoadObject(key))
        return ReadFailed(dialogs, QStringLiteral("la orden de pago de haberes número ") + numero);
    dialogs.answer = destino;
    TCaExportacionDePagoDeHaberes().Execute(order.get());
    if (dialogs.errors > 0 || !dialogs.asked) return 1;
    PrintLine(stdout, QFileInfo(ConceptListFileName(destino)).absoluteFilePath());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    const auto app = StartTool(argv, TToolKind::Console);
    if (argc != 4) return Usage("Faltan argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString first = QString::fromLocal8Bit(argv[2]);
    const QString second = QString::fromLocal8Bit(argv[3]);
    if (second.isEmpty()) return Usage("Falta el destino.");

    TConsoleDialogs dialogs(stderr);  // boxes go to the standard error
    return RunOnDatabase(file, dialogs, [&] {
        return first == QLatin1String("--crear") ? Crear(second, dialogs) : Exportar(first, second, dialogs);
    });
}
