// tarvelo-liquidar FILE NUMERO: opens the database FILE as the program does (structure
// check included), runs "Generar Recibos" on the active payroll run with that NUMERO,
// prints every progress report as percentage, tab, text, and saves the run.
// Exit codes: 0 saved; 1 the database could not be opened, the generation stopped
// (its error box is printed) or the save failed, nothing saved; 2 no such run.
#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Platform/Base/NumberText.h"
#include "Shell/Startup.h"

using namespace tarvelo;

namespace {

void Print(const QString& text) {
    QString t = text;
    t.replace(QChar('\r'), QChar('\n'));
    std::fputs(t.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The boxes go to the standard output; the progress is printed from the run's reports.
class TConsoleDialogs : public IDialogs {
public:
    bool ConfirmMessage(const QString& text, bool) override {
        Print(text);
        return false;
    }
    void InfoMessage(const QString& text) override {
        Print(text);
        infos << text;
    }
    void ErrorMessage(const QString& text) override {
        Print(text);
        errors << text;
    }
    bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
    QStringList infos, errors;
};

int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-liquidar ARCHIVO NUMERO\n", message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return Usage("Faltan argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    qint64 numero = 0;
    if (!ReadWrittenInteger(QString::fromLocal8Bit(argv[2]), numero)) return Usage("El número de liquidación no es válido.");

    TConsoleDialogs dialogs;
    SetDialogs(&dialogs);
    SystemObjectFactory().Version = 8;
    RegisterProgramClasses();
    auto manager = std::make_unique<TSystemDataManager>();
    manager->DatabasePath = file;
    manager->Connect(true);
    if (!manager->IsConnected()) {
        Print(kStartupErrorText);
        SetDialogs(nullptr);
        return 1;
    }
    try {
        SystemModuleManager().CheckDatabaseStructure(false);
    } catch (const std::exception& e) {
        Print(StructureCheckErrorText(QString::fromUtf8(e.what())));
        SetDialogs(nullptr);
        return 1;
    }

    QString uuid;
    {
        TReadScope scope(nullptr);
        TSystemData& data = *scope;
        const int n = data.DataSetCount();
        if (data.OpenPrepared(n, QStringLiteral("SELECT UUID FROM LIQUIDACIONES WHERE NUMERO = ? AND ESTADO = 'A' ORDER BY UUID"),
                              {TFbValue::FromInteger(numero)},
                              [&] { return QStringLiteral("SELECT UUID FROM LIQUIDACIONES WHERE NUMERO = %1 AND ESTADO = 'A'").arg(numero); }) &&
            !data.GetDataSet(n).Eof())
            uuid = data.FieldAsString(n, 0).trimmed();
        data.CloseDataSet(n);
    }
    int code = 0;
    if (uuid.isEmpty()) {
        Print(QStringLiteral("No hay una liquidación activa con el número %1.").arg(numero));
        code = 2;
    } else {
        auto run = SystemObjectFactory().Create<TLiquidacion>();
        if (!run->LoadObject(uuid)) {
            Print(QStringLiteral("No se pudo leer la liquidación número %1.").arg(numero));
            code = 1;
        } else {
            run->OnProgress = [](const QString& text, int percent) { Print(QString::number(percent) + QChar('\t') + text); };
            TCaRecibosGenerar().Execute(run.get());
            if (!dialogs.errors.isEmpty() || !dialogs.infos.isEmpty()) {
                code = 1;
            } else if (!run->SaveObject()) {
                if (dialogs.errors.isEmpty()) Print(QStringLiteral("No se pudo guardar la liquidación: ") + manager->LastError());
                code = 1;
            }
        }
    }
    manager.reset();
    SetDialogs(nullptr);
    return code;
}
