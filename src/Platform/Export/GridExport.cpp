/*
 * Turns a table of texts into a file in one of several formats. WriteExport picks the path: HTML,
 * text, CSV, tab and RTF are built as bytes in memory and written in one go, a Word document is
 * zipped in memory first, and an Excel workbook is built by its library in a scratch file, read
 * back, checked and then put in place. The formats share the table's rules for ragged rows and
 * missing alignments, and the colours, fonts and widths in TExportSettings. Failures come back as
 * false, with a Spanish message that names the file.
 */
#include "Platform/Export/GridExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cerrno>
#include <xlsxwriter.h>
#include <unistd.h>

#include "Platform/Base/CNumericLocale.h"
#include <zip.h>

#include "Platform/Base/FileWriter.h"

namespace tarvelo {

const QString TExportSettings::kCaption = QStringLiteral("Exportación de Información");
const QString TExportSettings::kClipboardDone = QStringLiteral("La información fue copiada al portapapeles!");
const QString TExportSettings::kCancel = QStringLiteral("&Cancelar");
const QString TExportSettings::kCreated = QStringLiteral("Creado:");
const QString TExportSettings::kExport = QStringLiteral("&Exportar");
const QString TExportSettings::kExportToFile = QStringLiteral("Expor&tar a archivo");
const QString TExportSettings::kSaveTitle = QStringLiteral("Guardar documento");
const QString TExportSettings::kChooseFormat = QStringLiteral("Seleccione el formato de E&xportación:");
const QString TExportSettings::kProcessing = QStringLiteral("Procesando...");
const QString TExportSettings::kViewOnly = QStringLiteral("&Ver solamente");
const QString TExportSettings::kTrue = QStringLiteral("Verdadero");
const QString TExportSettings::kFalse = QStringLiteral("Falso");
const QString TExportSettings::kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString TExportSettings::kTimeFormat = QStringLiteral("h:mm");
const QString TExportSettings::kDateTimeFormat = QStringLiteral("dd/MM/yyyy h:mm:ss");
const QString TExportSettings::kHtmlFont = QStringLiteral("Arial,Helvetica");
const QString TExportSettings::kFontName = QStringLiteral("Tahoma");
// In an Excel footer &P is the code for the current page number.
const QString TExportSettings::kExcelFooter = QStringLiteral("&P");

// ---------------------------------------------------------------- table

int TExportTable::ColumnCount() const {
    // The widest of the header and the rows decides. With a header of 2 captions and a row of 3
    // cells the answer is 3, and the exporters fill the missing caption with an empty text. A
    // table with no header cells and no row cells has 0 columns, a case the Excel, Word and RTF
    // code tests for.
    int n = static_cast<int>(header.size());
    for (const QStringList& r : rows) n = std::max(n, static_cast<int>(r.size()));
    return n;
}

// Rows may be shorter than the table is wide: QStringList::value gives an empty string for a
// column the row lacks, where operator[] would be out of range.
QString TExportTable::Cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return QString();
    return rows[row].value(column);
}

// The list of alignments may be shorter than the table is wide; columns beyond it are
// left-aligned.
TExportAlignment TExportTable::AlignmentOf(int column) const {
    return column >= 0 && column < static_cast<int>(alignments.size()) ? alignments[column] : TExportAlignment::Left;
}

// ---------------------------------------------------------------- names

QString ExportFormatName(TExportFormat format) {
    // There is no default case, so a compiler that warns about switches can point out a format
    // added to the enumeration without a name here. A value outside the enumeration gets an empty
    // name.
    switch (format) {
        case TExportFormat::Html: return QStringLiteral("Documentos HTML");
        case TExportFormat::Excel: return QStringLiteral("Archivos de Excel");
        case TExportFormat::Word: return QStringLiteral("Documentos de Word");
        case TExportFormat::Text: return QStringLiteral("Archivos de Texto");
        case TExportFormat::Csv: return QStringLiteral("CSV (delimitado con Coma)");
        case TExportFormat::Tab: return QStringLiteral("Texto (delimitado por Tabulador)");
        case TExportFormat::Rtf: return QStringLiteral("Formato de Texto Enriquecido");
        case TExportFormat::Pdf: return QStringLiteral("Adobe Acrobat PDF");
    }
    return QString();
}

// Text and tab-delimited files share txt, so a file's extension is not enough to find its format
// again.
QString ExportFormatExtension(TExportFormat format) {
    switch (format) {
        case TExportFormat::Html: return QStringLiteral("htm");
        case TExportFormat::Excel: return QStringLiteral("xlsx");
        case TExportFormat::Word: return QStringLiteral("docx");
        case TExportFormat::Text: return QStringLiteral("txt");
        case TExportFormat::Csv: return QStringLiteral("csv");
        case TExportFormat::Tab: return QStringLiteral("txt");
        case TExportFormat::Rtf: return QStringLiteral("rtf");
        case TExportFormat::Pdf: return QStringLiteral("pdf");
    }
    return QString();
}

// Builds a filter in the form Qt's file dialogs take, with the pattern in the last brackets, such
// as "CSV (delimitado con Coma) (*.csv)".
QString ExportFormatFilter(TExportFormat format) {
    return ExportFormatName(format) + QStringLiteral(" (*.") + ExportFormatExtension(format) + QChar(')');
}

// ---------------------------------------------------------------- helpers

namespace {

const char kCrLf[] = "\r\n";
// The UTF-8 byte order mark, put at the head of the text, CSV and tab files. Excel, for one, needs
// it to read accented letters in a CSV file as UTF-8.
const QByteArray kUtf8Bom = QByteArray::fromHex("EFBBBF");

// Padding to six digits keeps the leading zeros: 0x0000FF gives #0000FF, not #FF. HTML takes the
// result as it is; the Word code drops the # with mid(1).
QString HexColor(unsigned rgb) { return QStringLiteral("#%1").arg(rgb, 6, 16, QChar('0')).toUpper(); }

// XML 1.0 holds no control characters but tab, line feed and carriage return.
QString XmlSafe(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 && c != QChar('\t') && c != QChar('\n') && c != QChar('\r')) c = QChar(' ');
    return out;
}

// Control characters are replaced first, then the markup characters are escaped. Tags such as <br
// /> have to be added after this call, or they would be escaped too.
QString HtmlEscaped(const QString& text) { return XmlSafe(text).toHtmlEscaped(); }

// A cell of a line-based format: its own line breaks and tabs become blanks.
QString OneLine(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c == QChar('\n') || c == QChar('\r') || c == QChar('\t')) c = QChar(' ');
    return out;
}

// Gives pure 7-bit text, which is what lets ExportRtf convert its result to Latin-1 without loss.
// Backslash and braces are RTF syntax, so they get a backslash before them.
QString RtfEscaped(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QChar('\\') || c == QChar('{') || c == QChar('}')) {
            out += QChar('\\');
            out += c;
        } else if (c == QChar('\n')) {
            // The blank ends the control word and is swallowed by the reader. Without it, a
            // following letter would be read as part of the word.
            out += QStringLiteral("\\line ");
        } else if (c == QChar('\r')) {
            // Dropped, so that a CR LF pair gives one line break instead of two.
            continue;
        } else if (c == QChar('\t')) {
            out += QStringLiteral("\\tab ");
        } else if (u < 0x20) {
            out += QChar(' ');
        } else if (u < 0x80) {
            out += c;
        } else {
            // signed 16-bit value, with '?' for readers that know no Unicode
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
        }
    }
    return out;
}

// One entry of the RTF colour table, closed by its semicolon: 0x123456 gives
// \red18\green52\blue86;
QString RtfColor(unsigned rgb) {
    return QStringLiteral("\\red%1\\green%2\\blue%3;").arg((rgb >> 16) & 0xFF).arg((rgb >> 8) & 0xFF).arg(rgb & 0xFF);
}

// The text starts with a blank because it is put right after "<td". Left gives nothing, since it
// is how a browser sets a td cell without the attribute.
QString AlignAttribute(TExportAlignment a) {
    switch (a) {
        case TExportAlignment::Right: return QStringLiteral(" align=\"right\"");
        case TExportAlignment::Center: return QStringLiteral(" align=\"center\"");
        case TExportAlignment::Left: break;
    }
    return QString();
}

// Returns false in all cases, so a caller can set the message and leave in one statement. A null
// `error` drops the message.
bool Fail(QString* error, const QString& path, const QString& reason) {
    if (error) *error = QStringLiteral("No se pudo escribir el archivo ") + path + QStringLiteral(": ") + reason;
    return false;
}

bool WriteBytes(const QByteArray& bytes, const QString& path, QString* error) {
    QString reason;
    if (!WriteFileReplacing(path, bytes, &reason)) return Fail(error, path, reason);
    return true;
}

// ---------------------------------------------------------------- Excel

bool WriteXlsx(const TExportTable& table, const QString& path, QString* error) {
    const int columns = table.ColumnCount();
    // The 1 is the header's row: Excel's 1048576 rows leave room for 1048575 data rows. The test
    // comes before any file is made, and the sum is done in 64 bits so that it cannot overflow.
    if (static_cast<qint64>(table.rows.size()) + 1 > LXW_ROW_MAX || columns > LXW_COL_MAX)
        return Fail(error, path, QStringLiteral("la planilla tiene más filas o columnas de las que Excel admite"));
    QString reason;
    const bool written = WriteBuiltPackage(
        path,
        [&](const QByteArray& name, const QByteArray& folder) -> QString {
            const TCNumericLocale numbers;  // widths and margins go into the sheet's XML with '.'
            lxw_workbook_options options{};
            // The library's option is a plain char pointer, hence the cast; `folder` outlives the
            // workbook, which is closed inside this function.
            options.tmpdir = const_cast<char*>(folder.constData());
            lxw_workbook* book = workbook_new_opt(name.constData(), &options);
            if (!book) return QStringLiteral("no se pudo crear el libro");
            lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
            const QByteArray font = TExportSettings::kFontName.toUtf8();
            lxw_format* cell = workbook_add_format(book);
            format_set_font_name(cell, font.constData());
            format_set_font_size(cell, TExportSettings::kFontPoints);
            // Formats belong to the workbook and are freed with it. The three for data differ in
            // alignment alone, and the fourth is bold for the captions.
            lxw_format* right = workbook_add_format(book);
            format_set_font_name(right, font.constData());
            format_set_font_size(right, TExportSettings::kFontPoints);
            format_set_align(right, LXW_ALIGN_RIGHT);
            lxw_format* center = workbook_add_format(book);
            format_set_font_name(center, font.constData());
            format_set_font_size(center, TExportSettings::kFontPoints);
            format_set_align(center, LXW_ALIGN_CENTER);
            lxw_format* header = workbook_add_format(book);
            format_set_font_name(header, font.constData());
            format_set_font_size(header, TExportSettings::kFontPoints);
            format_set_bold(header);
            const double m = TExportSettings::kExcelMargin;
            worksheet_set_margins(sheet, m, m, m, m);
            const QByteArray footer = TExportSettings::kExcelFooter.toUtf8();
            worksheet_set_footer(sheet, footer.constData());
            // Without this test a table of no columns would turn -1 into the largest unsigned
            // column number.
            if (columns > 0)
                worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(columns - 1), TExportSettings::kExcelColumnWidth,
                                     nullptr);
            lxw_error failure = LXW_NO_ERROR;
            // Keeps the first error and skips the writes after it, so the loops below need no
            // checks of their own. Empty texts leave no cell in the sheet. Values are written as
            // strings, numbers and dates included, so Excel shows them just as the table has them.
            auto put = [&](int row, int col, const QString& text, lxw_format* format) {
                if (failure != LXW_NO_ERROR || text.isEmpty()) return;
                // a cell holds at most 32767 characters
                const QByteArray utf8 = text.left(kExcelCellCharacters).toUtf8();
                failure = worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                                 utf8.constData(), format);
            };
            for (int c = 0; c < columns; ++c) put(0, c, table.header.value(c), header);
            for (int r = 0; r < static_cast<int>(table.rows.size()); ++r)
                for (int c = 0; c < columns; ++c) {
                    const TExportAlignment a = table.AlignmentOf(c);
                    // Sheet row 0 holds the captions, so data row r goes to sheet row r + 1.
                    put(r + 1, c, table.Cell(r, c),
                        a == TExportAlignment::Right    ? right
                        : a == TExportAlignment::Center ? center
                                                        : cell);
                }
            // Closing is what writes the package and frees the workbook with its sheet and
            // formats, so it is done even after a failed cell. The cell's error is reported in
            // preference to the one from closing, because it came first.
            const lxw_error closed = workbook_close(book);
            if (failure != LXW_NO_ERROR || closed != LXW_NO_ERROR)
                return WorkbookFailure(failure != LXW_NO_ERROR ? failure : closed, QFile::decodeName(folder),
                                       QFileInfo(QFile::decodeName(name)).size());
            return QString();
        },
        &reason);
    // Fail runs just when the package was not written, and adds the file's name to the reason.
    return written || Fail(error, path, reason);
}

// ---------------------------------------------------------------- Word

QByteArray DocxDocument(const TExportTable& table) {
    // Builds the main part of the Word package: one table, an empty paragraph and the page setup.
    // Element order matters throughout, since the WordprocessingML schema fixes it: properties
    // come before content, and the properties themselves have a set sequence.
    QByteArray out;
    QXmlStreamWriter x(&out);
    const QString w = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    x.writeStartDocument(QStringLiteral("1.0"), true);
    // Declared before the first element, so the declaration lands on the root and the elements and
    // attributes written with this namespace take the prefix w.
    x.writeNamespace(w, QStringLiteral("w"));
    x.writeStartElement(w, QStringLiteral("document"));
    x.writeStartElement(w, QStringLiteral("body"));
    const int columns = table.ColumnCount();
    auto attr = [&](const char* name, const QString& value) { x.writeAttribute(w, QString::fromLatin1(name), value); };
    // Writes an element that has attributes but no content, which is how WordprocessingML states
    // most properties.
    auto empty = [&](const char* name, std::initializer_list<std::pair<const char*, QString>> attrs) {
        x.writeStartElement(w, QString::fromLatin1(name));
        for (const auto& [n, v] : attrs) attr(n, v);
        x.writeEndElement();
    };
    // A table without columns is left out whole; the document is then just its last paragraph and
    // the page setup.
    if (columns > 0) {
        x.writeStartElement(w, QStringLiteral("tbl"));
        x.writeStartElement(w, QStringLiteral("tblPr"));
        empty("tblW", {{"w", QStringLiteral("0")}, {"type", QStringLiteral("auto")}});
        x.writeStartElement(w, QStringLiteral("tblBorders"));
        // The four outer sides and the lines between cells. Border sizes are in eighths of a
        // point, so 4 draws a line of half a point.
        for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            empty(side, {{"val", QStringLiteral("single")},
                         {"sz", QStringLiteral("4")},
                         {"space", QStringLiteral("0")},
                         {"color", QStringLiteral("auto")}});
        x.writeEndElement();  // tblBorders
        x.writeEndElement();  // tblPr
        x.writeStartElement(w, QStringLiteral("tblGrid"));
        // The same width constant serves RTF, as both formats measure in twentieths of a point.
        for (int c = 0; c < columns; ++c) empty("gridCol", {{"w", QString::number(TExportSettings::kRtfCellWidth)}});
        x.writeEndElement();
        // Writes one row with exactly `columns` cells; value() fills up a short row, so the cells
        // match the grid declared above. For the header the column's alignment is ignored and the
        // text is bold and coloured.
        auto row = [&](const QStringList& cells, bool isHeader, unsigned fill) {
            x.writeStartElement(w, QStringLiteral("tr"));
            for (int c = 0; c < columns; ++c) {
                x.writeStartElement(w, QStringLiteral("tc"));
                x.writeStartElement(w, QStringLiteral("tcPr"));
                empty("tcW", {{"w", QString::number(TExportSettings::kRtfCellWidth)}, {"type", QStringLiteral("dxa")}});
                // The fill is written as bare hexadecimal digits, so the # is cut off.
                empty("shd", {{"val", QStringLiteral("clear")},
                              {"color", QStringLiteral("auto")},
                              {"fill", HexColor(fill).mid(1)}});
                x.writeEndElement();
                x.writeStartElement(w, QStringLiteral("p"));
                const TExportAlignment a = isHeader ? TExportAlignment::Left : table.AlignmentOf(c);
                if (a != TExportAlignment::Left) {
                    x.writeStartElement(w, QStringLiteral("pPr"));
                    empty("jc",
                          {{"val", a == TExportAlignment::Right ? QStringLiteral("right") : QStringLiteral("center")}});
                    x.writeEndElement();
                }
                // A CR LF pair counts as one break: "a\r\nb" gives the two lines a and b. An empty
                // cell still gives one empty line, so it keeps its paragraph and its run.
                const QStringList lines = XmlSafe(cells.value(c)).remove(QChar('\r')).split(QChar('\n'));
                x.writeStartElement(w, QStringLiteral("r"));
                x.writeStartElement(w, QStringLiteral("rPr"));
                empty("rFonts", {{"ascii", TExportSettings::kFontName},
                                 {"hAnsi", TExportSettings::kFontName},
                                 {"cs", TExportSettings::kFontName}});
                if (isHeader) {
                    empty("b", {});
                    empty("color", {{"val", HexColor(TExportSettings::kHeaderText).mid(1)}});
                }
                // Word counts font sizes in half points: 9 points would be written as 18.
                empty("sz", {{"val", QString::number(TExportSettings::kFontPoints * 2)}});
                x.writeEndElement();  // rPr
                for (int i = 0; i < lines.size(); ++i) {
                    // A break goes between lines, not after the last one: three lines get two
                    // breaks.
                    if (i > 0) empty("br", {});
                    x.writeStartElement(w, QStringLiteral("t"));
                    // Without this attribute Word drops blanks at the start and end of the text.
                    x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    x.writeCharacters(lines[i]);
                    x.writeEndElement();
                }
                x.writeEndElement();  // r
                x.writeEndElement();  // p
                x.writeEndElement();  // tc
            }
            x.writeEndElement();  // tr
        };
        row(table.header, true, TExportSettings::kHeaderBackground);
        // Index 0 is the first data row, counted as odd, so it gets the odd-row colour and the
        // next one the table's.
        for (int r = 0; r < static_cast<int>(table.rows.size()); ++r)
            row(table.rows[r], false,
                r % 2 == 0 ? TExportSettings::kOddRowBackground : TExportSettings::kTableBackground);
        x.writeEndElement();  // tbl
    }
    // a document ends with a paragraph; the section is A4
    x.writeStartElement(w, QStringLiteral("p"));
    x.writeEndElement();
    x.writeStartElement(w, QStringLiteral("sectPr"));
    // Sizes are in twentieths of a point: 11906 by 16838 is 210 by 297 mm, and the margins of 1134
    // are 20 mm.
    empty("pgSz", {{"w", QStringLiteral("11906")}, {"h", QStringLiteral("16838")}});
    empty("pgMar", {{"top", QStringLiteral("1134")},
                    {"right", QStringLiteral("1134")},
                    {"bottom", QStringLiteral("1134")},
                    {"left", QStringLiteral("1134")},
                    {"header", QStringLiteral("709")},
                    {"footer", QStringLiteral("709")},
                    {"gutter", QStringLiteral("0")}});
    x.writeEndElement();
    x.writeEndElement();  // body
    x.writeEndElement();  // document
    x.writeEndDocument();
    return out;
}

// Tells the reader the type of each part: by extension for the relationships and plain XML, and by
// name for the document itself. The part name begins with a slash, while the zip entry that
// WriteDocx adds has none; otherwise the two must agree.
const char kDocxContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

// The reader starts here to find the main part. The target has to match the entry name given in
// WriteDocx, or Word finds no document in the package.
const char kDocxRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

bool WriteDocx(const TExportTable& table, const QString& path, QString* error) {
    // the package is made in memory and written as any other file
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    // The buffer starts empty, which is not a zip archive yet; the flags have libzip start a new
    // one in it.
    zip_t* zip = memory ? zip_open_from_source(memory, ZIP_CREATE | ZIP_TRUNCATE, &zipError) : nullptr;
    zip_error_fini(&zipError);
    if (!zip) {
        // The archive takes over the source when it opens; after a failed open the source is still
        // ours to free.
        if (memory) zip_source_free(memory);
        return Fail(error, path, QStringLiteral("no se pudo crear el documento"));
    }
    zip_source_keep(memory);  // read after zip_close
    // Gives back the extra reference taken above on each way out of the function, early returns
    // included.
    struct TRelease {
        zip_source_t* source;
        ~TRelease() { zip_source_free(source); }
    } release{memory};
    // the buffers must live until zip_close writes them
    const QByteArray document = DocxDocument(table);
    // Built from the zero-terminated text, so the size leaves out the terminating zero, which must
    // not get into the part.
    const QByteArray types(kDocxContentTypes);
    const QByteArray rels(kDocxRelationships);
    bool ok = true;
    // The last argument of zip_source_buffer, 0, leaves the bytes in our ownership, so libzip will
    // not free them. A successful zip_file_add takes over the source; after a failed one it must
    // be freed here. One failure turns the later calls into no-ops.
    auto add = [&](const char* name, const QByteArray& bytes) {
        if (!ok) return;
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!source || zip_file_add(zip, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (source) zip_source_free(source);
            ok = false;
        }
    };
    add("[Content_Types].xml", types);
    add("_rels/.rels", rels);
    add("word/document.xml", document);
    if (!ok) {
        zip_discard(zip);
        return Fail(error, path, QStringLiteral("no se pudo armar el documento"));
    }
    // The parts are compressed and the archive put together here, not in the calls above. When
    // closing fails, libzip leaves the archive open, so it has to be discarded as well.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return Fail(error, path, QStringLiteral("no se pudo armar el documento"));
    }
    QByteArray bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is asked after closing, when the buffer holds the finished archive. It is used only
    // if libzip marks it as valid.
    if (zip_source_stat(memory, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(memory) < 0)
        return Fail(error, path, QStringLiteral("no se pudo armar el documento"));
    bytes.resize(qsizetype(st.size));
    const zip_int64_t got = zip_source_read(memory, bytes.data(), st.size);
    zip_source_close(memory);
    // One comparison covers both a short read and an error, which is returned as a negative
    // number.
    if (got != zip_int64_t(st.size)) return Fail(error, path, QStringLiteral("no se pudo armar el documento"));
    return WriteBytes(bytes, path, error);
}

}  // namespace

namespace {

// Whether every XML part of the package reads to its end (the library writes its parts to
// temporary files without checking those writes); `largest`: the largest part's size.
bool PackagePartsWhole(const QByteArray& bytes, qint64& largest) {
    zip_error_t error;
    zip_error_init(&error);
    // The source reads straight from `bytes` without taking ownership, so `bytes` must stay alive
    // and unchanged until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (source) zip_source_free(source);
        return false;
    }
    bool whole = true;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && whole; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE)) {
            whole = false;
            break;
        }
        // Taken before the filter on names, so parts that are not XML count too. The value only
        // grows from what the caller passed in, and parts after a broken one are not looked at.
        largest = std::max(largest, qint64(st.size));
        const QByteArray name(st.name);
        if (!name.endsWith(".xml") && !name.endsWith(".rels")) continue;
        // Left uninitialized because it is filled at once; the count read is compared with the
        // full size before the contents are used.
        QByteArray part(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        const zip_int64_t got = file ? zip_fread(file, part.data(), st.size) : -1;
        if (file) zip_fclose(file);
        if (got != zip_int64_t(st.size)) {
            whole = false;
            break;
        }
        QXmlStreamReader xml(part);
        while (!xml.atEnd()) xml.readNext();
        // A part cut short still has open elements, which the reader reports as an error at the
        // end of its data. An empty part is an error too, for it has no root element.
        whole = !xml.hasError();
    }
    // The archive was opened just to read, so it is dropped without writing; this frees the source
    // too.
    zip_discard(zip);
    return whole;
}

// What stopped a write that came out short in `folder`: a file-size limit it reached, else a full disk.
QString ShortWriteCause(const QString& folder, qint64 size) {
    return SystemErrorText(LikelyWriteFailure(folder, size) == EFBIG ? EFBIG : ENOSPC);
}

}  // namespace

// The library's codes for file trouble say which step failed but not why, so the cause is worked
// out from the folder and the size reached. Lack of memory has a system text of its own, and other
// codes are shown by number.
QString WorkbookFailure(int error, const QString& folder, qint64 size) {
    switch (error) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED: return SystemErrorText(ENOMEM);
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        case LXW_ERROR_ZIP_INTERNAL_ERROR:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return QStringLiteral("no se pudo escribir el libro: ") + ShortWriteCause(folder, size);
        default: return QStringLiteral("no se pudo armar el libro (error %1 de la biblioteca de Excel)").arg(error);
    }
}

// `build` writes the package to the path it gets as `name` and returns an empty string, or the
// reason it failed. The result is read back and checked before WriteFileReplacing is called, so a
// failed or incomplete build does not reach the file at `path`. `reason` may be null.
bool WriteBuiltPackage(const QString& path,
                       const std::function<QString(const QByteArray& name, const QByteArray& folder)>& build,
                       QString* reason) {
    // the package is built in a file without a name beside its target, the library's own
    // temporary files beside it too: nothing of it in the shared temporary folder, nothing
    // left behind by a killed process
    const QString folder = QFileInfo(path).absolutePath();
    QString why;
    const int fd = OpenScratchFile(folder, &why);
    if (fd < 0) {
        if (reason) *reason = why;
        return false;
    }
    QFile built;
    // Once opened, `built` owns the descriptor and closes it on every return below. If the open
    // fails, nobody owns it yet, so it is closed by hand.
    if (!built.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (reason) *reason = QStringLiteral("no se pudo crear el archivo de trabajo");
        return false;
    }
    // The scratch file has no name, so the builder gets a path made from its descriptor. That
    // descriptor must stay open until the bytes are read back, because a file without a name is
    // gone once it is closed.
    const QString failed = build(QFile::encodeName(DescriptorPath(fd)), QFile::encodeName(folder));
    if (!failed.isEmpty()) {
        if (reason) *reason = failed;
        return false;
    }
    const QByteArray bytes = built.readAll();
    // a package cut short by a full disk is none: its end is the zip's directory, and every
    // part of it ends where its XML does
    qint64 largest = bytes.size();
    // The cheap tests come first: a read error, a size that does not match, no end-of-directory
    // mark. Unzipping and parsing the parts comes last, and if an earlier test fails `largest`
    // stays at the package's own size.
    if (built.error() != QFileDevice::NoError || bytes.size() != built.size() || !bytes.contains("PK\x05\x06") ||
        !PackagePartsWhole(bytes, largest)) {
        // The largest part matters because the library keeps its parts uncompressed in temporary
        // files: one of them can hit a file-size limit that the compressed package is well below.
        if (reason) *reason = QStringLiteral("el libro quedó incompleto: ") + ShortWriteCause(folder, largest);
        return false;
    }
    return WriteFileReplacing(path, bytes, reason);
}

// ---------------------------------------------------------------- text formats

QByteArray ExportHtml(const TExportTable& table) {
    const int columns = table.ColumnCount();
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\" />\r\n<title>") +
         HtmlEscaped(table.title) + QStringLiteral("</title>\r\n</head>\r\n");
    h += QStringLiteral(
        "<body bgcolor=\"#FFFFFF\" link=\"#FF0000\" vlink=\"#00FFFF\" alink=\"#0000FF\" text=\"#000000\">\r\n");
    h += QStringLiteral("<font face=\"") + TExportSettings::kHtmlFont + QStringLiteral("\">\r\n");
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" bgcolor=\"") +
         HexColor(TExportSettings::kTableBackground) + QStringLiteral("\">\r\n");
    // Used for captions and data alike. The text is escaped before the line breaks become tags, so
    // markup inside a cell shows as text while the <br /> added here works.
    auto cellText = [](const QString& text) {
        // an empty cell keeps its borders; line breaks stay visible
        return text.isEmpty() ? QStringLiteral("&#160;")
                              : HtmlEscaped(text).replace(QChar('\n'), QStringLiteral("<br />"));
    };
    h += QStringLiteral("<tr bgcolor=\"") + HexColor(TExportSettings::kHeaderBackground) + QStringLiteral("\">");
    for (int c = 0; c < columns; ++c)
        h += QStringLiteral("<th><font color=\"") + HexColor(TExportSettings::kHeaderText) + QStringLiteral("\">") +
             cellText(table.header.value(c)) + QStringLiteral("</font></th>");
    h += QStringLiteral("</tr>\r\n");
    for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
        // the first data row is an odd row, painted white; even rows keep the table's colour
        h += r % 2 == 0 ? QStringLiteral("<tr bgcolor=\"") + HexColor(TExportSettings::kOddRowBackground) +
                              QStringLiteral("\">")
                        : QStringLiteral("<tr>");
        // Loops over the table's width, not the row's, so a short row still gets all its cells and
        // the borders stay complete.
        for (int c = 0; c < columns; ++c)
            h += QStringLiteral("<td") + AlignAttribute(table.AlignmentOf(c)) + QChar('>') +
                 cellText(table.Cell(r, c)) + QStringLiteral("</td>");
        h += QStringLiteral("</tr>\r\n");
    }
    h += QStringLiteral("</table>\r\n</font>\r\n</body>\r\n</html>\r\n");
    // Has to be UTF-8, as the charset in the head says.
    return h.toUtf8();
}

// Lays the table out in columns of fixed width, in two passes: the first finds the longest text of
// each column, the second pads each cell to it. A column with the caption "Id" and the value "100"
// is 3 wide, so a right-aligned caption becomes " Id".
QByteArray ExportText(const TExportTable& table) {
    const int columns = table.ColumnCount();
    std::vector<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        // Measured on the same one-line text that is printed later, so the widths agree with the
        // output. The caption counts too, or a long one would push the columns after it out of
        // place.
        widths[c] = static_cast<int>(OneLine(table.header.value(c)).size());
        for (int r = 0; r < static_cast<int>(table.rows.size()); ++r)
            widths[c] = std::max(widths[c], static_cast<int>(OneLine(table.Cell(r, c)).size()));
    }
    auto line = [&](const QStringList& cells) {
        QString out;
        for (int c = 0; c < columns; ++c) {
            const QString text = OneLine(cells.value(c));
            // a caption stands over its values: right over right-aligned numbers
            const bool right = table.AlignmentOf(c) == TExportAlignment::Right;
            if (c > 0) out += QChar(' ');
            out += right ? text.rightJustified(widths[c], QChar(' ')) : text.leftJustified(widths[c], QChar(' '));
        }
        // trailing blanks of the last column are noise
        while (out.endsWith(QChar(' '))) out.chop(1);
        return out + QString::fromLatin1(kCrLf);
    };
    QString out = line(table.header);
    for (const QStringList& r : table.rows) out += line(r);
    return kUtf8Bom + out.toUtf8();
}

QByteArray ExportCsv(const TExportTable& table) {
    const int columns = table.ColumnCount();
    // Quotes a field only when it holds a comma, a quote or a line break. The quotes inside are
    // doubled before the outer ones are added: 12,5 becomes "12,5" and a "b" becomes "a ""b""".
    // Line breaks stay in the field, as the quotes protect them.
    auto field = [](const QString& text) {
        if (!text.contains(QChar(',')) && !text.contains(QChar('"')) && !text.contains(QChar('\n')) &&
            !text.contains(QChar('\r')))
            return text;
        QString quoted = text;
        quoted.replace(QChar('"'), QStringLiteral("\"\""));
        return QChar('"') + quoted + QChar('"');
    };
    // Each line gets the same number of fields: in a table of three columns, a row with the single
    // cell x becomes x,, and the columns stay in step.
    auto line = [&](const QStringList& cells) {
        QStringList fields;
        for (int c = 0; c < columns; ++c) fields << field(cells.value(c));
        return fields.join(QChar(',')) + QString::fromLatin1(kCrLf);
    };
    QString out = line(table.header);
    for (const QStringList& r : table.rows) out += line(r);
    return kUtf8Bom + out.toUtf8();
}

QByteArray ExportTab(const TExportTable& table) {
    const int columns = table.ColumnCount();
    auto line = [&](const QStringList& cells) {
        QStringList fields;
        // This format has no quoting, so a tab or line break inside a cell would shift the columns
        // or split the row; OneLine turns them into blanks first.
        for (int c = 0; c < columns; ++c) fields << OneLine(cells.value(c));
        return fields.join(QChar('\t')) + QString::fromLatin1(kCrLf);
    };
    QString out = line(table.header);
    for (const QStringList& r : table.rows) out += line(r);
    return kUtf8Bom + out.toUtf8();
}

QByteArray ExportRtf(const TExportTable& table) {
    const int columns = table.ColumnCount();
    QString r;
    r += QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n");
    r += QStringLiteral("{\\fonttbl{\\f0\\fswiss ") + TExportSettings::kFontName + QStringLiteral(";}}\r\n");
    // colours: 1 black, 2 white (odd rows and header text), 3 header, 4 table background
    r += QStringLiteral("{\\colortbl;") + RtfColor(0x000000) + RtfColor(TExportSettings::kOddRowBackground) +
         RtfColor(TExportSettings::kHeaderBackground) + RtfColor(TExportSettings::kTableBackground) +
         QStringLiteral("}\r\n");
    r += QStringLiteral("\\margt%1\\margb%2\\margl%3\\margr%4\r\n")
             .arg(TExportSettings::kRtfMarginTop)
             .arg(TExportSettings::kRtfMarginBottom)
             .arg(TExportSettings::kRtfMarginLeft)
             .arg(TExportSettings::kRtfMarginRight);
    // RTF, like Word, gives font sizes in half points.
    const int size = TExportSettings::kFontPoints * 2;
    // An RTF row comes in two parts: first the borders, shading and right edge of each cell, then
    // the contents in the same order. Both loops run over the same number of columns, since each
    // \cell closes one of the cells defined before.
    auto row = [&](const QStringList& cells, bool header, int shading) {
        r += QStringLiteral("\\trowd\\trgaph70");
        // \cellx takes the cell's right edge measured from the left, not its width, so the values
        // add up: with a width of 1000 the edges would be 1000, 2000, 3000.
        for (int c = 0; c < columns; ++c)
            r += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\clcbpat%1\\cellx%2")
                     .arg(shading)
                     .arg((c + 1) * TExportSettings::kRtfCellWidth);
        r += QStringLiteral("\r\n");
        for (int c = 0; c < columns; ++c) {
            const TExportAlignment a = header ? TExportAlignment::Left : table.AlignmentOf(c);
            const QString align = a == TExportAlignment::Right    ? QStringLiteral("\\qr")
                                  : a == TExportAlignment::Center ? QStringLiteral("\\qc")
                                                                  : QStringLiteral("\\ql");
            // \pard resets the paragraph but not the characters, so a data cell states \b0 and
            // \cf1 itself, or the header's bold and colour would carry on. The blank after the
            // colour ends the control word and does not show in the cell.
            r += QStringLiteral("\\pard\\intbl") + align + QStringLiteral("\\f0\\fs%1").arg(size) +
                 (header ? QStringLiteral("\\b\\cf2 ") : QStringLiteral("\\b0\\cf1 ")) + RtfEscaped(cells.value(c)) +
                 QStringLiteral("\\cell\r\n");
        }
        r += QStringLiteral("\\row\r\n");
    };
    // Without columns there would be row definitions with no cells in them, so the rows are left
    // out.
    if (columns > 0) {
        row(table.header, true, 3);
        // Shading 2 is the odd-row colour and 4 the table background, so the first data row gets
        // 2.
        for (int i = 0; i < static_cast<int>(table.rows.size()); ++i) row(table.rows[i], false, i % 2 == 0 ? 2 : 4);
    }
    // \pard leaves the table's paragraph settings before the closing paragraph, which therefore
    // stands outside the last row.
    r += QStringLiteral("\\pard\\par\r\n}\r\n");
    return r.toLatin1();  // escaped to 7 bits above
}

// Whichever way the file is made, the result is true, or false with `error` set if it is not null.
// PDF is not written here: asking for it ends in the same failure as a value outside the
// enumeration, so callers have to handle it before.
bool WriteExport(TExportFormat format, const TExportTable& table, const QString& path, QString* error) {
    switch (format) {
        case TExportFormat::Html: return WriteBytes(ExportHtml(table), path, error);
        case TExportFormat::Excel: return WriteXlsx(table, path, error);
        case TExportFormat::Word: return WriteDocx(table, path, error);
        case TExportFormat::Text: return WriteBytes(ExportText(table), path, error);
        case TExportFormat::Csv: return WriteBytes(ExportCsv(table), path, error);
        case TExportFormat::Tab: return WriteBytes(ExportTab(table), path, error);
        case TExportFormat::Rtf: return WriteBytes(ExportRtf(table), path, error);
        case TExportFormat::Pdf: break;  // a report, written by its exporter
    }
    return Fail(error, path, QStringLiteral("formato desconocido"));
}

}  // namespace tarvelo
