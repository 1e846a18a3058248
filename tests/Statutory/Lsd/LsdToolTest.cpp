// ctest-labels: data
// The LSD tool as a new user tries it from the README, on a database file of its own:
// a run created on the payroll run of that number, generated, saved and exported; what
// cannot be done ends with code 1 or 2 and no file.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "Framework/Data/FbClient.h"
#include "Platform/Base/TerminationSignals.h"
#include "Statutory/Lsd/LsdSupport.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"
#include "support/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

TProjectToolRun Tool(const QStringList& arguments) { return RunProjectTool(QStringLiteral("tarvelo-lsd"), arguments); }

class LsdTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        RunLsdStructureCheck();
        InsertEmpresa(db, "E1", QString());
        db.Exec("UPDATE EMPRESAS SET CUIT = '30-70000000-8' WHERE UUID = 'E1'");
        InsertEmpleado(db, "P1", "1", "Peña Ana", {{"CUIL", "'27-22222222-8'"}, {"CUENTA_PRINCIPAL", "'CB1'"}});
        InsertEmpleado(db, "P2", "2", "ROJAS LUIS",
                       {{"CUIL", "'20123456786'"}, {"TIPO_HORARIO", "'H'"}, {"CUENTA_PRINCIPAL", "'CB2'"}});
        for (auto [uuid, personal, cbu] :
             {std::tuple{"CB1", "P1", "0170001500000000123459"}, std::tuple{"CB2", "P2", "2850590994009004181356"}})
            InsertRow(db, "EMPLEADOS_CUENTAS_BANCARIAS",
                      {{"UUID", Quoted(uuid)},
                       {"PERSONAL", Quoted(personal)},
                       {"CBU", Quoted(cbu)},
                       {"ORDEN", "1"},
                       {"ESTADO", "'A'"}},
                      {});
        InsertLiquidacion(db, "L1", "E1", {{"NUMERO", "7"}});
        InsertRecibo(db, "R1", "L1", "P1", {{"HABERES", "1000.5"}, {"PRESENCIAS", "30"}});
        InsertRecibo(db, "R2", "L1", "P2", {{"HABERES", "2000"}, {"HORAS_TOTALES", "160"}});
        InsertConcepto(db, "C1", "1", "R");
        InsertDetalle(db, "D1", "R1", "C1", {{"CANTIDAD", "30"}, {"HABERES", "1000.5"}, {"IMPORTE", "1000.5"}});
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    QStringList Rows(const QString& sql) { return db.ColumnBetweenTools(sql); }
    TRecordingShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    QString file;
};

TEST_F(LsdTool, CreatesGeneratesSavesAndExportsTheLsdOfAPayrollRun) {
    const QString out = dir.filePath("LSD.txt");
    const TProjectToolRun run = Tool({file, "7", out});
    EXPECT_EQ(run.exitCode, 0) << run.out.join('\n').toStdString();
    EXPECT_EQ(run.out, QStringList({"0\tCreo el recibo LSD de Peña Ana", "0\tConceptos de Peña Ana...",
                                    "0\tSe completo el recibo de Peña Ana!", "50\tCreo el recibo LSD de ROJAS LUIS",
                                    "50\tConceptos de ROJAS LUIS...", "50\tSe completo el recibo de ROJAS LUIS!",
                                    "100\tLiquidación finalizada!", "0\tRecibo LSD de Peña Ana...",
                                    "0\tRecibo LSD de ROJAS LUIS...", "100\tExportación completada!",
                                    "Se completó la exportación con éxito."}));
    EXPECT_EQ(Rows("SELECT NUMERO_LSD || ' ' || FORMA_PAGO FROM LIQUIDACIONES_LSD"), QStringList({"1 3"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQ_RECIBOS_LSD"), QStringList({"2"}));
    const QList<QByteArray> lines = ReadFileBytes(out).split('\n');
    ASSERT_EQ(lines.size(), 7) << "01, two 02, one 03, two 04 and the end of the last line";
    EXPECT_EQ(lines[0], QByteArray("0130700000008SJ202001M0000130000002\r"));
    EXPECT_TRUE(lines[3].startsWith("0327222222228000000000103000$000000000100050C"));

    // cash: no account needed
    const TProjectToolRun cash = Tool({file, "7", dir.filePath("EFECTIVO.txt"), "1"});
    EXPECT_EQ(cash.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir.filePath("EFECTIVO.txt")).split('\n')[1].mid(73, 22), QByteArray(22, ' '));
}

TEST_F(LsdTool, AnEmptyOutputNameEndsWithOneBeforeAnythingIsSaved) {
    const TProjectToolRun run = Tool({file, "7", ""});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringList({"No se indicó el archivo de salida."}));
    EXPECT_TRUE(Rows("SELECT UUID FROM LIQUIDACIONES_LSD").isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LsdTool, ARefusalOrAnErrorEndsWithItsCodeAndNoFile) {
    // Peña Ana without principal account: credit to an account is refused
    db.Reconnect();
    db.Exec("UPDATE EMPLEADOS SET CUENTA_PRINCIPAL = NULL WHERE UUID = 'P1'");
    db.Manager().Connect(false);
    const QString out = dir.filePath("LSD.txt");
    const TProjectToolRun refused = Tool({file, "7", out, "3"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.contains("No se generó el archivo LSD.")) << refused.out.join('\n').toStdString();
    EXPECT_TRUE(refused.out.contains("Empleado: 1 - Peña Ana: CBU (el empleado no tiene cuenta principal)"))
        << refused.out.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(out));
    // checked before the save: no run, no slips, no number used
    for (int again = 0; again < 2; ++again) EXPECT_EQ(Tool({file, "7", out, "3"}).exitCode, 1);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_LSD"), QStringList({"0"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQ_RECIBOS_LSD"), QStringList({"0"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE_LSD"), QStringList({"0"}));
    const TProjectToolRun cash = Tool({file, "7", out, "1"});
    EXPECT_EQ(cash.exitCode, 0) << cash.out.join('\n').toStdString();
    EXPECT_EQ(Rows("SELECT NUMERO_LSD FROM LIQUIDACIONES_LSD"), QStringList({"1"})) << "the first number";
    ASSERT_TRUE(QFile::remove(out));

    const TProjectToolRun missing = Tool({file, "8", out});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, QStringList({"No hay una liquidación activa con el número 8."}));
    EXPECT_EQ(Tool({file, "7", out, "4"}).exitCode, 1) << "a payment form that is none is refused";

    // a failing query: the box printed, nothing written
    db.Reconnect();
    db.Exec("ALTER TABLE LIQ_RECIBOS DROP PRESENCIAS");
    db.Manager().Connect(false);
    const TProjectToolRun failed = Tool({file, "7", out, "1"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.contains("No se generaron los recibos LSD; la liquidación quedó como estaba."))
        << failed.out.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(LsdTool, EachCaseEndsWithItsCode) {
    const QString out = dir.filePath("LSD.txt");
    ASSERT_TRUE(WriteFileBytes(out, "el archivo de antes"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("texto.fdb"), "no soy una base de datos\n"));
    const QString missing = dir.filePath("NADA.FDB");
    const std::vector<TToolCase> cases = {
        {"no such payroll run", {file, "8", out}, 2, "No hay una liquidación activa con el número 8."},
        {"a run number that is not", {file, "siete", out}, 2, "No hay una liquidación activa con el número siete."},
        {"no database", {missing, "7", out}, 2, "No existe la base de datos " + missing + "."},
        {"a file that is no database", {dir.filePath("texto.fdb"), "7", out}, 1, kFbNoEsBase},
        {"a payment form that is none",
         {file, "7", out, "4"},
         1,
         "La forma de pago es 1 (efectivo), 2 (cheque) o 3 (acreditación en cuenta)."},
        {"no output", {file, "7", ""}, 1, "No se indicó el archivo de salida."},
        {"missing arguments", {file, "7"}, 1, "Faltan o sobran argumentos."},
        {"the LSD of the run", {file, "7", out}, 0, "Se completó la exportación con éxito.", {"LSD.txt"}},
    };
    RunToolCases("tarvelo-lsd", dir.path(), cases);
    EXPECT_FALSE(QFile::exists(missing)) << "no database is made";
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_LSD"), QStringList({"1"})) << "only the last case saved";
}

// The run is saved only with its file: an OUT that cannot be written (a folder, a folder
// that does not exist, a path through a file) ends with code 1 and no run stored, however
// often it is tried, and the next try that can write saves the first number.
TEST_F(LsdTool, AFileThatCannotBeWrittenSavesNoRun) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.txt"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("archivo"), "no es una carpeta"));
    const std::vector<TToolCase> cases = {
        {"a folder in the file's place",
         {file, "7", dir.filePath("carpeta.txt")},
         1,
         "No se pudo grabar el archivo " + dir.filePath("carpeta.txt") + ": el nombre corresponde a una carpeta"},
        {"a folder that does not exist",
         {file, "7", dir.filePath("falta/LSD.txt")},
         1,
         "No se pudo grabar el archivo " + dir.filePath("falta/LSD.txt") + ": la carpeta no existe"},
        {"a path through a file",
         {file, "7", dir.filePath("archivo/LSD.txt")},
         1,
         "No se pudo grabar el archivo " + dir.filePath("archivo/LSD.txt") +
             ": una parte de la ruta no es una carpeta"},
    };
    for (int again = 0; again < 3; ++again) {
        SCOPED_TRACE(again);
        RunToolCases("tarvelo-lsd", dir.path(), cases);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_LSD"), QStringList({"0"}));
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQ_RECIBOS_LSD"), QStringList({"0"}));
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE_LSD"), QStringList({"0"}));
    }
    ASSERT_EQ(Tool({file, "7", dir.filePath("LSD.txt")}).exitCode, 0);
    EXPECT_EQ(Rows("SELECT NUMERO_LSD FROM LIQUIDACIONES_LSD"), QStringList({"1"})) << "no number was used";
}

// A file whose name cannot be taken once the run's save is committed (an immutable earlier
// OUT: every write before the last step succeeds): the save is undone, code 1, no run
// stored, the earlier file as it was.
TEST_F(LsdTool, ASaveWhoseFileFailsAtTheLastStepIsUndone) {
    const QString out = dir.filePath("LSD.txt");
    ASSERT_TRUE(WriteFileBytes(out, "el archivo de antes"));
    const TImmutableFile stuck(out);
    if (!stuck.Set()) GTEST_SKIP() << "this process may not make a file immutable";
    RunToolCases(
        "tarvelo-lsd", dir.path(),
        {{"an earlier file that cannot be replaced", {file, "7", out}, 1, "No se guardó la liquidación LSD."}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_LSD"), QStringList({"0"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQ_RECIBOS_LSD"), QStringList({"0"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE_LSD"), QStringList({"0"}));
    EXPECT_EQ(ReadFileBytes(out), QByteArray("el archivo de antes"));
}

// A payroll run without active slips has no LSD: refused before anything is saved or written.
TEST_F(LsdTool, ARunWithoutSlipsIsRefused) {
    db.Reconnect();
    db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D'");
    db.Manager().Connect(false);
    RunToolCases("tarvelo-lsd", dir.path(),
                 {{"a run without slips",
                   {file, "7", dir.filePath("LSD.txt")},
                   1,
                   "La liquidación LSD no tiene recibos para exportar."}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_LSD"), QStringList({"0"}));
}

// The database file as OUT, by any name: code 1, nothing saved, the database whole.
TEST_F(LsdTool, TheDatabaseIsNeverItsOutput) {
    ExpectDatabaseNeverOutput("tarvelo-lsd", file, [&](const QString& out) { return QStringList{file, "7", out}; });
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_LSD"), QStringList({"0"}));
}

// SIGTERM and SIGINT before the run is read, while it is read, while its slips are
// generated, right before the save and once its file is whole, before it takes its name: code
// 1, nothing saved or written, the database open at once after.
TEST_F(LsdTool, ASignalStopsItWithNothingSaved) {
    ASSERT_TRUE(WriteFileBytes(dir.filePath("LSD.txt"), "el archivo de antes"));
    for (const char* step : {"base abierta", "consulta", "progreso", "guardado", "escritura"})
        for (const int signal : {SIGTERM, SIGINT}) {
            ExpectStoppedBySignal("tarvelo-lsd", {file, "7", dir.filePath("LSD.txt")}, step, signal, dir.path());
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM LIQUIDACIONES_LSD"), QStringList({"0"}));
        }
}

}  // namespace
