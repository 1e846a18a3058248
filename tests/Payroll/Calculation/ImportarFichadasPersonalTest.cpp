// ctest-labels: ui data
// The punch import from a second database made by the test with the access-control
// system's four tables: what is read, who is matched, the repeated-punch rule, a second
// import, the source that cannot be written, and failures that never show the password.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>

#include "Framework/Core/SqlText.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Ui/RunProcess.h"
#include "Framework/Ui/SoProperty.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Payroll/Calculation/Fichada.h"
#include "Payroll/Calculation/ImportarFichadasPersonal.h"
#include "Payroll/Calculation/PayrollCalculationFrames.h"
#include "Payroll/Model/PayrollModelFrames.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Runs the punch import against a second database, built by the tests that need one, and compares
// what lands in FICHADAS with results worked out by hand. The fixture fills the source through its
// own connection, opens the import in its process window, sets company and dates and clicks the
// process button; stored rows, shell messages and progress texts are then read back. Settings must
// be written before the window opens, and the window must be open before an import is launched,
// because the import object is reached through it. The constant below is the password searched for
// in the error box and the logs.
const char* const kSecreto = "Cl4veSecr3ta";

// Runs one statement in a transaction of its own and commits it, so the import, which reads
// through a different connection, finds the tables and rows in place. The statement is freed while
// its transaction is still open.
void SourceExec(TFbAttachment& source, const QString& sql) {
    TFbTransaction transaction(source);
    transaction.Start();
    TFbStatement statement(source);
    statement.Prepare(transaction, sql);
    statement.Execute(transaction, {}, nullptr);
    statement.Free();
    transaction.Commit();
}

// Members are destroyed in reverse order of declaration, so the window, and the import with it,
// goes before the source attachment. `object` is a plain pointer into the window and is valid only
// while that window lives.
class ImportarFichadas : public TDatabaseTest {
protected:
    void SetUp() override {
        RunCalculationStructureCheck();
        RegisterPayrollModelFrames();
        RegisterPayrollCalculationFrames();
        sourcePath = db.Folder() + "/personal.fdb";
        Settings();
    }
    // The password variable belongs to the whole process, so it is removed here or a later test
    // would inherit it. `source` is null in tests that never call MakeSource.
    void TearDown() override {
        qunsetenv(kPersonalDbPasswordVariable);
        if (source) source->Detach();
    }
    // With no database given the setting points at the file MakeSource creates. Both debugging
    // switches are on in every case, so the search for the password covers the logs as written
    // with them.
    void Settings(const QString& database = QString(), const QStringList& more = {}) {
        db.WriteSettings(QStringList({"PERSONALDB=" + (database.isEmpty() ? sourcePath : database), "SQLDEBUGGING=T",
                                      "DEBUGGING=T"}) +
                         more);
    }
    // The access-control database; `withSectors` false leaves one table out.
    void MakeSource(bool withSectors = true) {
        TFbConnectionParams params;
        params.database = sourcePath;
        params.user = "SYSDBA";
        // The attachment stays open in `source` for the rest of the test; Sector, Holder and
        // Access write through it and need MakeSource to have run first.
        source = TFbAttachment::CreateDatabase(params, false);
        if (withSectors)
            SourceExec(*source, "CREATE TABLE EMPLOYEE_SECTORS (UUID VARCHAR(38), DESCRIPTION VARCHAR(100))");
        SourceExec(
            *source,
            "CREATE TABLE EMPLOYEES (UUID VARCHAR(38), EMPLOYEE_FILE VARCHAR(20), EMPLOYEE_SECTOR_UUID VARCHAR(38))");
        SourceExec(*source, "CREATE TABLE EMPLOYEE_CARDS (EMPLOYEE_UUID VARCHAR(38), CARD_NUMBER VARCHAR(20))");
        SourceExec(
            *source,
            "CREATE TABLE EMPLOYEE_ACCESSES (CARD_NUMBER VARCHAR(20), ACCESS_DATETIME TIMESTAMP, STATUS CHAR(1))");
    }
    // A sector stands for a company: its description has to equal the company's NOMBRE. It goes
    // through SqlQuoted because a name such as O'Brien would otherwise end the SQL literal early.
    void Sector(const QString& uuid, const QString& description) {
        SourceExec(*source,
                   QString("INSERT INTO EMPLOYEE_SECTORS VALUES ('%1', %2)").arg(uuid, SqlQuoted(description)));
    }
    // `file` is matched with the employee's LEGAJO inside the company named by the sector. Several
    // cards may point to one holder, and their accesses all become punches of the same person.
    void Holder(const QString& uuid, const QString& file, const QString& sector, const QStringList& cards) {
        SourceExec(*source, QString("INSERT INTO EMPLOYEES VALUES ('%1', '%2', '%3')").arg(uuid, file, sector));
        for (const QString& card : cards)
            SourceExec(*source, QString("INSERT INTO EMPLOYEE_CARDS VALUES ('%1', '%2')").arg(uuid, card));
    }
    // The status defaults to the valid letter. The company is not given here; it is found from the
    // card through the holder to the sector.
    void Access(const QString& card, TDateTime at, const QString& status = "A") {
        SourceExec(*source,
                   QString("INSERT INTO EMPLOYEE_ACCESSES VALUES ('%1', %2, '%3')").arg(card, SqlDateTime(at), status));
    }
    void Empresa(const QString& uuid, const QString& nombre) {
        db.Exec(
            QString("INSERT INTO EMPRESAS (UUID, NOMBRE, ESTADO) VALUES ('%1', %2, 'A')").arg(uuid, SqlQuoted(nombre)));
    }
    // The placeholder %1 appears twice, so the key also forms the name: P1 becomes 'Nombre P1'.
    // ACTIVO and ESTADO are separate conditions, and failing either one keeps the employee's
    // punches out.
    void Empleado(const QString& uuid, const QString& empresa, const QString& legajo, const QString& activo = "T",
                  const QString& estado = "A") {
        db.Exec(QString("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, EMPRESA, ACTIVO, ESTADO) VALUES "
                        "('%1', '%2', 'Nombre %1', '%3', '%4', '%5')")
                    .arg(uuid, legajo, empresa, activo, estado));
    }
    // "PERSONAL EMPRESA dd/mm hh:nn:ss.zzz ESTADO" of every punch, in time order.
    QStringList Fichadas() {
        QStringList rows;
        TReadScope scope(nullptr);
        TSystemData& d = *scope;
        // The current count is used as the index of a new data set, which leaves those already
        // open in this scope untouched.
        const int n = d.DataSetCount();
        d.OpenDts(
            n,
            "SELECT PERSONAL, EMPRESA, FECHA_HORA, ESTADO FROM FICHADAS ORDER BY FECHA_HORA, ESTADO, PERSONAL, EMPRESA");
        for (TSystemDataSet& r = d.GetDataSet(n); !r.Eof(); r.Next())
            rows << r.FieldAsString(0).trimmed() + ' ' + r.FieldAsString(1).trimmed() + ' ' +
                        FormatDateTime("dd/mm hh:nn:ss.zzz", r.FieldAsDateTime(2)) + ' ' + r.FieldAsString(3);
        d.CloseDataSet(n);
        return rows;
    }
    void Open() {
        window = std::make_unique<TfrmRunProcess>();
        window->Open(TImportarFichadasPersonal::StaticClass(), 0);
        object = dynamic_cast<TImportarFichadasPersonal*>(window->Object());
        ASSERT_NE(object, nullptr);
        // The callback runs inside the import, which is the only moment the label's state during
        // the run can be seen. labelDuringRun starts as true, so a run that reports no progress
        // cannot pass for one that hid the label.
        object->OnProgress = [this](const QString& text, int percent) {
            progress << QString("%1 %2").arg(text).arg(percent);
            if (auto* label = object->Frame()->findChild<QLabel*>("lblEstado")) labelDuringRun = !label->isHidden();
        };
    }
    // Needs Open first. Messages and progress are cleared just before the click, so what a test
    // reads afterwards belongs to this run alone, even when it imports several times. Both dates
    // are whole days, and the last one counts up to its final millisecond.
    void Importar(const QString& empresa, TDateTime desde, TDateTime hasta) {
        object->GetEmpresa()->SetLinkedUuid(empresa);
        object->GetFechaDesde()->SetAsDate(desde);
        object->GetFechaHasta()->SetAsDate(hasta);
        shell.Clear();
        progress.clear();
        window->mnuProcesarClick();
    }

    QString sourcePath;
    std::unique_ptr<TFbAttachment> source;
    std::unique_ptr<TfrmRunProcess> window;
    TImportarFichadasPersonal* object = nullptr;
    QStringList progress;
    bool labelDuringRun = true;
};

TEST_F(ImportarFichadas, TheCompanysActiveHoldersAccessesOfTheWholeRangeBecomePunches) {
    MakeSource();
    // The apostrophe is deliberate test data: the same name is looked up in the source as a sector
    // description, so the import has to quote it correctly to find anything.
    Empresa("E1", "Empresa O'Brien");
    Empresa("E2", "Otra");
    Empleado("P1", "E1", "1");
    Empleado("P2", "E1", "2");
    Empleado("P3", "E1", "3", "F");       // not active
    Empleado("P4", "E1", "4", "T", "D");  // deleted
    Empleado("Q1", "E2", "1");            // the same file number in the other company
    Sector("S1", "Empresa O'Brien");
    Sector("S2", "Otra");
    Holder("H1", "1", "S1", {"K1", "K1B"});  // two cards
    Holder("H2", "2", "S1", {"K2"});
    Holder("H3", "3", "S1", {"K3"});
    Holder("H4", "4", "S1", {"K4"});
    Holder("H9", "9", "S1", {"K9"});  // no such employee
    Holder("H5", "1", "S2", {"K5"});
    Access("K1", At(1, 3, 8, 0));
    Access("K1B", At(1, 3, 8, 4));       // 4 minutes after a valid one: repeated
    Access("K1", At(1, 3, 8, 15));       // the one at 8:04 is no witness
    Access("K2", At(2, 3, 12, 0), "X");  // not valid in the source
    Access("K2", At(2, 3, 12, 30));
    Access("K2", At(1, 3, 0, 0));              // first instant of the range
    Access("K1", At(3, 3, 23, 59, 59, 999));   // last instant of the range
    Access("K1", At(4, 3, 0, 0));              // the day after
    Access("K1", At(28, 2, 23, 59, 59, 999));  // the day before
    Access("K3", At(1, 3, 9, 0));
    Access("K4", At(1, 3, 9, 0));
    Access("K9", At(1, 3, 9, 0));
    Access("K5", At(1, 3, 9, 0));
    Open();
    Importar("E1", EncodeDate(2025, 3, 1), EncodeDate(2025, 3, 3));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    // The six are K1 at 8:00, 8:15 and the last instant of 3 March, K1B at 8:04, and K2 at
    // midnight of 1 March and at 12:30 on 2 March. Repeated punches are counted because they are
    // stored too.
    EXPECT_EQ(shell.Infos(), QStringList({"Se incorporaron 6 fichadas"}));
    const QStringList first = {"P2 E1 01/03 00:00:00.000 A", "P1 E1 01/03 08:00:00.000 A",
                               "P1 E1 01/03 08:04:00.000 R", "P1 E1 01/03 08:15:00.000 A",
                               "P2 E1 02/03 12:30:00.000 A", "P1 E1 03/03 23:59:59.999 A"};
    EXPECT_EQ(Fichadas(), first);
    // Guards the indexing below. Texts between the second and the last are not compared, so
    // intermediate steps may change freely.
    ASSERT_GE(progress.size(), 4);
    EXPECT_EQ(progress[0], "Preparando el sistema para la importación... 0");
    EXPECT_EQ(progress[1], "Realizando la importación... Espere por favor... 0");
    EXPECT_EQ(progress.back(), "Importación completada con éxito. 100");
    EXPECT_FALSE(labelDuringRun);
    EXPECT_FALSE(object->Frame()->findChild<QLabel*>("lblEstado")->isHidden());

    // a second import of the range stores every punch again, each copy repeated
    Importar("E1", EncodeDate(2025, 3, 1), EncodeDate(2025, 3, 3));
    EXPECT_EQ(shell.Infos(), QStringList({"Se incorporaron 6 fichadas"}));
    QStringList twice;
    // Every stored row is expected twice, once unchanged and once with its last letter turned into
    // R, since the copy falls on the same instant as the original. The 8:04 row was R already and
    // simply appears twice, giving twelve rows.
    for (const QString& row : first) twice << row << row.left(row.size() - 1) + 'R';
    // Original and copy share their time, so both lists are sorted as text and the comparison does
    // not depend on the order the query gives to ties.
    twice.sort();
    QStringList stored = Fichadas();
    stored.sort();
    EXPECT_EQ(stored, twice);

    // a range that matches nothing
    Importar("E1", EncodeDate(2025, 1, 1), EncodeDate(2025, 1, 31));
    EXPECT_EQ(shell.Infos(), QStringList({"Se incorporaron 0 fichadas"}));
    EXPECT_EQ(progress.back(), "Importación completada con éxito. 100");
}

// The import marks its punches in memory; a punch that marks itself by its query before
// it is saved, one by one in time order, gets the same letters.
TEST_F(ImportarFichadas, RepeatedPunchesAreMarkedAsThePunchItselfWouldMarkThem) {
    MakeSource();
    Empresa("E1", "Uno");
    Empresa("E2", "Dos");
    Empleado("P1", "E1", "1");
    Empleado("P2", "E1", "2");
    Sector("S1", "Uno");
    Holder("H1", "1", "S1", {"K1", "K1B"});
    Holder("H2", "2", "S1", {"K2"});
    // stored before: a valid one of P1 at 10:00, a repeated one at 12:00, one of P2 in
    // the other company at 14:00, a deleted one at 16:00
    db.Exec("INSERT INTO FICHADAS (UUID, PERSONAL, EMPRESA, FECHA_HORA, ESTADO) VALUES ('F1', 'P1', 'E1', " +
            SqlDateTime(At(5, 3, 10, 0)) + ", 'A')");
    db.Exec("INSERT INTO FICHADAS (UUID, PERSONAL, EMPRESA, FECHA_HORA, ESTADO) VALUES ('F2', 'P1', 'E1', " +
            SqlDateTime(At(5, 3, 12, 0)) + ", 'R')");
    db.Exec("INSERT INTO FICHADAS (UUID, PERSONAL, EMPRESA, FECHA_HORA, ESTADO) VALUES ('F3', 'P2', 'E2', " +
            SqlDateTime(At(5, 3, 14, 0)) + ", 'A')");
    db.Exec("INSERT INTO FICHADAS (UUID, PERSONAL, EMPRESA, FECHA_HORA, ESTADO) VALUES ('F4', 'P2', 'E1', " +
            SqlDateTime(At(5, 3, 16, 0)) + ", 'D')");
    // The accesses probe both edges of the window around a valid punch: 10 minutes after still
    // counts as repeated, one millisecond more does not, and 6 minutes before is already outside.
    // They are not listed in time order, as the 9:55 entry precedes the 9:54 one.
    const struct {
        const char* card;
        TDateTime at;
    } accesses[] = {
        {"K1", At(5, 3, 9, 55)},         // 5 minutes before the stored 10:00
        {"K1", At(5, 3, 9, 54, 0)},      // 6 minutes before it
        {"K1B", At(5, 3, 10, 10)},       // 10 minutes after it
        {"K1", At(5, 3, 10, 20, 0, 1)},  // 10 minutes and 1 ms after 10:10
        {"K1", At(5, 3, 11, 58)},        // the stored 12:00 is repeated: no witness
        {"K2", At(5, 3, 14, 0)},         // the other company's punch is no witness
        {"K2", At(5, 3, 14, 4)},        {"K2", At(5, 3, 14, 8)},
        {"K2", At(5, 3, 14, 12)},       {"K2", At(5, 3, 16, 0)},  // the deleted one is no witness
        {"K1", At(5, 3, 23, 58)},       {"K1B", At(6, 3, 0, 3)},  // across midnight
        {"K1", At(6, 3, 0, 3)},                                   // the same instant twice
        {"K1", At(6, 3, 0, 8, 0, 1)},   {"K1", At(6, 3, 0, 13, 0, 1)},
    };
    for (const auto& a : accesses) Access(a.card, a.at);
    Open();
    Importar("E1", EncodeDate(2025, 3, 5), EncodeDate(2025, 3, 6));
    EXPECT_EQ(shell.Infos(), QStringList({"Se incorporaron 15 fichadas"}));
    // Holds nineteen rows, the fifteen imported and the four stored beforehand, which stay in both
    // rounds.
    const QStringList imported = Fichadas();

    // the same punches again, each marked by its own query before it is saved
    db.Exec("DELETE FROM FICHADAS WHERE UUID NOT IN ('F1', 'F2', 'F3', 'F4')");
    TReadScope scope(nullptr);
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    TFbTransaction read(*source);
    read.Start();
    TFbStatement query(*source);
    // Uses the import's own query, so the second round handles the very rows of the first. Only
    // the company name is passed; the dates are still those Importar left in the object, so this
    // has to come after it.
    query.Prepare(read, object->SourceQuery("Uno"));
    std::vector<TFbRow> rows;
    query.Execute(read, {}, &rows);
    query.Free();
    read.Commit();
    // The loop below would prove little with rows missing, so a different count ends the test
    // here.
    ASSERT_EQ(rows.size(), std::size(accesses));
    for (const TFbRow& row : rows) {
        std::unique_ptr<TFichada> f = SystemObjectFactory().Create<TFichada>();
        f->InitNewObject();
        // The first column of the source row is the file number and the second the instant. The
        // employee is looked up within E1, because a file number is unique only inside its
        // company.
        d.OpenDts(n, "SELECT UUID FROM EMPLEADOS WHERE EMPRESA='E1' AND LEGAJO=" + SqlQuoted(row[0].text));
        f->GetPersonal()->SetLinkedUuid(d.FieldAsString(n, 0).trimmed());
        d.CloseDataSet(n);
        f->GetEmpresa()->SetLinkedUuid("E1");
        f->GetFechaHora()->SetAsDateTime(row[1].number);
        // Person, company and time must be set before this call, and the save must follow it: the
        // next punch is judged against those already stored, so saving late or out of time order
        // would change the letters.
        f->MarkIfRepeated();
        ASSERT_TRUE(f->SaveObject());
    }
    EXPECT_EQ(Fichadas(), imported);
    QStringList letters;
    for (const QString& row : imported) letters << row.right(1);
    // In time order: 9:54 A, 9:55 R, 10:00 A, 10:10 R, 10:20:00.001 A, 11:58 A, 12:00 R, two at
    // 14:00 A, 14:04 and 14:08 R, 14:12 A, 16:00 A and D, 23:58 A, two at 0:03 R, 0:08:00.001 A,
    // 0:13:00.001 R. Thus 14:12 is valid because it is measured from 14:00, not from the repeated
    // 14:08.
    EXPECT_EQ(letters.join(""), "ARARAARAARRAADARRAR") << imported.join('\n').toStdString();
}

TEST_F(ImportarFichadas, TheSourceIsOpenedOnlyInTransactionsThatCannotWrite) {
    MakeSource();
    Empresa("E1", "Uno");
    Open();
    // The transaction is taken from the import itself, on its own connection, so the test checks
    // what a run would really use.
    std::unique_ptr<TFbTransaction> transaction = object->StartSourceTransaction();
    EXPECT_EQ(transaction->Access(), TFbAccess::ReadOnly);
    TFbStatement insert(object->Source());
    try {
        insert.Prepare(*transaction, "INSERT INTO EMPLOYEE_SECTORS VALUES ('S9', 'Nueva')");
        insert.Execute(*transaction, {}, nullptr);
        FAIL() << "the engine took a write";
    } catch (const TFbError& e) {
        // The engine's wording is checked because a missing table or a bad statement would throw
        // the same exception type.
        EXPECT_TRUE(e.Message().contains("attempted update during read-only transaction")) << e.Message().toStdString();
    }
    insert.Free();
    transaction->Rollback();
    // The count is made through the fixture's connection after the rollback. No sector was added
    // to the table, so zero means the refused row left no trace.
    TFbTransaction check(*source);
    check.Start();
    TFbStatement count(*source);
    count.Prepare(check, "SELECT COUNT(*) FROM EMPLOYEE_SECTORS");
    std::vector<TFbRow> rows;
    count.Execute(check, {}, &rows);
    EXPECT_EQ(rows.at(0).at(0).integer, 0);
    count.Free();
    check.Commit();
}

TEST_F(ImportarFichadas, AFailureIsToldWithoutThePasswordAndTheLogsNeverHoldIt) {
    Empresa("E1", "Uno");
    Empleado("P1", "E1", "1");
    const QString file = db.Folder() + "/personal.secreto";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The line break ends the file's line and is not part of the password. The searches below
        // use the bare text, so they would find it with or without the break.
        f.write(QByteArray(kSecreto) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const struct {
        const char* name;
        bool source;          // the source database exists, without EMPLOYEE_SECTORS
        const char* setting;  // where it is
        bool fromFile;        // the password from the file, else from the environment
        const char* cause;    // a piece of the engine's message
    } cases[] = {
        {"unreachable", false, "127.0.0.1/1:PERSONAL", false, ""},
        {"missing table", true, nullptr, true, "EMPLOYEE_SECTORS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case alone creates the source, which fits the single path: creating it in
        // both would meet an existing file.
        if (c.source) MakeSource(false);
        QStringList more;
        if (c.fromFile) {
            more << "PERSONALDBPASSWORDFILE=" + file;
            // Each case leaves one place to take the password from. The variable set by the
            // previous case has to go, or the file might not be the one used.
            qunsetenv(kPersonalDbPasswordVariable);
        } else {
            qputenv(kPersonalDbPasswordVariable, kSecreto);
        }
        Settings(c.setting ? QString(c.setting) : QString(), more);
        Open();
        Importar("E1", EncodeDate(2025, 3, 1), EncodeDate(2025, 3, 3));
        ASSERT_EQ(shell.Errors().size(), 1);
        const QString box = shell.Errors()[0];
        EXPECT_TRUE(box.startsWith("Error al pasar información:\r\r")) << box.toStdString();
        // Something must follow the heading, so a failure cannot be told with an empty cause.
        EXPECT_GT(box.size(), QString("Error al pasar información:\r\r").size());
        EXPECT_TRUE(box.contains(c.cause)) << box.toStdString();
        EXPECT_FALSE(box.contains(kSecreto));
        EXPECT_TRUE(shell.Infos().isEmpty());
        // The label is back after a failure as well, as it is after a successful run.
        EXPECT_FALSE(object->Frame()->findChild<QLabel*>("lblEstado")->isHidden());
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM FICHADAS"), 0);
        EXPECT_FALSE(db.AllLogText().contains(kSecreto));
        // The window goes first so that the import no longer exists when the source is detached;
        // `object` is then invalid until the next Open sets it.
        window.reset();
        if (source) source->Detach();
    }
}

TEST_F(ImportarFichadas, WithoutACompanyTheImportRefusesToStart) {
    Empresa("E1", "Uno");
    Empresa("E2", "Dos");
    Open();
    EXPECT_TRUE(object->GetEmpresa()->GetLinkedUuid().isEmpty());
    // Opening the frame may run statements of its own; forgetting them makes the later check of
    // writes speak of the import alone.
    db.ForgetStatements();
    Importar("", EncodeDate(2025, 3, 1), EncodeDate(2025, 3, 3));
    // No source database exists in this test, so this being the sole error shows that the company
    // is checked before the source is needed.
    EXPECT_EQ(shell.Errors(), QStringList({"Debe indicar la empresa de los empleados."}));
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_TRUE(db.Writes().isEmpty());
}

TEST_F(ImportarFichadas, TheFrameOpensWithTheOnlyCompanyAndTheLastThirtyDays) {
    // The clock has to be fixed before Open, since the dates are set when the frame opens. Thirty
    // days back from 15 March 2025 is 13 February: 15 days to the end of February and 15 more.
    TFixedClock clock(At(15, 3, 10, 30));
    Empresa("E1", "Uno");
    Open();
    EXPECT_EQ(object->GetEmpresa()->GetLinkedUuid(), "E1");
    EXPECT_EQ(object->GetFechaDesde()->GetAsDate(), EncodeDate(2025, 2, 13));
    EXPECT_EQ(object->GetFechaHasta()->GetAsDate(), EncodeDate(2025, 3, 15));
    auto* frame = qobject_cast<QWidget*>(object->Frame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), "ImportarFichadasPersonal");
    EXPECT_EQ(frame->size(), QSize(435, 142));
    auto* label = frame->findChild<QLabel*>("lblEstado");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Haga clic en el rayo para comenzar la importación");
    EXPECT_EQ(label->geometry(), QRect(5, 5, 297, 25));
    const struct {
        const char* name;
        QRect geometry;
        const char* caption;
    } controls[] = {{"edtFECHA_DESDE", {5, 36, 200, 21}, "Desde:"},
                    {"edtEMPRESA", {5, 63, 400, 21}, "Empresa:"},
                    {"edtFECHA_HASTA", {205, 36, 200, 21}, "Hasta:"}};
    QWidget* previous = nullptr;
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* control = frame->findChild<TsoProperty*>(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.geometry);
        EXPECT_EQ(control->Caption(), c.caption);
        if (previous) {
            // Qt keeps children in the order they were created and builds the default tab order
            // the same way. The company therefore comes between the two dates, although it is
            // drawn below them.
            EXPECT_LT(frame->children().indexOf(previous), frame->children().indexOf(control));
        }
        previous = control;
    }
}

}  // namespace
