// ctest-labels: data
// The payment order tool as a new user tries it from the README, on a database file of
// its own: create an order from a run, export it; what cannot be done ends with code 1
// or 2 and nothing saved or written.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "Framework/Data/FbClient.h"
#include "Platform/Base/TerminationSignals.h"
#include "Statutory/Payments/PagoHaberesSupport.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"
#include "support/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Runs the tool as a separate process and hands back its exit code and the lines of its two
// outputs.
TProjectToolRun Tool(const QStringList& arguments) {
    return RunProjectTool(QStringLiteral("tarvelo-pago-haberes"), arguments);
}

// Each test gets a database file with run number 7 and two employees to pay. The test's own
// connection is closed before the tool runs, and a test that changes data has to call Reconnect()
// first and Connect(false) afterwards.
class PagoHaberesTool : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so nothing below is prepared and the test body does not
        // run.
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        RunPaymentsStructureCheck();
        InsertEmpresa(db, "E1", QString());
        db.Exec("UPDATE EMPRESAS SET NOMBRE = 'Tarvelo SRL', CUIT = '30-71234567-1' WHERE UUID = 'E1'");
        InsertBancoConSucursales(db, "B1", 2);
        InsertTiposDeCuenta(db);
        InsertLiquidacionDePago(db, "L1", "E1");
        // The helper numbers every run 1. With 7, the run's number cannot be mistaken for that of
        // the first order, which is 1.
        db.Exec("UPDATE LIQUIDACIONES SET NUMERO = 7 WHERE UUID = 'L1'");
        // One CUIL is stored with hyphens and the other without. The bank file is expected to hold
        // digits alone, and the ñ checks its encoding.
        InsertEmpleadoDePago(db, "P1", "1", "Peña Ana", "27-23456789-1");
        InsertEmpleadoDePago(db, "P2", "2", "ROJAS LUIS", "20123456786");
        InsertCuentaDeEmpleado(db, "C1", "P1", "B1", "B1-S2", "CA", "0140999800000123456784");
        InsertCuentaDeEmpleado(db, "C2", "P2", "B1", "B1-S1", "CC", "2850590994000000000014");
        InsertReciboDePago(db, "R1", "L1", "P1", 1000.5);
        InsertReciboDePago(db, "R2", "L1", "P2", 2000);
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    // Reads between two runs of the tool, while the test's connection is closed, so callers need
    // no Reconnect() around it as db.Exec does.
    QStringList Rows(const QString& sql) { return db.ColumnBetweenTools(sql); }
    // Declared before db, so it is built first and destroyed after it.
    TRecordingShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    QString file;
};

TEST_F(PagoHaberesTool, CreatesAnOrderFromARunAndExportsIt) {
    // --crear takes the run's number, and the tool prints the number of the order it made.
    const TProjectToolRun created = Tool({file, "--crear", "7"});
    EXPECT_EQ(created.exitCode, 0) << created.err.join('\n').toStdString();
    EXPECT_EQ(created.out, QStringList({"1"}));
    // 1000.5 + 2000 = 3000.5, which the column returns as text with four decimals.
    EXPECT_EQ(Rows("SELECT NUMERO || '|' || TRIM(LIQUIDACION) || '|' || LINEAS || '|' || IMPORTE_TOTAL FROM "
                   "ORDEN_PAGO_HABERES"),
              QStringList({"1|L1|2|3000.5000"}));
    EXPECT_EQ(Rows("SELECT TRIM(CUENTA_BANCARIA) || '|' || TRIM(PERSONAL) || '|' || IMPORTE FROM "
                   "ORDEN_PAGO_HABERES_DETALLE WHERE ESTADO = 'A' ORDER BY 1"),
              QStringList({"C1|P1|1000.5000", "C2|P2|2000.0000"}));
    EXPECT_EQ(Tool({file, "--crear", "7"}).out, QStringList({"2"})) << "a second order of the same run";

    const QString chosen = dir.filePath("pago.txt");
    // Without --crear the arguments are the database, the order's number and the chosen file. The
    // order's number goes into the name, so pago.txt becomes pago_1.txt.
    const TProjectToolRun exported = Tool({file, "1", chosen});
    EXPECT_EQ(exported.exitCode, 0) << exported.err.join('\n').toStdString();
    EXPECT_EQ(exported.out, QStringList({dir.filePath("pago_1.txt")}));
    // The success message goes to the error output, which leaves the standard output with just the
    // path of the file.
    EXPECT_EQ(exported.err, QStringList({"Se completó la exportación con éxito."}));
    const QList<QByteArray> records = ReadFileBytes(dir.filePath("pago_1.txt")).split('\n');
    // A header, two employees and a trailer make four records. The fifth piece is the empty one
    // after the last line break.
    ASSERT_EQ(records.size(), 5);
    EXPECT_TRUE(records[0].startsWith("1Tarvelo SRL     "));
    // The 22 digits of the CBU are followed by the amount in ten digits without a decimal point:
    // 1000.50 is 0000100050.
    EXPECT_EQ(records[1].mid(1, 32), QByteArray("01409998000001234567840000100050"));
    // The CUIL has lost its hyphens and ñ is the single byte F1. The literal is split because the
    // following "a" is a hex digit and would be read as part of the escape.
    EXPECT_EQ(records[1].mid(48, 19), QByteArray("27234567891Pe\xF1"
                                                 "a Ana"));
    // The trailer ends its 18 characters with the total in the same form: 3000.50 is 300050.
    EXPECT_EQ(records[3].left(18), QByteArray("300000400000300050"));
}

TEST_F(PagoHaberesTool, WhatCannotBeDoneEndsWithItsCodeAndLeavesNothingBehind) {
    EXPECT_EQ(Tool({file, "--crear", "8"}).exitCode, 2);
    // A word in place of the number ends like a number that no run has, with code 2.
    EXPECT_EQ(Tool({file, "--crear", "siete"}).exitCode, 2);
    EXPECT_EQ(Tool({file, "5", dir.filePath("x.txt")}).exitCode, 2);
    EXPECT_TRUE(Rows("SELECT UUID FROM ORDEN_PAGO_HABERES").isEmpty());

    // an order the bank would reject: the box printed, code 1, no file
    ASSERT_EQ(Tool({file, "--crear", "7"}).exitCode, 0);
    // SetUp closed the connection, so it is opened for the update and closed again before the tool
    // needs the file.
    db.Reconnect();
    // Just the last digit changes, from 4 to 5, which is enough for the CBU to be refused.
    db.Exec("UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0140999800000123456785' WHERE UUID = 'C1'");
    db.Manager().Connect(false);
    const TProjectToolRun refused = Tool({file, "1", dir.filePath("x.txt")});
    // The order exists and its data is refused, hence 1. Code 2 above is for a run or an order
    // that is not found.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QStringList({"No se exportó el archivo de Pago de Haberes. Corrija estos datos:",
                                        "Empleado: 1 - Peña Ana, CBU inválido: 0140999800000123456785"}));
    EXPECT_TRUE(refused.out.isEmpty());
    // The folder is still empty, so not even a partial file is left.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // a mistyped path is no database to make
    const QString fresh = dir.filePath("NUEVA.FDB");
    const TProjectToolRun missing = Tool({fresh, "--crear", "1"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err, QStringList({"No existe la base de datos " + fresh + "."}));
    // Trying to open the path must not create the file.
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

TEST_F(PagoHaberesTool, EachCaseEndsWithItsCode) {
    // An earlier export already has the name that the last case writes.
    ASSERT_TRUE(WriteFileBytes(dir.filePath("pago_1.txt"), "el archivo de antes"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("texto.fdb"), "no soy una base de datos\n"));
    const QString fresh = dir.filePath("NUEVA.FDB");
    // The order of the cases matters. The last one exports the order made by the one before it.
    // "no destination" comes while order 1 does not exist yet and still ends with 1, so the
    // destination is checked before the order is looked up.
    const std::vector<TToolCase> cases = {
        {"no such run", {file, "--crear", "8"}, 2, "No hay una liquidación activa con el número 8."},
        {"a run number that is not",
         {file, "--crear", "siete"},
         2,
         "No hay una liquidación activa con el número siete."},
        {"no such order",
         {file, "5", dir.filePath("pago.txt")},
         2,
         "No hay una orden de pago de haberes activa con el número 5."},
        {"no destination", {file, "1", ""}, 1, "Falta el destino."},
        {"missing arguments", {file, "--crear"}, 1, "Faltan argumentos."},
        {"a file that is no database", {dir.filePath("texto.fdb"), "--crear", "7"}, 1, kFbNoEsBase},
        {"no database: none is made", {fresh, "--crear", "1"}, 2, "No existe la base de datos " + fresh + "."},
        {"an order of the run", {file, "--crear", "7"}, 0, "1"},
        {"its file", {file, "1", dir.filePath("pago.txt")}, 0, dir.filePath("pago_1.txt"), {"pago_1.txt"}},
    };
    RunToolCases("tarvelo-pago-haberes", dir.path(), cases);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ORDEN_PAGO_HABERES"), QStringList({"1"}));
}

// An order of nobody is no order: a run without slips makes none, and an order without
// lines writes no bank file of a header and a trailer alone.
TEST_F(PagoHaberesTool, NothingToPayIsRefused) {
    ASSERT_EQ(Tool({file, "--crear", "7"}).exitCode, 0);
    db.Reconnect();
    // State 'D' takes the lines out of use without deleting their rows; the order itself stays
    // active.
    db.Exec("UPDATE ORDEN_PAGO_HABERES_DETALLE SET ESTADO = 'D'");
    db.Manager().Connect(false);
    RunToolCases("tarvelo-pago-haberes", dir.path(),
                 {{"an order without lines", {file, "1", dir.filePath("pago.txt")}, 1, kOrdenDePagoSinLineas}});
    db.Reconnect();
    db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D'");
    db.Manager().Connect(false);
    // The lines are still out of use, yet exporting order 1 now reports the run without slips, so
    // that check comes before the one for lines.
    RunToolCases("tarvelo-pago-haberes", dir.path(),
                 {{"an order of a run without slips", {file, "--crear", "7"}, 1, kLiquidacionSinRecibosParaPagar},
                  {"its bank file", {file, "1", dir.filePath("pago.txt")}, 1, kLiquidacionSinRecibosParaPagar}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ORDEN_PAGO_HABERES"), QStringList({"1"})) << "only the first order";
}

// The database file as the bank file's name, by any name: code 1, the database whole.
TEST_F(PagoHaberesTool, TheDatabaseIsNeverItsOutput) {
    ASSERT_EQ(Tool({file, "--crear", "7"}).exitCode, 0);
    // the file written is the chosen name ending in "_1.txt": a database of that name
    const QString database = QFileInfo(file).absoluteDir().filePath("base_1.txt");
    // The copy is made after order 1 was created, so the export finds its order there and gets as
    // far as the output name.
    ASSERT_TRUE(QFile::copy(file, database));
    ExpectDatabaseNeverOutput("tarvelo-pago-haberes", database, [&](const QString& out) {
        // Takes the six characters of "_1.txt" off and adds ".txt", so base_1.txt is passed as
        // base.txt and the tool turns it back into the database's own name.
        return QStringList{database, "1", out.left(out.size() - 6) + ".txt"};
    });
}

// SIGTERM and SIGINT while an order is made (nothing saved) and while its file is written
// (the earlier file kept): code 1, the database open at once after.
TEST_F(PagoHaberesTool, ASignalStopsItWithNothingSavedOrWritten) {
    ASSERT_TRUE(WriteFileBytes(dir.filePath("pago_1.txt"), "el archivo de antes"));
    for (const char* step : {"base abierta", "consulta", "guardado"})
        for (const int signal : {SIGTERM, SIGINT}) {
            ExpectStoppedBySignal("tarvelo-pago-haberes", {file, "--crear", "7"}, step, signal, dir.path());
            // Checked after each of the six stopped runs, since a later count could not tell which
            // of them had saved an order.
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM ORDEN_PAGO_HABERES"), QStringList({"0"}));
        }
    // The same command now succeeds on the same file, and the order it makes is the one exported
    // below.
    ASSERT_EQ(Tool({file, "--crear", "7"}).exitCode, 0);
    for (const int signal : {SIGTERM, SIGINT})
        ExpectStoppedBySignal("tarvelo-pago-haberes", {file, "1", dir.filePath("pago.txt")}, "escritura", signal,
                              dir.path());
}

}  // namespace
