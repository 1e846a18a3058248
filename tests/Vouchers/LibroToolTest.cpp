// The ledger tool as the README tells it: the ledger or the summary of a run number of a
// database file, printed into a PDF through the page-command printer and read back with
// pdftotext, in the program's face; what cannot be done ends with code 1 or 2, writes no
// file and keeps an earlier one, on a full disk or after a signal too.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <map>
#include <gtest/gtest.h>

#include "Framework/Data/FbClient.h"
#include "Platform/Base/TerminationSignals.h"
#include "Vouchers/DocumentosSupport.h"
#include "Vouchers/ReciboTarvelo.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Amounts follow the workstation's regional settings: the tool runs as on an Argentine one.
struct TLibroToolRun {
    int exitCode = -1;
    QString out;
};

TLibroToolRun RunLibroTool(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_AR.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("es_AR.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/tarvelo-libro"), arguments);
    TLibroToolRun run;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The text of the PDF as pdftotext -layout lays it out, lines with their blanks folded.
QStringList PdfLines(const QString& pdf) {
    const auto run =
        tarvelo::test::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList lines;
    for (const QString& line : run.out.split(QChar('\n')))
        if (!line.trimmed().isEmpty()) lines << line.simplified();
    return lines;
}

class LibroTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        RunDocumentosStructureCheck();
        InsertDocumentosFixture(db);
        InsertConcepto(db, "C1", "1", "R", {{"DESCRIPCION", "'Sueldo básico'"}});
        InsertConcepto(db, "C10", "10", "D", {{"DESCRIPCION", "'Jubilación'"}});
        InsertDetalle(db, "D1", "R3", "C1", {{"CANTIDAD", "1"}, {"IMPORTE", "500000"}, {"HABERES", "500000"}});
        InsertDetalle(db, "D2", "R3", "C10", {{"CANTIDAD", "1"}, {"IMPORTE", "11"}, {"DESCUENTOS", "55000"}});
        db.Exec("UPDATE LIQ_RECIBOS SET HABERES = 500000, DESCUENTOS = 55000, A_PERCIBIR = 445000 WHERE UUID = 'R3'");
        db.Exec("UPDATE LIQUIDACIONES SET NUMERO = 4 WHERE UUID = 'L1'");
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    TRecordingShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    QString file;
};

TEST_F(LibroTool, PrintsTheLedgerOfARunIntoAPdf) {
    const QString out = dir.filePath("libro.pdf");
    const TLibroToolRun run = RunLibroTool({file, "4", out});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    ASSERT_TRUE(PdfReadsClean(out));
    EXPECT_EQ(PdfInfoField(out, "Title"), "LIBRO TARVELO Y JORNALES Ley Nro. 20.744");
    EXPECT_EQ(PdfInfoField(out, "Pages"), "1");
    EXPECT_TRUE(PdfInfoField(out, "Page size").contains("595")) << PdfInfoField(out, "Page size").toStdString();
    const QString text = PdfLines(out).join('\n');
    for (const char* expected :
         {"LIBRO TARVELO Y JORNALES Ley Nro. 20.744", "Actividad:Fabricación de piezas",
          "Liquidación: 03 2024 Segunda quincena/Mes", "Acosta Ana", "Legajo: 3", "Neto a cobrar: $445.000,00",
          "Moreno Juan", "Zapata Luis", "Sueldo básico", "$500.000,00", "Jubilación", "$55.000,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // slips in employee-number order
    EXPECT_LT(text.indexOf("Acosta Ana"), text.indexOf("Moreno Juan"));
    EXPECT_LT(text.indexOf("Moreno Juan"), text.indexOf("Zapata Luis"));
}

TEST_F(LibroTool, PrintsTheSummaryOfARunIntoAPdf) {
    const QString out = dir.filePath("resumen.pdf");
    const TLibroToolRun run = RunLibroTool({file, "4", out, "--resumen"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    ASSERT_TRUE(PdfReadsClean(out));
    EXPECT_EQ(PdfInfoField(out, "Title"), "RESUMEN POR CONCEPTO");
    const QStringList lines = PdfLines(out);
    // the column titles in 10 bold lie close: how they fall into lines depends on the font
    const QString text = lines.join(' ');
    for (const char* title :
         {"Código", "Concepto", "H. Remunerativos", "H. No Remunerativos", "Deducciones", "Contribuciones"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
    EXPECT_TRUE(lines.contains("1 Sueldo básico $500.000,00 $0,00 $0,00 $0,00")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("10 Jubilación $0,00 $0,00 $55.000,00 $0,00")) << lines.join('\n').toStdString();
}

// The ledger and the summary are drawn in the program's own face, as its preview draws them.
TEST_F(LibroTool, ThePdfEmbedsTheProgramsFace) {
    for (const QStringList& extra : {QStringList(), QStringList{"--resumen"}}) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        const QString out = dir.filePath("libro.pdf");
        const TLibroToolRun run = RunLibroTool(QStringList{file, "4", out} + extra);
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
        const QStringList faces = PdfFontNames(out);
        ASSERT_FALSE(faces.isEmpty());
        // the face of the program's font file (Wine's Tahoma), regular and bold
        for (const QString& face : faces) EXPECT_TRUE(face.startsWith("WineTahoma")) << face.toStdString();
    }
}

// The heading's lines on the PDF's first page, as pdftotext -bbox boxes their words (points
// from the top): the title, the company and the activity, each line's boxes ending at least
// half a millimetre above the next line's.
TEST_F(LibroTool, TheHeadingsLinesStayApartOnThePdfsPage) {
    struct TPalabra {
        QString text;
        double top, bottom;
    };
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[-\\d.]+\" yMin=\"([-\\d.]+)\" xMax=\"[-\\d.]+\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    for (const QStringList& extra : {QStringList(), QStringList{"--resumen"}}) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        const QString out = dir.filePath("libro.pdf");
        const TLibroToolRun run = RunLibroTool(QStringList{file, "4", out} + extra);
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
        const TToolRun bbox = RunTool(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", out, "-"});
        // the page's lines in order, by the top of their words
        std::map<double, std::vector<TPalabra>> lines;
        for (auto m = word.globalMatch(bbox.out); m.hasNext();) {
            const QRegularExpressionMatch w = m.next();
            lines[w.captured(1).toDouble()].push_back(
                {w.captured(3), w.captured(1).toDouble(), w.captured(2).toDouble()});
        }
        ASSERT_GE(lines.size(), 3u) << bbox.out.toStdString();
        std::vector<std::vector<TPalabra>> first;
        for (const auto& [top, words] : lines)
            if (first.size() < 3) first.push_back(words);
        EXPECT_EQ(first[0].front().text, extra.isEmpty() ? "LIBRO" : "RESUMEN");
        EXPECT_EQ(first[1].front().text, QString::fromUtf8("Metalúrgica"));
        EXPECT_EQ(first[2].front().text, QString::fromUtf8("Actividad:Fabricación"));
        const double halfMillimetre = 0.5 / 25.4 * 72;
        for (size_t k = 0; k + 1 < first.size(); ++k) {
            SCOPED_TRACE(first[k].front().text.toStdString());
            double bottom = 0, nextTop = 1e9;
            for (const TPalabra& w : first[k]) bottom = std::max(bottom, w.bottom);
            for (const TPalabra& w : first[k + 1]) nextTop = std::min(nextTop, w.top);
            EXPECT_GE(nextTop - bottom, halfMillimetre) << bottom << " " << nextTop;
        }
    }
}

TEST_F(LibroTool, WhatCannotBePrintedEndsWithItsCodeAndNoFile) {
    const QString out = dir.filePath("no.pdf");
    ASSERT_TRUE(WriteFileBytes(dir.filePath("libro.pdf"), "el libro de antes"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("texto.fdb"), "no soy una base de datos\n"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.pdf"));
    const QString missing = dir.filePath("NADA.FDB");
    const QString libro = dir.filePath("libro.pdf");
    const std::vector<TToolCase> cases = {
        {"the ledger", {file, "4", libro}, 0, QString(), {"libro.pdf"}},
        {"the summary", {file, "4", libro, "--resumen"}, 0, QString(), {"libro.pdf"}},
        {"no such run", {file, "99", out}, 2, "No hay una liquidación activa con el número 99."},
        {"a number that is not", {file, "cuatro", out}, 2, "No hay una liquidación activa con el número cuatro."},
        {"no database", {missing, "4", out}, 2, "No existe la base de datos " + missing + "."},
        {"a file that is no database", {dir.filePath("texto.fdb"), "4", out}, 1, kFbNoEsBase},
        {"missing arguments", {file, "4"}, 1, "Faltan o sobran argumentos."},
        {"not a pdf", {file, "4", dir.filePath("libro.txt")}, 1, "La salida debe ser un archivo .pdf."},
        {"a folder in the file's place", {file, "4", dir.filePath("carpeta.pdf")}, 1, "No se pudo grabar el archivo"},
        {"a folder that does not exist", {file, "4", dir.filePath("falta/libro.pdf")}, 1, "No se pudo grabar"},
    };
    RunToolCases("tarvelo-libro", dir.path(), cases);
    EXPECT_FALSE(QFile::exists(missing)) << "no database is made";

    // a 14-digit amount is wider than its column in either report: refused, the earlier kept
    db.Reconnect();
    db.Exec("UPDATE LIQ_RECIBOS_DETALLE SET HABERES = 123456789012.34 WHERE UUID = 'D1'");
    db.Manager().Connect(false);
    TToolChildOptions argentine;
    argentine.environment = {"LC_ALL=es_AR.UTF-8", "LANG=es_AR.UTF-8"};
    RunToolCases("tarvelo-libro", dir.path(),
                 {{"an amount wider than its column",
                   {file, "4", libro},
                   1,
                   "El valor de Importe del concepto 1 Sueldo básico de Acosta Ana ($123.456.789.012,34) no cabe en su "
                   "columna del libro; no se imprimió nada.",
                   {},
                   argentine},
                  {"its sum in the summary",
                   {file, "4", libro, "--resumen"},
                   1,
                   "El valor de H. Remunerativos del concepto 1 Sueldo básico ($123.456.789.012,34) no cabe en su "
                   "columna del resumen; no se imprimió nada.",
                   {},
                   argentine}});

    // a run whose slips are all deleted: as the slips' print, nothing to print
    db.Reconnect();
    db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D'");
    db.Manager().Connect(false);
    RunToolCases("tarvelo-libro", dir.path(),
                 {{"a run without slips", {file, "4", libro}, 1, kLiquidacionSinRecibos},
                  {"its summary", {file, "4", libro, "--resumen"}, 1, kLiquidacionSinRecibos}});
}

// The database file as the ledger's PDF, by any name: code 1, the database whole.
TEST_F(LibroTool, TheDatabaseIsNeverItsOutput) {
    const QString database = QFileInfo(file).absoluteDir().filePath("base.pdf");
    ASSERT_TRUE(QFile::copy(file, database));
    for (const QStringList& extra : {QStringList(), QStringList{"--resumen"}})
        ExpectDatabaseNeverOutput("tarvelo-libro", database, [&](const QString& out) {
            return QStringList{database, "4", out} + extra;
        });
}

// A ledger larger than the disk's room (a file-size limit on the tool): the earlier ledger
// stays byte for byte, nothing else is left beside it nor in the temporary folder.
TEST_F(LibroTool, AFullDiskKeepsTheEarlierLedger) {
    // enough slips for a ledger over a megabyte: 200 pages of blocks of 30 lines
    db.Reconnect();
    db.Exec(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE j INTEGER; BEGIN "
        "WHILE (i < 400) DO BEGIN "
        "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, ESTADO, TIPO_HORARIO, ESTADO_CIVIL, CUIL, SUELDO_BASICO) "
        "VALUES ('PX' || :i, 1000 + :i, 'Empleado ' || :i, 'A', 'D', 'S', '20-12345678-6', 100000); "
        "INSERT INTO LIQ_RECIBOS (UUID, LIQUIDACION, PERSONAL, ESTADO, HABERES, A_PERCIBIR) "
        "VALUES ('RX' || :i, 'L1', 'PX' || :i, 'A', 100000, 100000); "
        "j = 0; WHILE (j < 15) DO BEGIN "
        "INSERT INTO LIQ_RECIBOS_DETALLE (UUID, RECIBO, CONCEPTO, ESTADO, CANTIDAD, IMPORTE, HABERES) "
        "VALUES ('DX' || :i || '-' || :j, 'RX' || :i, 'C1', 'A', 1, 1000 + :j, 1000 + :j); "
        "INSERT INTO LIQ_RECIBOS_DETALLE (UUID, RECIBO, CONCEPTO, ESTADO, CANTIDAD, IMPORTE, DESCUENTOS) "
        "VALUES ('DY' || :i || '-' || :j, 'RX' || :i, 'C10', 'A', 1, 10 + :j, 10 + :j); "
        "j = j + 1; END i = i + 1; END END");
    db.Manager().Connect(false);
    // the shared temporary folder of the tool's own (Qt's runtime folder apart)
    QTemporaryDir temporary, runtime;
    TToolChildOptions options;
    options.environment = {"TMPDIR=" + temporary.path(), "XDG_RUNTIME_DIR=" + runtime.path(), "LC_ALL=es_AR.UTF-8",
                           "LANG=es_AR.UTF-8"};
    const QString out = dir.filePath("libro.pdf");
    const TToolOutcome first = RunToolChild("tarvelo-libro", {file, "4", out}, options);
    ASSERT_EQ(first.exitCode, 0) << first.Text().toStdString();
    const QByteArray earlier = ReadFileBytes(out);
    // room for the database engine's own files (1 MB), not for the ledger
    const qint64 limit = 1024 * 1024 + 64 * 1024;
    ASSERT_GT(earlier.size(), limit) << "the ledger must outgrow the room";
    // the database read-only, so that the limit falls on the ledger alone
    const TToolRun readOnly = RunTool("gfix", {"-mode", "read_only", "-user", "SYSDBA", file});
    ASSERT_EQ(readOnly.exitCode, 0) << readOnly.out.toStdString();

    options.fileSizeLimit = limit;
    const TToolOutcome full = RunToolChild("tarvelo-libro", {file, "4", out}, options);
    EXPECT_EQ(full.exitCode, 1) << full.Text().toStdString();
    EXPECT_TRUE(full.Text().contains("No se pudo grabar el archivo " + out + ": ")) << full.Text().toStdString();
    EXPECT_TRUE(full.Text().split('\n').contains("No se escribió " + out + ".")) << full.Text().toStdString();
    EXPECT_EQ(ReadFileBytes(out), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"libro.pdf"});
    EXPECT_TRUE(QDir(temporary.path()).isEmpty())
        << "no copy of the payroll in the temporary folder: "
        << QDir(temporary.path())
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(' ')
               .toStdString();
}

// SIGTERM and SIGINT before the run is read, while it is read, once its pages are drawn and
// while its file is written: code 1, nothing written, the database open to the next at once.
TEST_F(LibroTool, ASignalStopsItWithNothingWritten) {
    const QString out = dir.filePath("libro.pdf");
    ASSERT_TRUE(WriteFileBytes(out, "el libro de antes"));
    int runs = 0;
    for (const char* step : {"base abierta", "consulta", "leido", "dibujado", "escritura"})
        for (const int signal : {SIGTERM, SIGINT}) {
            const QStringList arguments =
                ++runs % 2 ? QStringList{file, "4", out} : QStringList{file, "4", out, "--resumen"};
            ExpectStoppedBySignal("tarvelo-libro", arguments, step, signal, dir.path());
            db.Reconnect();
            EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE ESTADO = 'A'"), "3");
            db.Manager().Connect(false);
        }
}

}  // namespace
