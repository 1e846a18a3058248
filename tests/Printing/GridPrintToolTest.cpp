// The developer tool prints a described document to files, as the print job would.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Printing/GridPrintSupport.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

// The exit code stays -1 for a run that gave no result, apart from the 0, 1 and 2 that the tests
// expect of the tool.
struct TRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the tool ends, for a minute at most. waitForFinished also gives false when the
// program could not be started, so a failed start and a run that takes too long both come back as
// -1 with empty texts.
TRun RunTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(TARVELO_GRIDPRINT_TOOL), arguments);
    TRun run;
    if (!tool.waitForFinished(60000)) return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// The fixture is built anew for each test, so the folder starts empty and is removed with its
// files at the end.
class GridPrintToolTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& text) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(test::WriteFileBytes(path, text));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(GridPrintToolTest, PrintsEveryCopyToItsFile) {
    const QString out = dir_.filePath(QStringLiteral("recibo"));
    // The second argument is only a stem: copy n goes to the stem with .n added, here recibo.1 and
    // recibo.2.
    const TRun run = RunTool({test::GoldenPath(QStringLiteral("tool.desc")), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Recibo (Copia 1)\nRecibo (Copia 2)\n"));
    const QByteArray golden = test::ReadGolden(QStringLiteral("tool.gold"));
    EXPECT_EQ(test::ReadFileBytes(out + QStringLiteral(".1")), golden)
        << test::Spell(test::ReadFileBytes(out + QStringLiteral(".1")));
    EXPECT_EQ(test::ReadFileBytes(out + QStringLiteral(".2")), golden);
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".3")));
}

TEST_F(GridPrintToolTest, APrinterTableEntryAndOnePage) {
    // The entry's sequences return in the bytes expected below: PRNSelLength gives the leading 27
    // 67, PRNNormal the 7 just before the text. The comma in the name has to reach the output line
    // whole.
    const QString table = Write(QStringLiteral("impresoras.ini"),
                                "[Setup]\r\nPrnCount=1\r\nPrinter_0_Name=Caja, planta baja\r\n"
                                "Printer_0_FastModel=Mp20Mi\r\nPrinter_0_PRNNormal=7\r\n"
                                "Printer_0_PRNSelLength=27 67\r\n");
    // Builds two pages, a and b on the first and c on the second, then asks for page 2 alone, so
    // only c is printed. The file still ends in .1, not .2.
    const QString desc =
        Write(QStringLiteral("doc.txt"), "table " + table.toUtf8() +
                                             "\nuse 0\nset LinesPerPage 3\nwrite 1 1 - a\nwrite 1 5 - b\n"
                                             "newpage\nwrite 1 1 - c\npage 2\n");
    const QString out = dir_.filePath(QStringLiteral("salida"));
    const TRun run = RunTool({desc, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Caja, planta baja\nPág. 2\n"));
    // The entry's escapes, missing ones read as "ERROR", which sends nothing.
    EXPECT_EQ(test::ReadFileBytes(out + QStringLiteral(".1")), test::ExpandGolden("<27 67 84 7>c <13 10 12>"));
}

TEST_F(GridPrintToolTest, ErrorsAreToldAndEndTheRun) {
    struct TCase {
        QByteArray desc;
        const char* message;
    };
    // In the page 4 case the write itself is valid and the error comes only afterwards; even then
    // no output file may appear.
    const std::vector<TCase> cases = {
        {"write 300 1 - x\n", "Una columna o fila debe ser un número de 0 a 255: '300'"},
        {"dibujar 1 1\n", "Operación desconocida: 'dibujar 1 1'"},
        {"write 1 1 Z x\n", "Letra de fuente desconocida: 'Z'"},
        {"set PageSize pzOficio\n", "Tamaño de página desconocido: 'pzOficio'"},
        {"box 1 1 5\n", "Faltan datos en la línea: '1 1 5'"},
        {"write 1 1 - x\npage 4\n", "El documento no tiene la página 4"},
        // a printer table that is not there prints with no printer at all: refused
        {"table /no-existe-tarvelo/impresoras.txt\nwrite 1 1 - x\n",
         "No se pudo leer la tabla de impresoras '/no-existe-tarvelo/impresoras.txt': el archivo no existe."},
        {"table /tmp\nwrite 1 1 - x\n",
         "No se pudo leer la tabla de impresoras '/tmp': el nombre corresponde a una carpeta."},
    };
    // The cases share one folder and one stem, so an x.1 left by one of them would also fail those
    // after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc.toStdString());
        const TRun run = RunTool({Write(QStringLiteral("mal.txt"), c.desc), dir_.filePath(QStringLiteral("x"))});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.trimmed(), QString::fromUtf8(c.message));
        EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("x.1"))));
    }
    // A missing argument ends with 2, apart from the 1 of a description that cannot be printed.
    EXPECT_EQ(RunTool({QStringLiteral("solo-uno")}).exitCode, 2);
}

TEST_F(GridPrintToolTest, AQueueThatDoesNotExist) {
    // This description prints without error in the first test, so the exit code 1 comes from the
    // queue name.
    const TRun run = RunTool({test::GoldenPath(QStringLiteral("tool.desc")), dir_.filePath(QStringLiteral("x")),
                              QStringLiteral("--queue"), QStringLiteral("ninguna")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("No existe la cola de impresión 'ninguna'"));
}

// A full disk (a process whose files may not grow, SIGXFSZ ignored): the spooler's error
// says why in Spanish, and no half document is left.
TEST_F(GridPrintToolTest, AFullDiskIsToldWithTheSpoolersError) {
    const QString out = dir_.filePath(QStringLiteral("recibo"));
    QProcess tool;
    // sh takes the first word after the script as $0 and the rest as $@. exec keeps the file limit
    // and the ignored signal and puts the tool in the shell's place, so the exit code read below
    // is the tool's own. With the signal ignored, a write past the limit returns an error instead
    // of ending the process.
    tool.start(QStringLiteral("sh"),
               {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\""),
                QStringLiteral(TARVELO_GRIDPRINT_TOOL), test::GoldenPath(QStringLiteral("tool.desc")), out});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QStringLiteral("System Spooler Error ("))) << err.toStdString();
    EXPECT_TRUE(
        err.contains(QStringLiteral("\nNo queda espacio en el disco para el archivo de impresión ") + out +
                     QStringLiteral(".1 (o el archivo llegó al tamaño máximo permitido). Libere espacio e imprima "
                                    "nuevamente.\n")))
        << err.toStdString();
    // The test puts no description of its own into the folder, so even an empty recibo.1 would
    // show up here.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList()) << "nothing left behind";
}

}  // namespace
}  // namespace tarvelo
