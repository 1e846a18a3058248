// tarvelo-lsd FILE NUMERO OUT [FORMA_PAGO]
// The LSD of a payroll run on the database FILE, opened as the program opens it (an
// empty database is created when the file is missing; the structure check makes the
// tables): a new LSD run on the active payroll run numbered NUMERO, with FORMA_PAGO
// ('1' cash, '2' cheque, '3' credit to an account, the default), generated, saved and
// exported to OUT as from the list window.
// Progress reports are printed as percentage, tab, text; message boxes as their text.
// Exit codes: 0 done; 1 failed or refused (no file written); 2 no such payroll run.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Shell/Startup.h"
#include "Statutory/Lsd/CaExportacionLSD.h"
#include "Statutory/Lsd/CaRecibosLSD.h"
#include "Statutory/Lsd/LiquidacionLSD.h"

using namespace tarvelo;

namespace {

void Print(const QString& text) {
    QString t = text;
    t.replace(QChar('\r'), QChar('\n'));
    std::fputs(t.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Boxes go to the standard output; the save dialog answers with the name given.
class TConsoleDialogs : public IDialogs {
public:
    bool ConfirmMessage(const QString& text, bool) override {
        Print(text);
        return false;
    }
    void InfoMessage(const QString& text) override { Print(text); }
    void ErrorMessage(const QString& text) override {
        Print(text);
        ++errors;
    }
    bool AskSaveFileName(const QString&, const QString&, QString& fileName) override {
        if (answer.isEmpty()) return false;
        fileName = answer;
        return true;
    }
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
    QString answer;
    int errors = 0;
};

int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-lsd ARCHIVO NUMERO SALIDA [FORMA_PAGO]\n", message);
    return 2;
}

// The first row's first column of a query, trimmed; empty when none.
QString ScalarOf(const QString& sql) {
    TReadScope scope(nullptr);
    if (!scope) return QString();
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    QString value;
    if (d.OpenDts(n, sql) && !d.GetDataSet(n).Eof()) value = d.FieldAsString(n, 0).trimmed();
    d.CloseDataSet(n);
    return value;
}

bool OpenDatabase(const QString& file, TSystemDataManager& manager) {
    if (!QFileInfo::exists(file)) {
        TFbConnectionParams params;
        params.database = file;
        params.user = QStringLiteral("SYSDBA");
        try {
            TFbAttachment::CreateDatabase(params, true)->Detach();
        } catch (const TFbError& e) {
            Print(QStringLiteral("No se pudo crear la base ") + file + QStringLiteral(": ") + e.Message());
            return false;
        }
    }
    manager.DatabasePath = file;
    manager.Connect(true);
    if (!manager.IsConnected()) {
        Print(kStartupErrorText);
        return false;
    }
    try {
        SystemModuleManager().CheckDatabaseStructure(false);
    } catch (const std::exception& e) {
        Print(StructureCheckErrorText(QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

int Lsd(const QString& liquidacion, const QString& formaPago, const QString& out, TConsoleDialogs& dialogs) {
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    run->GetLiquidacion()->SetLinkedUuid(liquidacion);
    run->GetFormaPago()->SetAsString(formaPago);
    run->OnProgress = [](const QString& text, int percent) { Print(QString::number(percent) + QChar('\t') + text); };
    run->WindowMode = wmNew;
    TCaRecibosLSDGenerar().Execute(run.get());
    if (dialogs.errors > 0) return 1;
    if (!run->SaveObject()) {
        Print(QStringLiteral("No se pudo guardar la liquidación LSD: ") + TSystemDataManager::Global()->LastError());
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
    QCoreApplication app(argc, argv);
    if (argc < 4 || argc > 5) return Usage("Faltan o sobran argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    bool ok = false;
    const qint64 numero = QString::fromLocal8Bit(argv[2]).toLongLong(&ok);
    if (!ok) return Usage("El número de la liquidación no es un número.");
    const QString out = QString::fromLocal8Bit(argv[3]);
    const QString formaPago = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("3");
    if (formaPago != QLatin1String("1") && formaPago != QLatin1String("2") && formaPago != QLatin1String("3"))
        return Usage("La forma de pago es 1 (efectivo), 2 (cheque) o 3 (acreditación en cuenta).");

    TConsoleDialogs dialogs;
    SetDialogs(&dialogs);
    SystemObjectFactory().Version = 8;
    RegisterProgramClasses();
    int code = 0;
    {
        auto manager = std::make_unique<TSystemDataManager>();
        if (!OpenDatabase(file, *manager)) {
            code = 1;
        } else {
            const QString liquidacion = ScalarOf(
                QStringLiteral("SELECT UUID FROM LIQUIDACIONES WHERE NUMERO = %1 AND ESTADO = 'A' ORDER BY "
                               "ULTIMO_CAMBIO_FECHA DESC, UUID")
                    .arg(numero));
            if (liquidacion.isEmpty()) {
                Print(QStringLiteral("No hay una liquidación activa con el número ") + QString::number(numero) + QChar('.'));
                code = 2;
            } else {
                code = Lsd(liquidacion, formaPago, out, dialogs);
            }
        }
    }
    SetDialogs(nullptr);
    return code;
}
