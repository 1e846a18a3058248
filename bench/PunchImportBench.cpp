// The punch import of 100,000 source accesses (500 card holders, some with two cards, 5%
// not valid, some file numbers of no employee) into an empty FICHADAS, against the floor:
// the same source query read and its rows inserted by one prepared INSERT in one
// transaction into a table of the same columns.
#include "PersistenceBench.h"

#include <QFile>

#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Calculation/ImportarFichadasPersonal.h"
#include "Payroll/Calculation/PayrollCalculation.h"
#include "Payroll/Model/PayrollModel.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr int kHolders = 500;
constexpr int kEmployees = 480;  // holders 481..500 are nobody in the payroll
// Written both as the source's sector and as the name of the company in EMPRESAS, and given to
// SourceQuery, so the three must stay equal.
const QString kEmpresa = QStringLiteral("Empresa de Medición");

// Runs one statement in a transaction of its own. Firebird lets later statements use a new table
// only after its creation is committed, so MakeSource's steps can't share one transaction.
void SourceExec(TFbAttachment& source, const QString& sql) {
    TFbTransaction transaction(source);
    transaction.Start();
    TFbStatement statement(source);
    statement.Prepare(transaction, sql);
    statement.Execute(transaction, {}, nullptr);
    statement.Free();
    transaction.Commit();
}

void MakeSource(const QString& path, int accesses) {
    TFbConnectionParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    std::unique_ptr<TFbAttachment> source = TFbAttachment::CreateDatabase(params, false);
    SourceExec(*source, QStringLiteral("CREATE TABLE EMPLOYEE_SECTORS (UUID VARCHAR(38), DESCRIPTION VARCHAR(100))"));
    SourceExec(*source, QStringLiteral("CREATE TABLE EMPLOYEES (UUID VARCHAR(38), EMPLOYEE_FILE VARCHAR(20), "
                                       "EMPLOYEE_SECTOR_UUID VARCHAR(38))"));
    SourceExec(*source,
               QStringLiteral("CREATE TABLE EMPLOYEE_CARDS (EMPLOYEE_UUID VARCHAR(38), CARD_NUMBER VARCHAR(20))"));
    SourceExec(*source, QStringLiteral("CREATE TABLE EMPLOYEE_ACCESSES (CARD_NUMBER VARCHAR(20), ACCESS_DATETIME "
                                       "TIMESTAMP, STATUS CHAR(1))"));
    // Made before the rows, so the inserts below keep it up to date as they go.
    SourceExec(*source, QStringLiteral("CREATE INDEX EA_CARD ON EMPLOYEE_ACCESSES (CARD_NUMBER)"));
    SourceExec(*source, QStringLiteral("INSERT INTO EMPLOYEE_SECTORS VALUES ('S1', ") + SqlQuoted(kEmpresa) +
                            QStringLiteral(")"));
    // every tenth holder has a second card; 600 cards in all
    SourceExec(*source,
               QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                              "INSERT INTO EMPLOYEES VALUES ('H' || :I, :I, 'S1'); "
                              "INSERT INTO EMPLOYEE_CARDS VALUES ('H' || :I, 'K' || :I); "
                              "IF (MOD(:I, 10) = 0) THEN INSERT INTO EMPLOYEE_CARDS VALUES ('H' || :I, 'KB' || :I); "
                              "I = I + 1; END END")
                   .arg(kHolders));
    // accesses spread over 30 days, every twentieth one not valid
    SourceExec(*source,
               QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE H INTEGER; BEGIN "
                              "WHILE (I < %1) DO BEGIN H = MOD(I * 7919, %2) + 1; "
                              "INSERT INTO EMPLOYEE_ACCESSES VALUES (IIF(MOD(:H, 10) = 0 AND MOD(:I, 2) = 0, "
                              "'KB' || :H, 'K' || :H), DATEADD(MILLISECOND, :I * 25920 + MOD(:I * 104729, 997) * "
                              "1000, TIMESTAMP '2025-03-01 00:00:00'), IIF(MOD(:I, 20) = 0, 'X', 'A')); I = I + 1; "
                              "END END")
                   .arg(accesses)
                   .arg(kHolders));
    // Ends this connection; RawCopy opens its own to the same file.
    source->Detach();
}

// The floor: the source query read and its rows inserted by one prepared INSERT.
double RawCopy(TSystemDataManager& manager, const QString& sourcePath, const QString& query, qint64& rowsCopied) {
    TFbConnectionParams params;
    params.database = sourcePath;
    params.user = QStringLiteral("SYSDBA");
    QElapsedTimer timer;
    // Starts before Attach, and the clock is read after Detach, so connecting to the source is
    // part of the floor.
    timer.start();
    std::unique_ptr<TFbAttachment> source = TFbAttachment::Attach(params);
    std::vector<TFbRow> rows;
    {
        TFbTransaction read(*source, TFbAccess::ReadOnly);
        read.Start();
        TFbStatement statement(*source);
        statement.Prepare(read, query);
        // All rows are read into memory before the first one is written, so the source transaction
        // can end before the inserts begin.
        statement.Execute(read, {}, &rows);
        statement.Free();
        read.Commit();
    }
    // The manager's own transaction, not a local one: it must not be active here, which is why
    // main commits and releases its data before the call.
    TFbTransaction& tx = *manager.Transaction();
    tx.Start();
    TFbStatement insert(*manager.Attachment());
    // Prepared once for all rows, but inside the measured time. The six question marks take the
    // values in the order of the columns; the date of change comes from the server's clock.
    insert.Prepare(tx, QStringLiteral("INSERT INTO FICHADAS_CRUDAS (UUID, PERSONAL, EMPRESA, FECHA_HORA, ESTADO, "
                                      "ULTIMO_CAMBIO_SESION, ULTIMO_CAMBIO_FECHA) VALUES (?, ?, ?, ?, ?, ?, "
                                      "CURRENT_TIMESTAMP)"));
    rowsCopied = 0;
    for (const TFbRow& row : rows) {
        TFbValue at = row[1];
        // Field 0 of the query goes to PERSONAL as text and field 1 to FECHA_HORA as it came.
        // Company and status are the same for each row, and nothing is looked up or filtered.
        insert.Execute(tx,
                       {TFbValue::FromText(NewShortUuid()), TFbValue::FromText(row[0].text),
                        TFbValue::FromText(QStringLiteral("EMPRESA")), at, TFbValue::FromText(QStringLiteral("A")),
                        TFbValue::FromText(manager.SessionUuid)},
                       nullptr);
        ++rowsCopied;
    }
    // The statement is freed before its transaction ends; the commit still counts in the time.
    insert.Free();
    tx.Commit();
    source->Detach();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

// Prepares the payroll database and the source, runs RawCopy, then the import, and checks the
// number of punches before printing. Both read the same source but write to different tables, so
// the copy leaves nothing in FICHADAS for the import to meet.
int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int accesses = IsSmoke(argc, argv) ? 2000 : 100000;
    TBenchDatabase db;
    // The classes are registered before the structure check, and the check comes before the
    // inserts below, which need EMPRESAS and EMPLEADOS to exist.
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TTareasDePermisos>();
    RegisterPayrollModelClasses();
    RegisterPayrollCalculationClasses();
    SystemObjectFactory().Version = 8;
    SystemModuleManager().CheckDatabaseStructure(false);

    // The source lies beside the settings file, so both share one folder.
    const QString folder = QFileInfo(TAppEnvironment::Instance().SettingsFilePath()).absolutePath();
    const QString sourcePath = folder + QStringLiteral("/personal.fdb");
    MakeSource(sourcePath, accesses);
    {
        // Truncate replaces what the file held with the single line below. The object's end at the
        // close of the block writes out and closes the file, before Reset() is called.
        QFile settings(TAppEnvironment::Instance().SettingsFilePath());
        settings.open(QIODevice::WriteOnly | QIODevice::Truncate);
        settings.write(("PERSONALDB=" + sourcePath + "\n").toUtf8());
    }
    TAppEnvironment::Instance().Reset();

    TSystemData* d = db.manager->AcquireData(0);
    d->ExecDts(0, QStringLiteral("INSERT INTO EMPRESAS (UUID, NOMBRE, ESTADO) VALUES ('EMPRESA', ") +
                      SqlQuoted(kEmpresa) + QStringLiteral(", 'A')"));
    // Employees get file numbers 1 to 480, the same numbers as the source's first 480 holders.
    // Accesses of holders 481 to 500 thus find no employee.
    d->ExecDts(
        0, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                          "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, EMPRESA, ACTIVO, ESTADO) VALUES ('P' || :I, "
                          ":I, 'Empleado ' || :I, 'EMPRESA', 'T', 'A'); I = I + 1; END END")
               .arg(kEmployees));
    d->ExecDts(0,
               QStringLiteral("CREATE TABLE FICHADAS_CRUDAS (UUID DM_UUID NOT NULL, PERSONAL DM_UUID, EMPRESA DM_UUID, "
                              "FECHA_HORA TIMESTAMP, ESTADO CHAR(1), ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, "
                              "ULTIMO_CAMBIO_FECHA DM_DATETIME, PRIMARY KEY (UUID))"));
    // The new table must be committed before the index on it can be made, hence two commits.
    d->Commit();
    // With this index and the primary key, the floor's inserts carry index upkeep too and not just
    // the writing of rows.
    d->ExecDts(0, QStringLiteral("CREATE INDEX FICHADAS_CRUDAS_0 ON FICHADAS_CRUDAS (PERSONAL)"));
    d->Commit();
    db.manager->ReleaseData(d);

    auto import = SystemObjectFactory().Create<TImportarFichadasPersonal>();
    import->GetEmpresa()->SetLinkedUuid(QStringLiteral("EMPRESA"));
    import->GetFechaDesde()->SetAsDate(EncodeDate(2025, 3, 1));
    import->GetFechaHasta()->SetAsDate(EncodeDate(2025, 3, 31));

    qint64 copied = 0;
    // The query comes from the import object itself, so the floor follows any change in what the
    // import reads.
    const double raw = RawCopy(*db.manager, sourcePath, import->SourceQuery(kEmpresa), copied);
    QElapsedTimer timer;
    timer.start();
    import->Execute();
    const double imported = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    TSystemData* c = db.manager->AcquireData(0);
    // One row with two numbers: all punches, and those with status R, each of which adds 1 to the
    // sum.
    c->OpenDts(0, QStringLiteral("SELECT COUNT(*), SUM(IIF(ESTADO='R', 1, 0)) FROM FICHADAS"));
    const qint64 punches = c->FieldAsInteger(0, 0);
    const qint64 repeated = c->FieldAsInteger(0, 1);
    c->CloseDataSet(0);
    // Nothing was changed, so a rollback is enough to end the reading transaction.
    c->Rollback();
    db.manager->ReleaseData(c);
    // The source holds accesses of people with no employee, so a good import leaves some rows out:
    // none at all, or as many as were copied, means the run didn't measure what it should, and no
    // figures are printed.
    if (punches == 0 || punches >= copied) {
        std::fprintf(stderr, "unexpected punches: %lld of %lld copied\n", static_cast<long long>(punches),
                     static_cast<long long>(copied));
        return 1;
    }
    std::printf("source rows read: %lld\npunches imported: %lld (%lld repeated)\n", static_cast<long long>(copied),
                static_cast<long long>(punches), static_cast<long long>(repeated));
    Print("raw copy ms", raw);
    Print("punch import ms", imported);
    // How many times the floor the import takes: 3000 ms against 1500 ms gives 2.
    Print("punch import vs raw copy ratio", imported / raw);
    return 0;
}
