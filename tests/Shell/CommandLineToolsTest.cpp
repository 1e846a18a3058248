// ctest-labels: data
// The command-line tools that open a database, as one group, each run a child process of
// its own: a database path that names no file (none is made), a database file cut short or
// with a junk page (the failed read is told as one, never as a record that is not there),
// two active runs, declarations or orders of one number (none is taken on a guess), and
// arguments that look like Qt's own options (the tool's, not Qt's).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Framework/Data/FbClient.h"
#include "support/PayrollRows.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// One way of running a tool on a database.
struct TToolUse {
    const char* tool;
    QStringList arguments;     // after the database
    bool readsRecords = true;  // what it reads first is a record of the fixture
};

class CommandLineTools : public ::testing::Test {
protected:
    void SetUp() override {
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tools open database files";
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
        // the program's tables, made as a tool's first open makes them
        const TToolOutcome first = RunToolChild("tarvelo-liquidar", {file, "0"});
        ASSERT_EQ(first.exitCode, 2) << first.Text().toStdString();
        db.Reconnect();
        InsertRow(db, "EMPRESAS",
                  {{"UUID", "'E1'"}, {"NOMBRE", "'EMPRESA'"}, {"CUIT", "'30-70000000-8'"}, {"ESTADO", "'A'"}}, {});
        InsertEmpleado(db, "P1", "1", "PEREZ ANA");
        InsertLiquidacion(db, "L1", "E1", {{"DESCRIPCION", "'ENERO'"}});
        InsertRecibo(db, "R1", "L1", "P1");
        InsertRow(db, "LIQUIDACIONES_F931",
                  {{"UUID", "'F1'"},
                   {"EMPRESA", "'E1'"},
                   {"FECHA_DESDE", "'2020-01-01'"},
                   {"FECHA_HASTA", "'2020-01-31'"},
                   {"NUMERO_F931", "1"},
                   {"ESTADO", "'A'"}},
                  {});
        InsertRow(db, "ORDEN_PAGO_HABERES",
                  {{"UUID", "'O1'"},
                   {"NUMERO", "1"},
                   {"LIQUIDACION", "'L1'"},
                   {"FECHA_ACREDITACION", "'2020-02-04'"},
                   {"ESTADO", "'A'"}},
                  {});
        db.Manager().Connect(false);
    }

    QString Out(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Every tool that opens a database, in each of its ways.
    std::vector<TToolUse> Uses() const {
        return {
            {"tarvelo-lsd", {"1", Out("lsd.txt")}},
            {"tarvelo-f931", {"generar", "2020-01-01", "2020-01-31"}},
            {"tarvelo-f931", {"recalcular", "1"}},
            {"tarvelo-f931", {"exportar", "1", Out("f931.txt")}},
            {"tarvelo-pago-haberes", {"--crear", "1"}},
            {"tarvelo-pago-haberes", {"1", Out("pago.txt")}},
            {"tarvelo-liquidar", {"1"}},
            {"tarvelo-libro", {"1", Out("libro.pdf")}},
            {"tarvelo-lista", {"TPersonal", Out("lista.pdf")}},
            {"tarvelo-reporte", {"carnet", "1", Out("carnet.pdf")}},
            {"tarvelo-reporte", {"asistencia", "2020-01-01", "2020-01-31", Out("asistencia.pdf")}},
            {"tarvelo-comprobante", {"LIQUIDACION", "1", Out("recibos.pdf")}},
            {"tarvelo-comprobante", {"RECDESUELDO", "R1", Out("recibo.pdf")}},
            {"tarvelo-comprobante", {"RECIBO", "--vista-previa", Out("diseno.pdf")}, false},
        };
    }

    // Runs every use on `database`, each in a child of its own, and checks its code, what it
    // says and that the output folder did not change.
    void RunUses(const QString& database, const std::function<bool(const TToolUse&)>& which, int exitCode,
                 const std::function<void(const TToolUse&, const QString& text)>& check) {
        int cases = 0;
        for (const TToolUse& use : Uses()) {
            if (!which(use)) continue;
            ++cases;
            const QStringList arguments = QStringList{database} + use.arguments;
            SCOPED_TRACE((QString::fromLatin1(use.tool) + u' ' + arguments.join(u' ')).toStdString());
            const std::map<QString, QByteArray> before = FolderEntries(dir.path());
            const TToolOutcome run = RunToolChild(QString::fromLatin1(use.tool), arguments);
            EXPECT_EQ(run.exitCode, exitCode) << run.Text().toStdString();
            check(use, run.Text());
            EXPECT_TRUE(FolderEntries(dir.path()) == before) << "the output folder changed";
        }
        ::testing::Test::RecordProperty("cases", cases);
    }

    // A copy of the database whose pages holding the fixture's records are gone (`cut`: the
    // file cut short before the first of them) or hold junk.
    QString Damaged(const QString& name, bool cut) {
        db.Reconnect();
        const int pageSize = db.Scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt();
        const QStringList ids = db.Column(
            "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('EMPRESAS', 'EMPLEADOS', "
            "'LIQUIDACIONES', 'LIQ_RECIBOS', 'LIQUIDACIONES_F931', 'ORDEN_PAGO_HABERES')");
        db.Manager().Connect(false);
        EXPECT_GT(pageSize, 0);
        QByteArray bytes = ReadFileBytes(file);
        // a data page: its type 5 in the first byte, its table's number at byte 20
        std::vector<qsizetype> pages;
        for (qsizetype at = 0; pageSize > 0 && at + pageSize <= bytes.size(); at += pageSize) {
            const int relation = quint8(bytes[at + 20]) | quint8(bytes[at + 21]) << 8;
            if (bytes[at] == 5 && ids.contains(QString::number(relation))) pages.push_back(at);
        }
        EXPECT_FALSE(pages.empty()) << "no page of the records found";
        if (cut && !pages.empty()) bytes.truncate(pages.front());
        if (!cut)
            for (const qsizetype at : pages) bytes.replace(at, pageSize, QByteArray(pageSize, char(0xA5)));
        const QString damaged = QFileInfo(file).absoluteDir().filePath(name);
        EXPECT_TRUE(WriteFileBytes(damaged, bytes));
        return damaged;
    }

    QStringList Rows(const QString& sql) { return db.ColumnBetweenTools(sql); }

    TRecordingShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    QString file;
};

// A mistyped database path: code 2, "No existe la base de datos RUTA.", no file made.
TEST_F(CommandLineTools, AMissingDatabaseIsRefusedAndNeverMade) {
    const QString missing = Out("NADA.FDB");
    RunUses(
        missing, [](const TToolUse&) { return true; }, 2,
        [&](const TToolUse&, const QString& text) {
            EXPECT_TRUE(text.split(u'\n').contains("No existe la base de datos " + missing + "."))
                << text.toStdString();
            EXPECT_FALSE(QFileInfo::exists(missing)) << "a database was made";
        });
}

// A read that failed is told as the failure, with its cause, code 1: never as "no such
// run" (code 2), never as an empty result.
TEST_F(CommandLineTools, ADamagedDatabaseIsToldAsAFailedRead) {
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "a file cut short" : "junk pages");
        const QString damaged = Damaged(cut ? "cortada.fdb" : "basura.fdb", cut);
        RunUses(
            damaged, [](const TToolUse& use) { return use.readsRecords; }, 1,
            [&](const TToolUse&, const QString& text) {
                EXPECT_TRUE(text.contains(kFbBaseDaniada)) << text.toStdString();
                EXPECT_FALSE(text.contains("No hay ")) << text.toStdString();
            });
    }
}

// Two active runs, F.931 declarations or payment orders of one number: every tool that
// takes such a number refuses, naming both, and does nothing.
TEST_F(CommandLineTools, TwoActiveRecordsOfOneNumberAreBothNamedAndNeitherIsUsed) {
    db.Reconnect();
    InsertLiquidacion(db, "L2", "E1", {{"DESCRIPCION", "'ENERO BIS'"}});
    InsertRecibo(db, "R2", "L2", "P1");
    db.Exec(
        "INSERT INTO LIQUIDACIONES_F931 (UUID, EMPRESA, FECHA_DESDE, FECHA_HASTA, NUMERO_F931, ESTADO) VALUES "
        "('F2', 'E1', '2020-02-01', '2020-02-29', 1, 'A')");
    db.Exec(
        "INSERT INTO ORDEN_PAGO_HABERES (UUID, NUMERO, LIQUIDACION, FECHA_ACREDITACION, ESTADO) VALUES ('O2', 1, "
        "'L2', '2020-03-04', 'A')");
    // a deleted one of that number is none
    InsertLiquidacion(db, "L3", "E1", {{"DESCRIPCION", "'BORRADA'"}, {"ESTADO", "'D'"}});
    db.Manager().Connect(false);
    const QString runs =
        "Hay 2 liquidaciones activas con el número 1: L1 (ENERO) y L2 (ENERO BIS). Deje activa una sola con ese "
        "número; no se hizo nada.";
    const QString declarations =
        "Hay 2 liquidaciones F931 activas con el número 1: F1 y F2. Deje activa una sola con ese número; no se hizo "
        "nada.";
    const QString orders =
        "Hay 2 órdenes de pago de haberes activas con el número 1: O1 y O2. Deje activa una sola con ese número; no "
        "se hizo nada.";
    const auto numbered = [](const TToolUse& use) {
        const QString tool = QString::fromLatin1(use.tool);
        return tool == "tarvelo-lsd" || tool == "tarvelo-liquidar" || tool == "tarvelo-libro" ||
               tool == "tarvelo-pago-haberes" || use.arguments.value(0) == "recalcular" ||
               use.arguments.value(0) == "exportar" || use.arguments.value(0) == "LIQUIDACION";
    };
    RunUses(file, numbered, 1, [&](const TToolUse& use, const QString& text) {
        const QString tool = QString::fromLatin1(use.tool);
        const QString& expected = tool == "tarvelo-f931"                                            ? declarations
                                  : tool == "tarvelo-pago-haberes" && use.arguments.value(0) == "1" ? orders
                                                                                                    : runs;
        EXPECT_TRUE(text.split(u'\n').contains(expected)) << text.toStdString();
    });
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_LSD"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ORDEN_PAGO_HABERES"), QStringList{"2"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQ_RECIBOS"), QStringList{"2"}) << "no run generated";
}

// Arguments spelled as Qt's own options are the tool's: a filter, a run number, a legajo.
TEST_F(CommandLineTools, QtTakesNoneOfTheToolsArguments) {
    const std::vector<TToolCase> cases = {
        {"a filter",
         {file, "TPersonal", Out("lista.pdf"), "-reverse"},
         2,
         "La clase TPersonal no tiene el filtro -reverse."},
    };
    RunToolCases("tarvelo-lista", dir.path(), cases);
    RunToolCases("tarvelo-libro", dir.path(),
                 {{"a run number",
                   {file, "-reverse", Out("libro.pdf")},
                   2,
                   "No hay una liquidación activa con el número -reverse."}});
    RunToolCases("tarvelo-reporte", dir.path(),
                 {{"a legajo",
                   {file, "carnet", "-reverse", Out("carnet.pdf")},
                   2,
                   "No hay un empleado activo con el legajo -reverse."}});
    RunToolCases("tarvelo-comprobante", dir.path(),
                 {{"a run number",
                   {file, "LIQUIDACION", "-reverse", Out("recibos.pdf")},
                   2,
                   "No hay una liquidación activa con el número -reverse."},
                  {"a platform's name",
                   {file, "LIQUIDACION", "-platform", Out("recibos.pdf")},
                   2,
                   "No hay una liquidación activa con el número -platform."}});
}

}  // namespace
