// ctest-labels: data
// The F.931 tool as a new user tries it from the README, on a database file of its own:
// generate and save a run, recalculate it, export it; what cannot be done (a missing
// file too) ends with code 1 or 2 and nothing saved or written.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "Framework/Data/FbClient.h"
#include "Platform/Base/TerminationSignals.h"
#include "Statutory/F931/F931Support.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"
#include "support/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

TProjectToolRun Tool(const QStringList& arguments) { return RunProjectTool(QStringLiteral("tarvelo-f931"), arguments); }

// Each test gets a database file and an output folder of its own. The fixture fills the database
// in this process and then lets go of it, since the tool runs as a separate process on the same
// file.
class F931Tool : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test goes on with an empty
        // path.
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        RunF931StructureCheck();
        InsertEmpresa(db, "E1", QString());  // CUIT 20-12345678-6
        InsertEmpresa(db, "E2", QString());
        // The tool finds the company by its CUIT, so E2 needs one that differs from E1's. Having
        // two active companies also makes a generation without a CUIT fail.
        db.Exec("UPDATE EMPRESAS SET CUIT = '30-71234567-1' WHERE UUID = 'E2'");
        // The two employees differ on purpose: one CUIL has hyphens and the other has none, and
        // the second is given the schedule type 'H' in place of the default 'D'. The export must
        // write both CUILs as eleven digits.
        InsertEmpleado(db, "P1", "1", "Peña Ana", {{"CUIL", "'27-23456789-1'"}});
        InsertEmpleado(db, "P2", "2", "ROJAS LUIS", {{"CUIL", "'20123456786'"}, {"TIPO_HORARIO", "'H'"}});
        InsertLiquidacion(db, "L1", "E2", EncodeDate(2025, 3, 15));
        // 30 in PRESENCIAS becomes DIAS 30 for the first slip, and 160 in HORAS_NORMALES becomes
        // HORAS 160 for the second.
        InsertRecibo(db, "R1", "L1", "P1", {{"SUELDO", "1000.5"}, {"HABERES", "1000.5"}, {"PRESENCIAS", "30"}});
        InsertRecibo(db, "R2", "L1", "P2", {{"SUELDO", "2000"}, {"HABERES", "2000"}, {"HORAS_NORMALES", "160"}});
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    // For reading between two runs of the tool. Statements sent through db itself need a Reconnect
    // first and have to close the connection again afterwards.
    QStringList Rows(const QString& sql) { return db.ColumnBetweenTools(sql); }
    TRecordingShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    QString file;
};

// Follows one run through the three orders. Each is a new process, so what one order leaves for
// the next is in the database file, found again by the number 1 that the generation prints.
TEST_F(F931Tool, GeneratesRecalculatesAndExportsARunOfTheCompanyOfThatCuit) {
    const TProjectToolRun generated = Tool({file, "generar", "2025-03-01", "2025-03-31", "30-71234567-1"});
    EXPECT_EQ(generated.exitCode, 0);
    // A progress line is the percentage, a tab and the text. With two employees the first works at
    // 0 and the second at 50, and 100 comes at the end. The number line has no percentage.
    EXPECT_EQ(
        generated.out,
        QStringList({"0\tSelecciono los empleados de la liquidación F931", "0\tCreo el recibo F931 de Peña Ana",
                     "0\tDatos de Peña Ana...", "0\tSe completo el recibo de Peña Ana!",
                     "50\tCreo el recibo F931 de ROJAS LUIS", "50\tDatos de ROJAS LUIS...",
                     "50\tSe completo el recibo de ROJAS LUIS!", "100\tLiquidación finalizada!", "NUMERO_F931: 1"}));
    // Joins each slip to its run so that one text shows the company, employee, amount, days and
    // hours. In SQL a NULL in a concatenation makes the whole text NULL, so this also needs the
    // unused days or hours to be stored as 0.
    EXPECT_EQ(
        Rows(
            "SELECT TRIM(L.EMPRESA) || ' ' || TRIM(R.PERSONAL) || ' ' || CAST(R.SUELDO AS VARCHAR(20)) || ' ' || R.DIAS || ' ' "
            "|| R.HORAS FROM LIQ_RECIBOS_F931 R JOIN LIQUIDACIONES_F931 L ON (R.LIQUIDACION_F931 = L.UUID) ORDER BY "
            "R.PERSONAL"),
        QStringList({"E2 P1 1000.5000 30 0", "E2 P2 2000.0000 0 160"}));

    const TProjectToolRun recalculated = Tool({file, "recalcular", "1"});
    EXPECT_EQ(recalculated.exitCode, 0);
    EXPECT_EQ(recalculated.out.last(), QStringLiteral("100\tRecalculo finalizado"));

    const QString out = dir.filePath("F931.txt");
    const TProjectToolRun exported = Tool({file, "exportar", "1", out});
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.out, QStringList({"0\tRecibo F931 de Peña Ana...", "0\tRecibo F931 de ROJAS LUIS...",
                                         "100\tExportación completada!", "Se completó la exportación con éxito."}));
    const QByteArray bytes = ReadFileBytes(out);
    // One record of 501 bytes per slip, 1002 in all. The size is asserted first because the second
    // record is then read at offset 501.
    ASSERT_EQ(bytes.size(), 2 * 501);
    // The ñ must be the single byte F1, not the two bytes of UTF-8, so bytes are compared. The
    // literal is broken after \xF1 because the "a" that follows is a hex digit and would be taken
    // into the escape.
    EXPECT_TRUE(
        bytes.startsWith("27234567891Pe\xF1"
                         "a Ana"));
    EXPECT_EQ(bytes.mid(501, 11), QByteArray("20123456786"));
}

// An empty declaration is no success: ranges the generation refuses, an export with
// no slips, an output without a name, a date past what the database holds.
TEST_F(F931Tool, AnEmptyDeclarationIsRefusedWithItsReason) {
    const TProjectToolRun backwards = Tool({file, "generar", "2025-03-31", "2025-03-01", "30-71234567-1"});
    EXPECT_EQ(backwards.exitCode, 1);
    EXPECT_EQ(backwards.out, QStringList({"No se generaron los recibos F931; la liquidación quedó como estaba.",
                                          "La fecha desde (31/03/2025) es posterior a la fecha hasta (01/03/2025)."}));
    // 31/12/9999 is a single day past the last one allowed, 30/12/9999, so this tries the very
    // edge of the range.
    const TProjectToolRun far = Tool({file, "generar", "2025-03-01", "9999-12-31", "30-71234567-1"});
    EXPECT_EQ(far.exitCode, 1);
    EXPECT_EQ(far.out,
              QStringList({"No se generaron los recibos F931; la liquidación quedó como estaba.",
                           "Las fechas de la liquidación F931 deben estar entre el 01/01/0001 y el 30/12/9999."}));
    // Neither refused range left a run behind. The next one saved still gets number 1, so they
    // used up no number either.
    EXPECT_TRUE(Rows("SELECT UUID FROM LIQUIDACIONES_F931").isEmpty());

    // a range without pay slips saves a run without slips, which has nothing to export
    const TProjectToolRun empty = Tool({file, "generar", "2024-01-01", "2024-01-31", "30-71234567-1"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out.last(), QStringLiteral("NUMERO_F931: 1"));
    const QString out = dir.filePath("F931.txt");
    // The file has content before the export, so the test can tell a refused export from one that
    // empties or replaces its output.
    ASSERT_TRUE(WriteFileBytes(out, "anterior"));
    const TProjectToolRun exported = Tool({file, "exportar", "1", out});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_EQ(exported.out, QStringList({"La declaración no tiene recibos para exportar."}));
    EXPECT_EQ(ReadFileBytes(out), QByteArray("anterior"));

    const TProjectToolRun unnamed = Tool({file, "exportar", "1", ""});
    EXPECT_EQ(unnamed.exitCode, 1);
    EXPECT_EQ(unnamed.out, QStringList({"No se indicó el archivo de salida."}));
    // Hidden files are listed too, so a temporary file left under a name starting with a dot would
    // show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"F931.txt"}));
}

TEST_F(F931Tool, WhatCannotBeDoneEndsWithItsCodeAndLeavesNothingBehind) {
    const TProjectToolRun noCompany = Tool({file, "generar", "2025-03-01", "2025-03-31"});  // two active companies
    EXPECT_EQ(noCompany.exitCode, 2);
    EXPECT_EQ(noCompany.out, QStringList({"No hay una única empresa activa: indique su CUIT."}));
    EXPECT_EQ(Tool({file, "generar", "2025-03-01", "2025-03-31", "20-99999999-9"}).exitCode, 2);
    EXPECT_EQ(Tool({file, "exportar", "4", dir.filePath("x.txt")}).exitCode, 2);
    EXPECT_EQ(Tool({file, "recalcular", "4"}).exitCode, 2);
    EXPECT_TRUE(Rows("SELECT UUID FROM LIQUIDACIONES_F931").isEmpty());

    // a failing query: the box printed, nothing saved
    db.Reconnect();
    // Comes after the other calls because it spoils the database for any later generation, which
    // reads this column. SetUp had closed the connection, so it is opened for the change and
    // closed again before the tool runs.
    db.Exec("ALTER TABLE LIQ_RECIBOS DROP PRESENCIAS");
    db.Manager().Connect(false);
    const TProjectToolRun failed = Tool({file, "generar", "2025-03-01", "2025-03-31", "30-71234567-1"});
    EXPECT_EQ(failed.exitCode, 1);
    // Searched for among the lines, not compared whole, because the rest of the output is not
    // fixed here.
    EXPECT_TRUE(failed.out.contains("No se generaron los recibos F931; la liquidación quedó como estaba."))
        << failed.out.join('\n').toStdString();
    EXPECT_TRUE(Rows("SELECT UUID FROM LIQUIDACIONES_F931").isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // a mistyped path is no database to make
    const QString fresh = dir.filePath("NUEVA.FDB");
    const TProjectToolRun created = Tool({fresh, "generar", "2025-03-01", "2025-03-31"});
    EXPECT_EQ(created.exitCode, 2);
    EXPECT_EQ(created.out, QStringList({"No existe la base de datos " + fresh + "."}));
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

// Runs a table of calls against one prepared state: run number 1 saved, an earlier output file, a
// text file posing as a database and a folder named like an output.
TEST_F(F931Tool, EachCaseEndsWithItsCode) {
    ASSERT_EQ(Tool({file, "generar", "2025-03-01", "2025-03-31", "30-71234567-1"}).exitCode, 0);
    const QString out = dir.filePath("F931.txt");
    ASSERT_TRUE(WriteFileBytes(out, "el archivo de antes"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("texto.fdb"), "no soy una base de datos\n"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.txt"));
    const QString fresh = dir.filePath("NUEVA.FDB");
    // Code 2 is for what is not there: the run, the company or the database. Code 1 is for
    // arguments or files that cannot be used. A number that is not one, "cuatro", counts as a run
    // not found and is repeated in the message. The export that succeeds comes last and is the
    // only case to name a file after its text.
    const std::vector<TToolCase> cases = {
        {"no such run", {file, "exportar", "4", out}, 2, "No hay una liquidación F931 activa con el número 4."},
        {"no such run to recalculate",
         {file, "recalcular", "cuatro"},
         2,
         "No hay una liquidación F931 activa con el número cuatro."},
        {"no company of that CUIT",
         {file, "generar", "2025-03-01", "2025-03-31", "20-99999999-9"},
         2,
         "No hay una empresa activa con el CUIT 20-99999999-9."},
        {"dates that are not dates",
         {file, "generar", "01/03/2025", "2025-03-31"},
         1,
         "Fechas no válidas: use AAAA-MM-DD."},
        {"no output", {file, "exportar", "1", ""}, 1, "No se indicó el archivo de salida."},
        {"an unknown order", {file, "liquidar", "1"}, 1, "Orden desconocida."},
        {"missing arguments", {file}, 1, "Faltan argumentos."},
        {"a file that is no database", {dir.filePath("texto.fdb"), "recalcular", "1"}, 1, kFbNoEsBase},
        {"a folder in the file's place", {file, "exportar", "1", dir.filePath("carpeta.txt")}, 1, "No se pudo"},
        {"no database: none is made", {fresh, "recalcular", "1"}, 2, "No existe la base de datos " + fresh + "."},
        {"the export", {file, "exportar", "1", out}, 0, "Se completó la exportación con éxito.", {"F931.txt"}},
    };
    RunToolCases("tarvelo-f931", dir.path(), cases);
    // Still the single run saved at the start: no case added or removed one.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_F931"), QStringList({"1"}));
}

// The database file as the export's OUT, by any name: code 1, the database whole.
TEST_F(F931Tool, TheDatabaseIsNeverItsOutput) {
    // Run 1 has to exist with its slips, or the export would be refused for lack of them and the
    // output path would prove nothing.
    ASSERT_EQ(Tool({file, "generar", "2025-03-01", "2025-03-31", "30-71234567-1"}).exitCode, 0);
    // The helper chooses the output names to try and the lambda turns each into the tool's
    // arguments, with the database as both the source and, under some name, the target.
    ExpectDatabaseNeverOutput("tarvelo-f931", file, [&](const QString& out) {
        return QStringList{file, "exportar", "1", out};
    });
}

// SIGTERM and SIGINT at each step of a generation (nothing saved) and while the export's
// file is written (the earlier file kept): code 1, the database open at once after.
TEST_F(F931Tool, ASignalStopsItWithNothingSavedOrWritten) {
    const QString out = dir.filePath("F931.txt");
    ASSERT_TRUE(WriteFileBytes(out, "el archivo de antes"));
    const QStringList generar = {file, "generar", "2025-03-01", "2025-03-31", "30-71234567-1"};
    // Four steps by two signals make eight stopped generations. The count is read after each one,
    // so a step that saved something is caught at once, and the reading also needs the database to
    // be free again.
    for (const char* step : {"base abierta", "consulta", "progreso", "guardado"})
        for (const int signal : {SIGTERM, SIGINT}) {
            ExpectStoppedBySignal("tarvelo-f931", generar, step, signal, dir.path());
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_F931"), QStringList({"0"}));
        }
    // Saved only now, since the counts above must stay at 0. The exports stopped below need this
    // run to write from.
    ASSERT_EQ(Tool(generar).exitCode, 0);
    for (const int signal : {SIGTERM, SIGINT})
        ExpectStoppedBySignal("tarvelo-f931", {file, "exportar", "1", out}, "escritura", signal, dir.path());
}

}  // namespace
