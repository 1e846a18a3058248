// ctest-labels: data
// build/tools/tarvelo-liquidar as a new user runs it: a database file and a run number;
// the progress printed as percentage, tab, text; the run saved; an error box's text and
// nothing saved when the generation stops; exit 2 for a run that does not exist.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "Framework/Data/FbClient.h"
#include "Payroll/Calculation/GenerationSupport.h"
#include "Platform/Base/TerminationSignals.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Every case starts from the same data: one company, two employees, one salary concept assigned to
// both, and active run number 3. The tool is a separate process, so a case sees only its exit
// code, its output and what queries find once the fixture has reconnected.
class LiquidarToolTest : public TDatabaseTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below is
        // inserted when the tests use a server.
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens a database file";
        RunCalculationStructureCheck();
        InsertEmpresa(db, QStringLiteral("EMP"), QString());
        for (const char* e : {"A", "B"}) {
            TEmpleadoFila f;
            f.uuid = QString::fromLatin1(e);
            // 'A' gives legajo 1 and 'B' gives 2; the error box test expects that 1 in front of
            // Empleado A.
            f.legajo = QString::number(e[0] - 'A' + 1);
            f.nombre = QStringLiteral("Empleado ") + QString::fromLatin1(e);
            // The half unit shows whether decimals survive: the slips come to 1000.5000 and
            // 2000.0000, the run to 3000.5000.
            f.basico = e[0] == 'A' ? 1000.5 : 2000;
            Insert(db, f);
        }
        TConceptoFila sueldo;
        sueldo.uuid = QStringLiteral("S");
        sueldo.codigo = QStringLiteral("1");
        sueldo.id = QStringLiteral("SUELDO");
        sueldo.descripcion = QStringLiteral("Sueldo");
        sueldo.tipo = QStringLiteral("R");
        sueldo.calculo = QStringLiteral("begin CANTIDAD := 1; IMPORTE := BASICO; end;");
        sueldo.f931 = QStringLiteral("1");
        Insert(db, sueldo);
        Asignar(db, QStringLiteral("SA"), QStringLiteral("A"), QStringLiteral("S"));
        Asignar(db, QStringLiteral("SB"), QStringLiteral("B"), QStringLiteral("S"));
        db.Exec(
            QStringLiteral("INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, "
                           "PERIODO_MES, PERIODO_ANO, ESTADO, TIPO_EMPLEADOS) VALUES ('RUN', 3, '2025-03-31', 'M', "
                           "'Marzo', 'EMP', 3, 2025, 'A', 'T')"));
    }

    // Runs the tool on the test's database file with the program's connection closed.
    int Run(const QStringList& arguments, QString& output) {
        db.Manager().Connect(false);
        QProcess tool;
        // Found from the directory of the test executable, so the working directory does not
        // matter.
        tool.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/tarvelo-liquidar"));
        tool.setArguments(arguments);
        // Standard output and standard error arrive as one text, so a case can look for the
        // progress and the error box in the same string.
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start();
        // Waits five minutes at most. EXPECT rather than ASSERT, because ASSERT cannot be used in
        // a function that returns a value, and the reconnection below must still happen.
        EXPECT_TRUE(tool.waitForFinished(300000));
        output = QString::fromUtf8(tool.readAll());
        // Callers query the database right after this returns, so the connection has to be back by
        // then.
        db.Manager().Connect(true);
        // An exit code means something only after a normal exit; a crash gives -1, which no case
        // expects.
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
};

TEST_F(LiquidarToolTest, GeneratesTheRunPrintsItsProgressAndSavesIt) {
    QString output;
    ASSERT_EQ(Run({db.DatabasePath(), QStringLiteral("3")}, output), 0) << output.toStdString();
    // The output ends with a newline; without SkipEmptyParts last() would be an empty string
    // instead of the final message.
    const QStringList lines = output.split(QChar('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), QStringLiteral("0\tSelecciono los empleados de la liquidación Marzo"));
    // One of two employees is done when B starts, hence 50.
    EXPECT_TRUE(lines.contains(QStringLiteral("50\tCreo el recibo de sueldo de Empleado B")));
    EXPECT_EQ(lines.last(), QStringLiteral("100\tLiquidación finalizada!"));
    EXPECT_EQ(
        db.Column(QStringLiteral("SELECT CAST(A_PERCIBIR AS VARCHAR(20)) FROM LIQ_RECIBOS WHERE LIQUIDACION = 'RUN' "
                                 "AND ESTADO = 'A' ORDER BY A_PERCIBIR")),
        QStringList({"1000.5000", "2000.0000"}));
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT CAST(TOTAL_A_PERCIBIR AS VARCHAR(20)) FROM LIQUIDACIONES WHERE UUID = 'RUN'")),
        QStringLiteral("3000.5000"));
}

TEST_F(LiquidarToolTest, AGenerationThatStopsPrintsTheErrorBoxAndSavesNothing) {
    // NADA_AQUI is defined nowhere in this setup, so the script stops on the first employee. No
    // WHERE is needed, as SUELDO is the only concept.
    db.Exec(QStringLiteral("UPDATE CONCEPTOS SET CALCULO = 'begin IMPORTE := NADA_AQUI; end;'"));
    QString output;
    EXPECT_EQ(Run({db.DatabasePath(), QStringLiteral("3")}, output), 1);
    EXPECT_TRUE(
        output.contains(QStringLiteral("No se generaron los recibos; la liquidación quedó como estaba.\n"
                                       "Empleado: 1 - Empleado A\nConcepto: 1 - Sueldo\n301: ")))
        << output.toStdString();
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), 0);
}

TEST_F(LiquidarToolTest, ARunThatDoesNotExistEndsWithTwo) {
    // Run 4 has a row, but in state 'D'; run 99 has none. Both have to end with the same code.
    db.Exec(
        QStringLiteral("INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, EMPRESA, ESTADO) VALUES "
                       "('BORRADA', 4, '2025-03-31', 'M', 'EMP', 'D')"));
    for (const char* numero : {"4", "99"}) {
        SCOPED_TRACE(numero);
        QString output;
        EXPECT_EQ(Run({db.DatabasePath(), QString::fromLatin1(numero)}, output), 2) << output.toStdString();
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), 0);
    }
}

TEST_F(LiquidarToolTest, EachCaseEndsWithItsCode) {
    // These cases do not go through Run, so the connection is closed here and opened again before
    // the final count.
    db.Manager().Connect(false);
    QTemporaryDir dir;
    // The path exists but its content is no database, which must give code 1, while a path that
    // does not exist gives 2.
    ASSERT_TRUE(WriteFileBytes(dir.filePath("texto.fdb"), "no soy una base de datos\n"));
    const QString missing = dir.filePath("NADA.FDB");
    const QString file = db.DatabasePath();
    const std::vector<TToolCase> cases = {
        {"no such run", {file, "99"}, 2, "No hay una liquidación activa con el número 99."},
        {"a run number that is not", {file, "tres"}, 2, "No hay una liquidación activa con el número tres."},
        {"no database", {missing, "3"}, 2, "No existe la base de datos " + missing + "."},
        {"a file that is no database", {dir.filePath("texto.fdb"), "3"}, 1, kFbNoEsBase},
        {"missing arguments", {file}, 1, "Faltan argumentos."},
    };
    RunToolCases("tarvelo-liquidar", dir.path(), cases);
    EXPECT_FALSE(QFile::exists(missing)) << "no database is made";
    db.Manager().Connect(true);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), 0);
}

// SIGTERM and SIGINT before the run is read, while it is read, while its slips are
// generated and right before the save: code 1, nothing saved, the database open at once.
TEST_F(LiquidarToolTest, ASignalStopsItWithNothingSaved) {
    QTemporaryDir dir;
    // Eight runs, four steps times two signals, use the same file without a reset, so each must
    // leave it fit for the next.
    for (const char* step : {"base abierta", "consulta", "progreso", "guardado"})
        for (const int signal : {SIGTERM, SIGINT}) {
            db.Manager().Connect(false);
            ExpectStoppedBySignal("tarvelo-liquidar", {db.DatabasePath(), "3"}, step, signal, dir.path());
            ASSERT_TRUE(db.Manager().Connect(true));
            EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS")), 0);
        }
}

}  // namespace
