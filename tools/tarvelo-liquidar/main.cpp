// tarvelo-liquidar FILE NUMERO: opens the database FILE as the program does (structure
// check included; the file must exist), runs "Generar Recibos" on the active payroll run
// with that NUMERO, prints every progress report as percentage, tab, text, and saves the run.
// Exit codes: 0 saved; 1 the database could not be opened, the generation stopped (its
// error box is printed, or a signal) or the save failed, nothing saved; 2 no such database
// or run.
#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Platform/Base/NumberText.h"
#include "Platform/Base/TerminationSignals.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-liquidar ARCHIVO NUMERO\n", message);
    return 1;
}

int Liquidar(qint64 numero, const TConsoleDialogs& dialogs) {
    QString uuid;
    {
        TReadScope scope(nullptr);
        TSystemData& data = *scope;
        const int n = data.DataSetCount();
        if (data.OpenPrepared(
                n, QStringLiteral("SELECT UUID FROM LIQUIDACIONES WHERE NUMERO = ? AND ESTADO = 'A' ORDER BY UUID"),
                {TFbValue::FromInteger(numero)},
                [&] {
                    return QStringLiteral("SELECT UUID FROM LIQUIDACIONES WHERE NUMERO = %1 AND ESTADO = 'A'")
                        .arg(numero);
                }) &&
            !data.GetDataSet(n).Eof())
            uuid = data.FieldAsString(n, 0).trimmed();
        data.CloseDataSet(n);
    }
    if (uuid.isEmpty()) {
        dialogs.Print(QStringLiteral("No hay una liquidación activa con el número %1.").arg(numero));
        return 2;
    }
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    if (!run->LoadObject(uuid)) {
        dialogs.Print(QStringLiteral("No se pudo leer la liquidación número %1.").arg(numero));
        return 1;
    }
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
    const auto app = StartTool(argc, argv, TToolKind::Console);
    if (argc != 3) return Usage("Faltan argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString numeroText = QString::fromLocal8Bit(argv[2]);
    qint64 numero = 0;
    const bool ok = ReadWrittenInteger(numeroText, numero);
    TConsoleDialogs dialogs;
    return RunOnDatabase(file, TMissingDatabase::Refuse, dialogs, [&] {
        // a number that is not one names no run
        if (!ok) {
            dialogs.Print(QStringLiteral("No hay una liquidación activa con el número ") + numeroText + QChar('.'));
            return 2;
        }
        return Liquidar(numero, dialogs);
    });
}
