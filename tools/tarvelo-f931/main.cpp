// tarvelo-f931 FILE generar DESDE HASTA [CUIT] | FILE recalcular N | FILE exportar N OUT
// The F.931 actions on the database FILE, opened as the program opens it (an empty
// database is created when the file is missing; the structure check makes the tables):
//   generar: a new F.931 run of the company with that CUIT (else the only active one)
//            for DESDE..HASTA (AAAA-MM-DD), generated and saved; prints "NUMERO_F931: n";
//   recalcular: recalculates the active run numbered N as outside a window (saved);
//   exportar: exports that run as from the list window, the dialog answered OUT.
// Progress reports are printed as percentage, tab, text; message boxes as their text.
// Exit codes: 0 done; 1 failed (nothing saved or written); 2 no such run or company.
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Core/SqlText.h"
#include "Platform/Base/DateTime.h"
#include "Shell/Startup.h"
#include "Statutory/Cuit.h"
#include "Statutory/F931/CaExportacionF931.h"
#include "Statutory/F931/CaRecibosF931.h"
#include "Statutory/F931/LiquidacionF931.h"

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
    std::fprintf(stderr,
                 "%s\nUso: tarvelo-f931 ARCHIVO generar DESDE HASTA [CUIT]\n"
                 "     tarvelo-f931 ARCHIVO recalcular NUMERO\n"
                 "     tarvelo-f931 ARCHIVO exportar NUMERO SALIDA\n",
                 message);
    return 2;
}

bool ReadDate(const char* text, TDateTime& value) {
    const QDate d = QDate::fromString(QString::fromLocal8Bit(text), Qt::ISODate);
    if (!d.isValid()) return false;
    value = EncodeDate(d.year(), d.month(), d.day());
    return true;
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

// The active company of that CUIT, with or without its hyphens.
QString CompanyOfCuit(const QString& cuit) {
    TReadScope scope(nullptr);
    if (!scope) return QString();
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    QString found;
    if (d.OpenDts(n, QStringLiteral("SELECT UUID, CUIT FROM EMPRESAS WHERE ESTADO = 'A' ORDER BY UUID")))
        for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof() && found.isEmpty(); ds.Next())
            if (CuitDigits(d.FieldAsString(n, 1).trimmed()) == CuitDigits(cuit.trimmed())) found = d.FieldAsString(n, 0).trimmed();
    d.CloseDataSet(n);
    return found;
}

std::unique_ptr<TLiquidacionF931> RunNumbered(const QString& numero) {
    qint64 n = 0;
    bool ok = false;
    n = numero.toLongLong(&ok);
    if (!ok) return nullptr;
    const QString uuid =
        ScalarOf(QStringLiteral("SELECT UUID FROM LIQUIDACIONES_F931 WHERE NUMERO_F931 = %1 AND ESTADO = 'A' ORDER BY UUID").arg(n));
    if (uuid.isEmpty()) return nullptr;
    auto run = SystemObjectFactory().Create<TLiquidacionF931>();
    if (!run->LoadObject(uuid)) return nullptr;
    return run;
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

int Generar(int argc, char** argv, TConsoleDialogs& dialogs) {
    TDateTime desde = 0, hasta = 0;
    if (argc < 5 || argc > 6 || !ReadDate(argv[3], desde) || !ReadDate(argv[4], hasta))
        return Usage("Fechas no válidas: use AAAA-MM-DD.");
    auto run = SystemObjectFactory().Create<TLiquidacionF931>();
    run->InitNewObject();
    if (argc == 6) {
        const QString empresa = CompanyOfCuit(QString::fromLocal8Bit(argv[5]));
        if (empresa.isEmpty()) {
            Print(QStringLiteral("No hay una empresa activa con el CUIT ") + QString::fromLocal8Bit(argv[5]) + QChar('.'));
            return 2;
        }
        run->GetEmpresa()->SetLinkedUuid(empresa);
    } else {
        run->BeforeShowData();  // the only active company, as a new run's window takes it
        if (run->GetEmpresa()->GetLinkedUuid().trimmed().isEmpty()) {
            Print(QStringLiteral("No hay una única empresa activa: indique su CUIT."));
            return 2;
        }
    }
    run->GetFechaDesde()->SetAsDate(desde);
    run->GetFechaHasta()->SetAsDate(hasta);
    run->OnProgress = [](const QString& text, int percent) { Print(QString::number(percent) + QChar('\t') + text); };
    TCaRecibosF931Generar().Execute(run.get());
    if (dialogs.errors > 0) return 1;
    if (!run->SaveObject()) {
        Print(QStringLiteral("No se pudo guardar la liquidación F931: ") + TSystemDataManager::Global()->LastError());
        return 1;
    }
    Print(QStringLiteral("NUMERO_F931: ") + QString::number(run->GetNumeroF931()->GetAsInteger()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return Usage("Faltan argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString command = QString::fromLocal8Bit(argv[2]);
    if (command == QLatin1String("recalcular") && argc != 4) return Usage("Falta el número de la liquidación F931.");
    if (command == QLatin1String("exportar") && argc != 5) return Usage("Faltan el número y el archivo de salida.");
    if (command != QLatin1String("generar") && command != QLatin1String("recalcular") &&
        command != QLatin1String("exportar"))
        return Usage("Orden desconocida.");

    TConsoleDialogs dialogs;
    SetDialogs(&dialogs);
    SystemObjectFactory().Version = 8;
    RegisterProgramClasses();
    int code = 0;
    {
        auto manager = std::make_unique<TSystemDataManager>();
        if (!OpenDatabase(file, *manager)) {
            code = 1;
        } else if (command == QLatin1String("generar")) {
            code = Generar(argc, argv, dialogs);
        } else {
            auto run = RunNumbered(QString::fromLocal8Bit(argv[3]));
            if (!run) {
                Print(QStringLiteral("No hay una liquidación F931 activa con el número ") + QString::fromLocal8Bit(argv[3]) +
                      QChar('.'));
                code = 2;
            } else {
                run->OnProgress = [](const QString& text, int percent) { Print(QString::number(percent) + QChar('\t') + text); };
                if (command == QLatin1String("recalcular")) {
                    TCaRecibosF931Recalcular().Execute(run.get());
                } else {
                    dialogs.answer = QString::fromLocal8Bit(argv[4]);
                    TCaExportacionF931().Execute(run.get());
                }
                code = dialogs.errors > 0 ? 1 : 0;
            }
        }
    }
    SetDialogs(nullptr);
    return code;
}
