#include "ToolRunner.h"

#include <QFileInfo>
#include <memory>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Payroll/Model/Cuit.h"
#include "Shell/Startup.h"

namespace tarvelo::tools {

void PrintLine(std::FILE* to, const QString& text) {
    QString t = text;
    t.replace(QChar('\r'), QChar('\n'));
    std::fputs(t.toUtf8().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

void PrintProgress(const QString& text, int percent) {
    PrintLine(stdout, QString::number(percent) + QChar('\t') + text);
}

bool TConsoleDialogs::ConfirmMessage(const QString& text, bool) {
    Print(text);
    return false;
}

void TConsoleDialogs::InfoMessage(const QString& text) {
    Print(text);
    ++infos;
}

void TConsoleDialogs::ErrorMessage(const QString& text) {
    Print(text);
    ++errors;
}

bool TConsoleDialogs::AskSaveFileName(const QString&, const QString&, QString& fileName) {
    if (answer.isEmpty()) return false;
    fileName = answer;
    asked = true;
    return true;
}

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

namespace {

bool OpenDatabase(const QString& file, TMissingDatabase missing, TSystemDataManager& manager,
                  const TConsoleDialogs& dialogs) {
    if (missing == TMissingDatabase::Create && !QFileInfo::exists(file)) {
        TFbConnectionParams params;
        params.database = file;
        params.user = QStringLiteral("SYSDBA");
        try {
            TFbAttachment::CreateDatabase(params, true)->Detach();
        } catch (const TFbError& e) {
            dialogs.Print(QStringLiteral("No se pudo crear la base ") + file + QStringLiteral(": ") + e.Message());
            return false;
        }
    }
    manager.DatabasePath = file;
    manager.Connect(true);
    if (!manager.IsConnected()) {
        dialogs.Print(kStartupErrorText);
        return false;
    }
    try {
        SystemModuleManager().CheckDatabaseStructure(false);
    } catch (const std::exception& e) {
        dialogs.Print(StructureCheckErrorText(QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

}  // namespace

QString ActiveCompanyOfCuit(const QString& cuit) {
    TReadScope scope(nullptr);
    if (!scope) return QString();
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    QString found;
    if (d.OpenDts(n, QStringLiteral("SELECT UUID, CUIT FROM EMPRESAS WHERE ESTADO = 'A' ORDER BY UUID")))
        for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof() && found.isEmpty(); ds.Next())
            if (CuitDigits(d.FieldAsString(n, 1).trimmed()) == CuitDigits(cuit.trimmed()))
                found = d.FieldAsString(n, 0).trimmed();
    d.CloseDataSet(n);
    return found;
}

int RunOnDatabase(const QString& file, TMissingDatabase missing, TConsoleDialogs& dialogs,
                  const std::function<int()>& work) {
    SetDialogs(&dialogs);
    SystemObjectFactory().Version = 8;
    RegisterProgramClasses();
    int code = 1;
    {
        auto manager = std::make_unique<TSystemDataManager>();
        if (OpenDatabase(file, missing, *manager, dialogs)) code = work();
    }
    SetDialogs(nullptr);
    return code;
}

}  // namespace tarvelo::tools
