// The drawn-report tool run as a person would: a script of calls, its commands listed
// page by page, printed into a PDF file, one preview page saved as a picture, returned
// values on standard output and faults on standard error.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace tarvelo::test {
namespace {

// Starts the tool as a separate process and judges it by what it leaves behind: exit code, both
// output streams and the files in a temporary directory. Run writes the script, passes it with the
// options and hands the results back in one struct. PDF results are read with the external
// programs pdfinfo and pdftotext, so both must be installed. GoogleTest builds the fixture anew
// for each test, so the tests share nothing but the sample script, from which many expected values
// follow.
struct TPageCmdRun {
    int status = -1;
    QString out, err;
};

class PageCmdTool : public ::testing::Test {
protected:
    // limit: the most bytes a file of the tool may reach (0: no limit).
    TPageCmdRun Run(const QString& script, const QStringList& options, qint64 limit = 0) {
        // The script's name is fixed: the directory listing checked after a failed save expects
        // it, and a further Run in the same test overwrites it.
        const QString path = dir.filePath(QStringLiteral("guion.txt"));
        EXPECT_TRUE(WriteFileBytes(path, script.toUtf8()));
        QProcess tool;
        // setProcessEnvironment replaces the whole environment, so the current one is copied
        // before the platform is added. The offscreen platform lets the tool run without a
        // display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tool.setProcessEnvironment(env);
        if (limit > 0) LimitFileSize(tool, limit);
        tool.start(QStringLiteral(TARVELO_PAGECMD_TOOL), QStringList{path} + options);
        TPageCmdRun run;
        // A tool that did not start returns here with status -1 and empty streams, which matches
        // neither the 0 nor the 1 that the tests expect.
        if (!tool.waitForFinished(-1)) return run;
        run.status = tool.exitCode();
        run.out = QString::fromUtf8(tool.readAllStandardOutput());
        run.err = QString::fromUtf8(tool.readAllStandardError());
        return run;
    }
    static QString PdfInfo(const QString& path, const QString& field) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        info.waitForFinished(-1);
        // The colon is part of the match, so a longer field name with the same beginning is not
        // taken. A line "Pages: 2" gives "2"; a missing field or a failed pdfinfo gives an empty
        // string, which then fails the comparison.
        for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(field + u':')) return line.mid(field.size() + 1).trimmed();
        return QString();
    }
    QTemporaryDir dir;
};

// Three calls return a value: BeginJob gives True, GetPenColor #000080, and GetColumnRight 0
// because column 3 was not set. The box is on page 1 alone, which the preview test relies on.
const char* kSample = R"(# a sample of two pages
Title "Muestra"
Measurement mtMM
PaperSize PAPER_A4
BeginJob
SetFontName "DejaVu Sans"
SetFontSize 12
SetFontStyle bold,italic
WriteAt "Hola ""mundo""" 20 20
SetPenColor #000080
DrawBox 3 10 10 200 40
GetPenColor
NewPage
SetFontStyle -
WriteRightAt "Total" 200 50
GetColumnRight 3
EndJob
)";

TEST_F(PageCmdTool, DumpsThePagesCommands) {
    const TPageCmdRun run = Run(QString::fromUtf8(kSample), {QStringLiteral("--dump")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // Page 1 is the paging state 26, three font calls, the text 18 19, the pen 31, the box 30 0 0
    // 0 0 30 and the closing 6 6 26 26. Page 2 opens with 26 26 17 6, then come the style 6, the
    // text 18 19 and the same closing.
    EXPECT_EQ(run.out, QStringLiteral("True\n#000080\n0\npage 1: 26 6 6 6 18 19 31 30 0 0 0 0 30 6 6 26 26\n"
                                      "page 2: 26 26 17 6 6 18 19 6 6 26 26\n"));
}

TEST_F(PageCmdTool, PrintsIntoAPdfFile) {
    const QString pdf = dir.filePath(QStringLiteral("muestra.pdf"));
    const TPageCmdRun run = Run(QString::fromUtf8(kSample), {QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Muestra"));
    EXPECT_TRUE(PdfInfo(pdf, QStringLiteral("Page size")).startsWith(QLatin1String("595 x 842 pts (A4)")));
}

// A PDF that cannot be written ends the tool with 1 and the reason, and leaves an
// earlier file byte for byte: a full disk, a folder in the file's place, a missing folder.
TEST_F(PageCmdTool, APdfThatCannotBeWrittenEndsWithOneAndTheReason) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta")));
    struct TCase {
        const char* what;
        QString target;
        qint64 limit;
        QString reason;
    };
    // The first case must need more than 3000 bytes to fail. Its empty reason means that the
    // message is checked up to the colon and no further.
    const std::vector<TCase> cases = {
        {"full disk", dir.filePath(QStringLiteral("muestra.pdf")), 3000, QString()},
        {"a folder", dir.filePath(QStringLiteral("carpeta")), 0,
         QStringLiteral("el nombre corresponde a una carpeta.")},
        {"a missing folder", dir.filePath(QStringLiteral("no-existe/muestra.pdf")), 0,
         QStringLiteral("la carpeta no existe.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray earlier("%PDF anterior");
        const QString earlierFile = dir.filePath(QStringLiteral("muestra.pdf"));
        ASSERT_TRUE(WriteFileBytes(earlierFile, earlier));
        const TPageCmdRun run = Run(QString::fromUtf8(kSample), {QStringLiteral("--pdf"), c.target}, c.limit);
        EXPECT_EQ(run.status, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("No se pudo grabar el archivo ") + c.target + QStringLiteral(": ") +
                                     c.reason))
            << run.err.toStdString();
        EXPECT_EQ(ReadFileBytes(earlierFile), earlier);
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("carpeta"))).isDir());
        // Hidden files are listed too, so a temporary file left beside the target fails the test.
        // QDir sorts by name, and the expected list follows that order.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("guion.txt"), QStringLiteral("muestra.pdf")}));
    }
}

// The PDF file printer keeps a laser printer's edges: a right-aligned page number ends
// a sixth of an inch (12 points) before the sheet's edge, not on it.
TEST_F(PageCmdTool, APdfKeepsALaserPrintersEdges) {
    const QString pdf = dir.filePath(QStringLiteral("bordes.pdf"));
    const TPageCmdRun run =
        Run(QStringLiteral("Measurement mtMM\nPaperSize PAPER_A4\nPrintPageNumbers True\nBeginJob\n"
                           "SetFontName \"DejaVu Sans\"\nSetPageNumberInformation \"Página %d de %d\" 280 2 font True\n"
                           "WriteAt \"Arriba\" 0 0\nEndJob\n"),
            {QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QProcess text;
    // With -bbox pdftotext writes one word element with its box in points for each word; the lone
    // dash sends it to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(-1));
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QStringList words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words << m.captured(5);
        SCOPED_TRACE(m.captured(5).toStdString());
        // A tenth of a point is left for rounding, so right edges may reach 583.1 and bottom edges
        // 830.1.
        EXPECT_GE(m.captured(1).toDouble(), 11.9);
        EXPECT_GE(m.captured(2).toDouble(), 11.9);
        EXPECT_LE(m.captured(3).toDouble(), 595.0 - 11.9);
        EXPECT_LE(m.captured(4).toDouble(), 842.0 - 11.9);
    }
    // With no match at all the loop above would check nothing; the exact word list rules that out.
    EXPECT_EQ(words, QStringList({QStringLiteral("Arriba"), QStringLiteral("Página"), QStringLiteral("1"),
                                  QStringLiteral("de"), QStringLiteral("1")}));
}

TEST_F(PageCmdTool, SavesAPreviewPage) {
    const QString png = dir.filePath(QStringLiteral("pagina.png"));
    const TPageCmdRun run =
        Run(QString::fromUtf8(kSample), {QStringLiteral("--png"), png, QStringLiteral("--page"), QStringLiteral("2"),
                                         QStringLiteral("--zoom"), QStringLiteral("0")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(png);
    // This is 0.52 of a 796 by 1123 page, 413.92 by 583.96, rounded.
    EXPECT_EQ(image.size(), QSize(414, 584));
    // Page 2 has no box: nothing navy on it.
    bool navy = false;
    for (int y = 0; y < image.height() && !navy; ++y)
        for (int x = 0; x < image.width() && !navy; ++x) navy = image.pixelColor(x, y) == QColor(0, 0, 0x80);
    EXPECT_FALSE(navy);
}

TEST_F(PageCmdTool, FaultsNameTheirLine) {
    struct TCase {
        const char* script;
        const char* err;
    } cases[] = {
        {"BeginJob\nWriteAt \"x\" 1\nEndJob\n", "línea 2: se esperaban 3 argumentos y hay 2"},
        {"BeginJob\nEscribir 1\n", "línea 2: llamada desconocida: Escribir"},
        {"BeginJob\nWriteAt \"abierto 1 2\n", "línea 2: texto sin comillas de cierre"},
        {"BeginJob\nSetPenColor red\n", "línea 2: el argumento 1 no es un color #RRGGBB"},
        {"BeginJob\nSetColumn 21 1 1\nEndJob\n", "Column value must be between 1 and 20."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.script);
        const TPageCmdRun run = Run(QString::fromUtf8(c.script), {QStringLiteral("--dump")});
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    }
    EXPECT_EQ(Run(QStringLiteral("BeginJob\nNoExiste\n"), {QStringLiteral("--dump")}).status, 1);
}

}  // namespace
}  // namespace tarvelo::test
