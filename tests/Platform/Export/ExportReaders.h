/*
 * Each table reader makes one forward pass over its input and collects the cells as plain texts,
 * in file order. The package readers get their XML through ZipEntry, and since a missing member
 * comes back as empty bytes, it reads as no rows or a default cell instead of an error. In a
 * workbook the sheet holds only indexes into the shared texts and the styles, so those members are
 * read before the sheet. No call leaves state for the next: each opens the package again, and they
 * can be made in any order.
 */
#pragma once
// Readers that take an exported file back to rows of texts, so tests compare what an
// operator would see: the .xlsx and .docx packages unzipped with libzip and their XML
// read, the HTML table, the RTF table, CSV by RFC 4180 and tab-separated lines.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>
#include <zip.h>

#include "support/TestFiles.h"

namespace tarvelo::test {

using TRows = std::vector<QStringList>;

// One member of a zip package; empty when the package or the member is missing.
inline QByteArray ZipEntry(const QString& path, const char* name) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z) return QByteArray();
    QByteArray out;
    zip_stat_t st;
    // The size reported here is the uncompressed one, so one read into a buffer of that size can
    // take the whole member.
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            out.resize(static_cast<qsizetype>(st.size));
            const zip_int64_t n = zip_fread(f, out.data(), st.size);
            // Cuts the buffer to what was really read; a failed read returns a negative count and
            // ends up empty, like a missing member.
            out.resize(n < 0 ? 0 : static_cast<qsizetype>(n));
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

// Lists the names in the order of the package's own directory. A package that does not open gives
// an empty list.
inline QStringList ZipNames(const QString& path) {
    int code = 0;
    QStringList names;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names << QString::fromUtf8(zip_get_name(z, i, 0));
    zip_close(z);
    return names;
}

// "C12" -> column 2 (from 0), row 11 (from 0).
inline void CellReference(const QString& ref, int& row, int& column) {
    // The letters are a base 26 number whose digits run from 1 to 26, with no zero: "AB" is 1 * 26
    // + 2 = 28, and taking one off gives column 27 counted from 0. The reference must have its
    // letters first and its digits after them.
    column = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    column -= 1;
    row = ref.mid(i).toInt() - 1;
}

// The first sheet of an .xlsx as rows of texts (shared and inline strings, numbers).
inline TRows ReadXlsx(const QString& path) {
    // A cell of type "s" holds only a position in this list, so the list must be complete before
    // the sheet is read.
    QStringList shared;
    {
        QXmlStreamReader x(ZipEntry(path, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                // A text with mixed formatting is split over several t elements within one si;
                // they are joined into one entry.
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                // An empty si is kept as well: dropping it would shift the positions of all the
                // texts after it.
                shared << current;
                inSi = false;
            }
        }
    }
    TRows rows;
    QXmlStreamReader x(ZipEntry(path, "xl/worksheets/sheet1.xml"));
    // Position and type come with the c element but the text only with a later v or t inside it,
    // so they are held between turns of the loop.
    int row = 0, column = 0;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("c")) {
            CellReference(x.attributes().value(QLatin1String("r")).toString(), row, column);
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.name() == QLatin1String("v") ||
                   (x.name() == QLatin1String("t") && type == QLatin1String("inlineStr"))) {
            // A sheet lists only the cells it has, so the gaps are filled: if the first value is
            // at C2, row 0 is empty and row 1 is "", "", value. Rows end at their last value and
            // may differ in length, and a cell with a style but no value adds nothing.
            QString text = x.readElementText();
            if (type == QLatin1String("s")) text = shared.value(text.toInt());
            while (static_cast<int>(rows.size()) <= row) rows.emplace_back();
            while (rows[row].size() <= column) rows[row] << QString();
            rows[row][column] = text;
        }
    }
    return rows;
}

// An empty name and a size of 0 are what a caller gets when the cell or its font is not found.
struct TXlsxFont {
    QString name;
    double size = 0;
    bool bold = false;
};

// The font of a written cell of the first sheet, through its style in xl/styles.xml.
inline TXlsxFont XlsxCellFont(const QString& path, const QString& cellRef) {
    // The font is reached in two steps: the cell's s attribute is a position in xfFonts, and the
    // number there is a position in fonts. Both lists must therefore keep the order of styles.xml.
    std::vector<TXlsxFont> fonts;
    std::vector<int> xfFonts;
    {
        QXmlStreamReader x(ZipEntry(path, "xl/styles.xml"));
        // The same element names appear in several parts of styles.xml: cellStyleXfs has xf
        // elements too, and counting them would shift the positions that cells refer to. The
        // section's name tells which part is being read.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs"))
                    section = n.toString();
                else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
                    fonts.emplace_back();
                else if (n == QLatin1String("b") && section == QLatin1String("fonts"))
                    fonts.back().bold = true;
                else if (n == QLatin1String("sz") && section == QLatin1String("fonts"))
                    fonts.back().size = x.attributes().value(QLatin1String("val")).toDouble();
                else if (n == QLatin1String("name") && section == QLatin1String("fonts"))
                    fonts.back().name = x.attributes().value(QLatin1String("val")).toString();
                else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs"))
                    xfFonts.push_back(x.attributes().value(QLatin1String("fontId")).toInt());
            } else if (x.isEndElement() && x.name().toString() == section) {
                section.clear();
            }
        }
    }
    QXmlStreamReader x(ZipEntry(path, "xl/worksheets/sheet1.xml"));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c") &&
            x.attributes().value(QLatin1String("r")) == cellRef) {
            // A cell without an s attribute gives 0 here, the first style, which is the format's
            // default.
            const int xf = x.attributes().value(QLatin1String("s")).toInt();
            const int font = xf >= 0 && xf < static_cast<int>(xfFonts.size()) ? xfFonts[xf] : -1;
            return font >= 0 && font < static_cast<int>(fonts.size()) ? fonts[font] : TXlsxFont{};
        }
    }
    return {};
}

// How a written cell of the first sheet is kept: its type ("n" number, "s" shared
// text, "inlineStr"), its raw value and its style's number format and boldness.
struct TXlsxCell {
    QString type;
    // For shared texts this is the text itself, not the position the sheet stores; for other types
    // it is what the sheet holds.
    QString value;
    QString numberFormat;  // "General" for the default
    bool bold = false;
};
// Gathers number formats, font boldness and shared texts first, then looks for the one cell and
// resolves its indexes against them.
inline TXlsxCell XlsxCell(const QString& path, const QString& cellRef) {
    // the built-in formats a writer may use instead of its own
    static const QMap<int, QString> builtIn = {{0, "General"}, {1, "0"},        {2, "0.00"},
                                               {3, "#,##0"},   {4, "#,##0.00"}, {9, "0%"},
                                               {10, "0.00%"},  {14, "m/d/yy"},  {49, "@"}};
    QMap<int, QString> custom;
    // One entry per font in file order, as the xf elements name fonts by position.
    std::vector<bool> fontBold;
    std::vector<std::pair<int, int>> xfs;  // numFmtId, fontId
    {
        QXmlStreamReader x(ZipEntry(path, "xl/styles.xml"));
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                const auto a = x.attributes();
                if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs") ||
                    n == QLatin1String("cellStyleXfs") || n == QLatin1String("numFmts"))
                    section = n.toString();
                else if (n == QLatin1String("numFmt"))
                    custom[a.value(QLatin1String("numFmtId")).toInt()] =
                        a.value(QLatin1String("formatCode")).toString();
                else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
                    fontBold.push_back(false);
                else if (n == QLatin1String("b") && section == QLatin1String("fonts"))
                    fontBold.back() = true;
                else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs"))
                    xfs.emplace_back(a.value(QLatin1String("numFmtId")).toInt(),
                                     a.value(QLatin1String("fontId")).toInt());
            } else if (x.isEndElement() && x.name().toString() == section) {
                section.clear();
            }
        }
    }
    QStringList shared;
    {
        QXmlStreamReader x(ZipEntry(path, "xl/sharedStrings.xml"));
        QString current;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                current.clear();
            else if (x.isStartElement() && x.name() == QLatin1String("t"))
                current += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si"))
                shared << current;
        }
    }
    TXlsxCell cell;
    QXmlStreamReader x(ZipEntry(path, "xl/worksheets/sheet1.xml"));
    // True only between the start and the end of the cell asked for, so the values of its
    // neighbours are passed over.
    bool inCell = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            inCell = x.attributes().value(QLatin1String("r")) == cellRef;
            if (!inCell) continue;
            cell.type = x.attributes().value(QLatin1String("t")).toString();
            // The type attribute is optional, and a cell without it holds a number.
            if (cell.type.isEmpty()) cell.type = QStringLiteral("n");
            const int xf = x.attributes().value(QLatin1String("s")).toInt();
            // A style out of range falls back to format 0, "General", and the first font.
            const auto [fmt, font] = xf >= 0 && xf < static_cast<int>(xfs.size()) ? xfs[xf] : std::pair<int, int>{0, 0};
            // The workbook's own definitions win over the built-in table. An id found in neither
            // is given as its number, so an unexpected format 22 shows as "22" in a failed
            // comparison.
            cell.numberFormat = custom.contains(fmt) ? custom[fmt] : builtIn.value(fmt, QString::number(fmt));
            cell.bold = font >= 0 && font < static_cast<int>(fontBold.size()) && fontBold[font];
        } else if (inCell && x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
            cell.value = x.readElementText();
            if (cell.type == QLatin1String("s")) cell.value = shared.value(cell.value.toInt());
            return cell;
        } else if (inCell && x.isEndElement() && x.name() == QLatin1String("c")) {
            // A cell with a style but no value ends here, with its format filled in and its value
            // empty.
            return cell;
        }
    }
    // The cell is not in the sheet. Its type stays empty, which tells it from a blank cell that is
    // there, whose type is at least "n".
    return cell;
}

// The rows of the tables of a .docx body; a line break inside a cell reads as "\n".
inline TRows ReadDocxTable(const QString& path) {
    // The rows of several tables run together into one list, with nothing to mark where one ends.
    TRows rows;
    QXmlStreamReader x(ZipEntry(path, "word/document.xml"));
    QString cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // The names are compared without their prefix, so w:tr matches "tr".
            if (x.name() == QLatin1String("tr"))
                rows.emplace_back();
            else if (x.name() == QLatin1String("tc"))
                cell.clear();
            else if (x.name() == QLatin1String("t"))
                cell += x.readElementText();
            else if (x.name() == QLatin1String("br"))
                cell += QChar('\n');
        } else if (x.isEndElement() && x.name() == QLatin1String("tc")) {
            // Text of paragraphs outside the tables also lands in the cell variable, but the next
            // tc clears it before anything is stored. Paragraphs within a cell are joined with
            // nothing between them.
            rows.back() << cell;
        }
    }
    return rows;
}

// The cells of the HTML table (th and td) with their text; "&#160;" reads as empty.
inline TRows ReadHtmlTable(const QByteArray& html, QString* error = nullptr) {
    TRows rows;
    // The page must be well-formed XML: the first error ends the loop, and the rows read up to
    // there are still returned.
    QXmlStreamReader x(html);
    QString cell;
    // Only ever 0 or 1: whether a cell is open. Titles and the white space between tags are left
    // out by it, while text within inline tags in a cell is kept.
    int depth = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("tr"))
                rows.emplace_back();
            else if (x.name() == QLatin1String("td") || x.name() == QLatin1String("th")) {
                cell.clear();
                depth = 1;
            } else if (x.name() == QLatin1String("br") && depth)
                cell += QChar('\n');
        } else if (x.isCharacters() && depth) {
            cell += x.text().toString();
        } else if (x.isEndElement() && (x.name() == QLatin1String("td") || x.name() == QLatin1String("th"))) {
            depth = 0;
            // Only a cell that is exactly one no-break space becomes empty; one next to other text
            // stays.
            rows.back() << (cell == QString(QChar(0xA0)) ? QString() : cell);
        }
    }
    // Written only on failure, so the caller should pass a string that starts empty.
    if (error && x.hasError()) *error = x.errorString();
    return rows;
}

// The cells of the rows of an RTF table: text up to each \cell, rows ended by \row.
inline TRows ReadRtfTable(const QByteArray& rtf) {
    TRows rows;
    QStringList current;
    QString cell;
    // Text counts only from \trowd to \row, which keeps font names, headers and paragraphs outside
    // the table out of the cells.
    bool inRow = false;
    const QString s = QString::fromLatin1(rtf);
    int skipFallback = 0;
    for (int i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == QChar('\\')) {
            const QChar n = i + 1 < s.size() ? s[i + 1] : QChar();
            // A backslash before one of these three stands for the character itself and begins no
            // control word.
            if (n == QChar('\\') || n == QChar('{') || n == QChar('}')) {
                if (inRow) cell += n;
                i += 2;
                continue;
            }
            // A control word is its letters, then an optional signed number, then at most one
            // blank that belongs to it. So "\cellx2000" is the word "cellx" with 2000, and is not
            // mistaken for "\cell".
            int j = i + 1;
            while (j < s.size() && s[j].isLetter()) ++j;
            const QString word = s.mid(i + 1, j - i - 1);
            int k = j;
            if (k < s.size() && (s[k] == QChar('-') || s[k].isDigit())) {
                ++k;
                while (k < s.size() && s[k].isDigit()) ++k;
            }
            const QString param = s.mid(j, k - j);
            // Takes a single blank only; a second one is text of the cell.
            if (k < s.size() && s[k] == QChar(' ')) ++k;
            i = k;
            if (word == QLatin1String("trowd")) {
                inRow = true;
                current.clear();
                cell.clear();
            } else if (word == QLatin1String("cell")) {
                current << cell;
                cell.clear();
            } else if (word == QLatin1String("row")) {
                rows.push_back(current);
                inRow = false;
            } else if (word == QLatin1String("line") && inRow) {
                cell += QChar('\n');
            } else if (word == QLatin1String("tab") && inRow) {
                cell += QChar('\t');
            } else if (word == QLatin1String("u") && inRow) {
                // RTF writes the code unit as a signed 16-bit number, so those above 32767 are
                // negative: -3913 becomes 65536 - 3913 = 61623. A character outside the basic
                // plane comes as two such words, whose halves join up in the string.
                cell += QChar(static_cast<ushort>(param.toShort()));
                skipFallback = 1;
            }
            continue;
        }
        // Braces and raw line ends are no text in RTF. They are passed over before the replacement
        // check, so they do not use it up.
        if (c == QChar('{') || c == QChar('}') || c == QChar('\r') || c == QChar('\n')) {
            ++i;
            continue;
        }
        if (skipFallback > 0) {
            --skipFallback;
            ++i;
            continue;
        }
        if (inRow) cell += c;
        ++i;
    }
    return rows;
}

// RFC 4180 fields; a leading UTF-8 byte order mark is skipped.
inline TRows ReadCsv(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    const QString s = QString::fromUtf8(bytes);
    TRows rows;
    QStringList row;
    QString field;
    // The second flag tells that the current line has begun, which an empty field alone could not
    // show.
    bool quoted = false, any = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == QChar('"')) {
                // Within quotes a doubled quote is one quote and a single one closes the field: "a
                // ""b""" reads as a "b". Commas and line ends in there are plain text.
                if (i + 1 < s.size() && s[i + 1] == QChar('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QChar('"')) {
            quoted = true;
            any = true;
        } else if (c == QChar(',')) {
            row << field;
            field.clear();
            any = true;
        } else if (c == QChar('\r')) {
            // Dropped only outside quotes, so CRLF and bare LF both end a row, while a carriage
            // return within a quoted field is kept.
            continue;
        } else if (c == QChar('\n')) {
            row << field;
            rows.push_back(row);
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Takes in a last line without a line end: "a," gives "a" and an empty field. After a final
    // line end nothing is pending and no extra row appears.
    if (any || !field.isEmpty()) {
        row << field;
        rows.push_back(row);
    }
    return rows;
}

// Splits at CRLF only, so a bare LF stays inside its line and shows up in the comparison. Just the
// one empty piece after the final CRLF is removed: blank lines before it are kept, and empty input
// gives no lines.
inline QStringList TextLines(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// There is no quoting here: each tab separates two cells, and a blank line gives a row with one
// empty text.
inline TRows ReadTab(const QByteArray& bytes) {
    TRows rows;
    for (const QString& line : TextLines(bytes)) rows.push_back(line.split(QChar('\t')));
    return rows;
}

}  // namespace tarvelo::test
