// Grid exports: every format written and read back with the cells an operator typed
// (accents, separators, quotes, line breaks, empty cells), and the look each format
// is given (fonts, colours, margins, column widths, footer).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "Platform/Export/ExportReaders.h"
#include "Platform/Export/GridExport.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

TExportTable SampleTable() {
    TExportTable t;
    t.title = QStringLiteral("Juan Pérez - Familiares");
    t.header = {QStringLiteral("NOMBRE"), QStringLiteral("IMPORTE"), QStringLiteral("NOTA")};
    t.rows = {
        {QStringLiteral("Pérez, Ana"), QStringLiteral("1.234,56"), QStringLiteral("dice \"hola\" & <chau>")},
        {QStringLiteral("Núñez"), QStringLiteral("-7,00"), QString()},
        {QStringLiteral("Gómez"), QStringLiteral("0,50"), QStringLiteral("línea 1\nlínea 2")},
    };
    // One alignment per column. The right-aligned amount shows up later as left padding in the
    // text format, align="right" in HTML and \qr in RTF.
    t.alignments = {TExportAlignment::Left, TExportAlignment::Right, TExportAlignment::Left};
    return t;
}

// Captions come first, so data row i of the table is at index i + 1 of the result. The title is
// left out, since the readers' results are compared with grid cells only.
TRows AllRows(const TExportTable& t) {
    TRows rows{t.header};
    for (const QStringList& r : t.rows) rows.push_back(r);
    return rows;
}

// The same rows with line breaks and tabs turned into blanks (line-based formats).
TRows OneLineRows(TRows rows) {
    // The rows arrive by value, so the caller's expected grid stays as typed. Each break becomes
    // exactly one blank: "línea 1\nlínea 2" turns into "línea 1 línea 2".
    for (QStringList& r : rows)
        for (QString& c : r) c.replace(QChar('\n'), QChar(' ')).replace(QChar('\t'), QChar(' '));
    return rows;
}

// Used only in failure messages, to show the rows a reader really returned, one row to a line with
// bars between the cells.
std::string Dump(const TRows& rows) {
    QStringList lines;
    for (const QStringList& r : rows) lines << r.join(QStringLiteral(" | "));
    return lines.join(QChar('\n')).toStdString();
}

class GridExport : public ::testing::Test {
protected:
    // The name depends on the format alone, so two calls for one format in a test give the same
    // file, and a second export replaces the first.
    QString PathFor(TExportFormat format) {
        return dir.filePath(QStringLiteral("lista.") + ExportFormatExtension(format));
    }
    // googletest builds a new fixture for each test, so every test starts with an empty folder.
    // The checks that list the folder's files depend on that.
    QTemporaryDir dir;
};

TEST_F(GridExport, EveryFormatReadsBackAsTheGrid) {
    const TExportTable table = SampleTable();
    const TRows expected = AllRows(table);
    struct Case {
        TExportFormat format;
        std::function<TRows(const QString&)> read;
        // What the reader should return, which is not always the grid itself: Excel drops the
        // trailing empty cell and the tab format flattens line breaks.
        TRows want;
    };
    // The plain text format is missing here because it pads its columns instead of delimiting
    // them; the next test checks it line by line.
    const std::vector<Case> cases = {
        {TExportFormat::Html, [](const QString& p) { return ReadHtmlTable(ReadFileBytes(p)); }, expected},
        {TExportFormat::Excel, [](const QString& p) { return ReadXlsx(p); },
         // empty cells are not stored: the row ends at its last text
         TRows{expected[0], expected[1], {QStringLiteral("Núñez"), QStringLiteral("-7,00")}, expected[3]}},
        {TExportFormat::Word, [](const QString& p) { return ReadDocxTable(p); }, expected},
        {TExportFormat::Csv, [](const QString& p) { return ReadCsv(ReadFileBytes(p)); }, expected},
        {TExportFormat::Tab, [](const QString& p) { return ReadTab(ReadFileBytes(p)); }, OneLineRows(expected)},
        {TExportFormat::Rtf, [](const QString& p) { return ReadRtfTable(ReadFileBytes(p)); }, expected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ExportFormatName(c.format).toStdString());
        const QString path = PathFor(c.format);
        QString error;
        // A failed write ends the whole test, as there would be no file to read back; a mismatch
        // in the rows below only marks its own format and the loop goes on.
        ASSERT_TRUE(WriteExport(c.format, table, path, &error)) << error.toStdString();
        const TRows got = c.read(path);
        EXPECT_EQ(got, c.want) << Dump(got);
    }
}

TEST_F(GridExport, TextFormatPadsColumnsAndRightAlignsNumbers) {
    const QStringList lines = TextLines(ExportText(SampleTable()));
    // Captions plus three rows. The count also proves that the line break inside the last note did
    // not split its row in two.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("NOMBRE      IMPORTE NOTA"));
    // The widest cells set the columns: "Pérez, Ana" takes 10 characters and "1.234,56" takes 8,
    // with one blank between columns. So "-7,00" below has nine blanks before it: 5 to fill the
    // name, 1 between the columns and 3 to align right.
    EXPECT_EQ(lines[1], QStringLiteral("Pérez, Ana 1.234,56 dice \"hola\" & <chau>"));
    EXPECT_EQ(lines[2], QStringLiteral("Núñez         -7,00"));
    EXPECT_EQ(lines[3], QStringLiteral("Gómez          0,50 línea 1 línea 2"));
    // written as a file too
    const QString path = PathFor(TExportFormat::Text);
    ASSERT_TRUE(WriteExport(TExportFormat::Text, SampleTable(), path));
    EXPECT_EQ(TextLines(ReadFileBytes(path)), lines);
}

TEST_F(GridExport, CsvQuotesOnlyWhatNeedsIt) {
    const QByteArray csv = ExportCsv(SampleTable());
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the UTF-8 byte order mark, which would otherwise sit before NOMBRE
    // and defeat the startsWith below.
    const QString text = QString::fromUtf8(csv.mid(3));
    // Amounts are quoted because of their decimal comma, and quotes inside a cell are doubled. The
    // captions need neither and stay bare.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("NOMBRE,IMPORTE,NOTA\r\n\"Pérez, Ana\",\"1.234,56\",\"dice \"\"hola\"\" & <chau>\"\r\n")))
        << text.toStdString();
    // The null note becomes nothing at all after the last comma, not a pair of quotes.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nNúñez,\"-7,00\",\r\n")));
}

TEST_F(GridExport, ExcelSheetHasTheLookOfTheList) {
    const QString path = PathFor(TExportFormat::Excel);
    ASSERT_TRUE(WriteExport(TExportFormat::Excel, SampleTable(), path));
    // ReadXlsx gives back only the cells' text, so the widths, margins and footer are looked for
    // in the sheet's own XML.
    const QString sheet = QString::fromUtf8(ZipEntry(path, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<col min=\"1\" max=\"3\" width=\"20.7109375\" customWidth=\"1\"/>")))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pageMargins left=\"0.3\" right=\"0.3\" top=\"0.3\" bottom=\"0.3\"")));
    // &P is the spreadsheet code for the page number; its ampersand has to be escaped inside XML.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<oddFooter>&amp;P</oddFooter>")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("sheetProtection")));
    // captions in bold, values plain, all in Tahoma 8
    struct Want {
        const char* cell;
        bool bold;
    };
    // Row 1 holds the captions and rows 2 to 4 the values. C3 would be the null note, which the
    // sheet does not store.
    for (const Want& w :
         {Want{"A1", true}, Want{"C1", true}, Want{"A2", false}, Want{"B2", false}, Want{"C4", false}}) {
        SCOPED_TRACE(w.cell);
        const TXlsxFont font = XlsxCellFont(path, QString::fromLatin1(w.cell));
        EXPECT_EQ(font.name, QStringLiteral("Tahoma"));
        EXPECT_EQ(font.size, 8.0);
        EXPECT_EQ(font.bold, w.bold);
    }
}

TEST_F(GridExport, HtmlAndRtfTablesCarryTheirColoursAndFonts) {
    const QString html = QString::fromUtf8(ExportHtml(SampleTable()));
    QString error;
    EXPECT_EQ(ReadHtmlTable(html.toUtf8(), &error).size(), 4u);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<body bgcolor=\"#FFFFFF\" link=\"#FF0000\" vlink=\"#00FFFF\" alink=\"#0000FF\" text=\"#000000\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<font face=\"Arial,Helvetica\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#CFFFFF\"")));
    // The caption row's #996633 is the same colour as \red153\green102\blue51 in the RTF below
    // (0x99 = 153, 0x66 = 102, 0x33 = 51), and the table's #CFFFFF matches its 207, 255, 255.
    // Change both formats together.
    EXPECT_TRUE(
        html.contains(QStringLiteral("<tr bgcolor=\"#996633\"><th><font color=\"#FFFFFF\">NOMBRE</font></th>")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<tr bgcolor=\"#FFFFFF\"><td>Pérez, Ana</td><td align=\"right\">1.234,56</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>Núñez</td>")));  // second data row: the table's colour

    const QString rtf = QString::fromLatin1(ExportRtf(SampleTable()));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\fonttbl{\\f0\\fswiss Tahoma;}}")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\red153\\green102\\blue51;\\red207\\green255\\blue255;")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\margt101\\margb101\\margl461\\margr562")));
    // \cellx gives a cell's right edge, not its width: 1400 for the first column and 4200 for the
    // third means three columns of 1400 each.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\clcbpat3\\cellx1400")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\clcbpat3\\cellx4200")));
    // \fs counts half points, so 16 is the Tahoma 8 that the Excel sheet uses too.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\ql\\f0\\fs16\\b\\cf2 NOMBRE\\cell")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\qr\\f0\\fs16\\b0\\cf1 1.234,56\\cell")));
    // RTF is written in plain ASCII: é is code point 233, and the question mark is what a reader
    // without Unicode shows in its place.
    EXPECT_TRUE(rtf.contains(QStringLiteral("P\\u233?rez")));
}

TEST_F(GridExport, WordPackageHoldsWhatWordNeeds) {
    const QString path = PathFor(TExportFormat::Word);
    ASSERT_TRUE(WriteExport(TExportFormat::Word, SampleTable(), path));
    // The list is compared whole, so an extra part, a missing one or another order in the package
    // fails.
    EXPECT_EQ(ZipNames(path), QStringList({"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));
    const QString document = QString::fromUtf8(ZipEntry(path, "word/document.xml"));
    QXmlStreamReader x(document);
    while (!x.atEnd()) x.readNext();
    // The reader also stops at the first error, so only after the loop does hasError tell whether
    // the whole document is well formed.
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_TRUE(document.contains(QStringLiteral("w:fill=\"996633\"")));
    EXPECT_TRUE(document.contains(QStringLiteral("<w:rFonts w:ascii=\"Tahoma\"")));
    // Half points again: 16 is 8 points.
    EXPECT_TRUE(document.contains(QStringLiteral("<w:sz w:val=\"16\"/>")));
    EXPECT_TRUE(QString::fromUtf8(ZipEntry(path, "[Content_Types].xml"))
                    .contains(QStringLiteral("wordprocessingml.document.main+xml")));
}

TEST_F(GridExport, AListWithoutRowsExportsItsCaptions) {
    TExportTable t;
    t.header = {QStringLiteral("A"), QStringLiteral("B")};
    // Relies on the format values running from 0 to kExportFormatCount - 1 without gaps, as do the
    // other loops over formats.
    for (int f = 0; f < kExportFormatCount; ++f) {
        const auto format = static_cast<TExportFormat>(f);
        SCOPED_TRACE(ExportFormatName(format).toStdString());
        ASSERT_TRUE(WriteExport(format, t, PathFor(format)));
    }
    EXPECT_EQ(ReadXlsx(PathFor(TExportFormat::Excel)), TRows({{"A", "B"}}));
    EXPECT_EQ(ReadCsv(ReadFileBytes(PathFor(TExportFormat::Csv))), TRows({{"A", "B"}}));
    EXPECT_EQ(ReadDocxTable(PathFor(TExportFormat::Word)), TRows({{"A", "B"}}));
}

TEST_F(GridExport, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
    // The folders in this path are never created, so opening the file has to fail in every format.
    const QString missing = dir.filePath(QStringLiteral("no/existe/lista"));
    for (int f = 0; f < kExportFormatCount; ++f) {
        const auto format = static_cast<TExportFormat>(f);
        SCOPED_TRACE(ExportFormatName(format).toStdString());
        QString error;
        EXPECT_FALSE(WriteExport(format, SampleTable(), missing + QChar('.') + ExportFormatExtension(format), &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("No se pudo escribir el archivo "))) << error.toStdString();
    }
    // a file written again is replaced whole, and no temporary file stays in the folder
    const QString path = PathFor(TExportFormat::Excel);
    ASSERT_TRUE(WriteExport(TExportFormat::Excel, SampleTable(), path));
    // One cell instead of four rows, so anything left over from the first workbook would show when
    // it is read back.
    TExportTable small;
    small.header = {QStringLiteral("X")};
    ASSERT_TRUE(WriteExport(TExportFormat::Excel, small, path));
    EXPECT_EQ(ReadXlsx(path), TRows({{"X"}}));
    ASSERT_TRUE(WriteExport(TExportFormat::Word, small, PathFor(TExportFormat::Word)));
    // Hidden files are listed too, since a temporary file could be one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"lista.docx", "lista.xlsx"}));
}

// The disk fills while a list is exported: every format keeps the earlier file byte for
// byte, leaves no temporary and says why.
TEST_F(GridExport, AFullDiskKeepsTheEarlierFileInEveryFormat) {
    TExportTable table = SampleTable();
    // The letters alone come to 300 × 40 = 12,000 characters, well past the limit of 2000 set
    // below. They run from z down to a and start again every 26 rows.
    for (int i = 0; i < 300; ++i)
        table.rows.push_back({QStringLiteral("Empleado %1").arg(i), QString::number(i * 1000.25, 'f', 2),
                              QString(40, QChar('z' - i % 26))});
    for (int f = 0; f < kExportFormatCount; ++f) {
        const auto format = static_cast<TExportFormat>(f);
        SCOPED_TRACE(ExportFormatName(format).toStdString());
        const QString path = PathFor(format);
        ASSERT_TRUE(WriteFileBytes(path, "anterior"));
        // The child's exit code is reversed on purpose: 1 if the export claims success under the
        // limit, 0 if it admits the failure. Its error text comes back through report.
        const TLimitedChild child = RunWithFileSizeLimit(
            2000, [&](QString& report) { return WriteExport(format, table, path, &report) ? 1 : 0; });
        EXPECT_EQ(child.exitCode, 0) << "the failure was not reported";
        EXPECT_TRUE(
            child.text.startsWith(QStringLiteral("No se pudo escribir el archivo ") + path + QStringLiteral(": ")))
            << child.text.toStdString();
        // the workbook's library writes its own pieces first, and says so in its words
        if (format != TExportFormat::Excel) {
            EXPECT_TRUE(child.text.endsWith(QStringLiteral("el archivo supera el tamaño que el sistema permite")))
                << child.text.toStdString();
        }
        EXPECT_EQ(ReadFileBytes(path), QByteArray("anterior"));
        // Exactly one file may be there, the earlier one.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        // Without this the next format's listing would also find this file and fail.
        QFile::remove(path);
    }
}

TEST(GridExportNames, FormatsAreOfferedWithTheirNames) {
    QStringList names, filters;
    for (int f = 0; f < kExportFormatCount; ++f) {
        names << ExportFormatName(static_cast<TExportFormat>(f));
        filters << ExportFormatFilter(static_cast<TExportFormat>(f));
    }
    // The order is that of the enum's values, so inserting or moving a format changes this list
    // and the index used for the filter below.
    EXPECT_EQ(names, QStringList({"Documentos HTML", "Archivos de Excel", "Documentos de Word", "Archivos de Texto",
                                  "CSV (delimitado con Coma)", "Texto (delimitado por Tabulador)",
                                  "Formato de Texto Enriquecido"}));
    EXPECT_EQ(filters[1], QStringLiteral("Archivos de Excel (*.xlsx)"));
    EXPECT_EQ(TExportSettings::kCaption, QStringLiteral("Exportación de Información"));
}

}  // namespace
