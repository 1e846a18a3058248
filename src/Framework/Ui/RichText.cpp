/*
 * Turns simple HTML and Qt documents into RTF, and RTF into HTML that a QTextDocument can load.
 * HtmlToRtf is plain text substitution behind a fixed header. Reading goes through a model:
 * TRtfReader scans the text once, gathering runs into paragraphs, paragraphs into cells, cells
 * into rows and rows into table blocks, and RtfModelToHtml prints the blocks in order.
 * RtfFromDocument walks the document's root frame and writes control words the reader understands,
 * under the same header, whose start values the writer's helpers rely on.
 */
#include "Framework/Ui/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>

namespace tarvelo {

namespace {

const QString kRtfHeader = QStringLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}{\\*\\generator Msftedit "
    "5.41.15.1507;}\\viewkind4\\uc1\\pard\\lang3082\\f0\\fs20");

const QString kRowStart = QStringLiteral("\\trowd\\trgaph10\\trpaddl10\\trpaddr10\\trpaddfl3\\trpaddfr3 ");

// Characters 0x80..0x9F of Windows-1252; the rest of the upper half is Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QChar Cp1252Char(int byte) {
    if (byte >= 0x80 && byte <= 0x9F) return QChar(kCp1252High[byte - 0x80]);
    return QChar(byte);
}

// Escapes in one pass, so the backslashes it adds are not escaped again: a\b{ becomes a\\b\{.
// Other characters pass unchanged, HTML tags included, since HtmlToRtf still has to find those.
QString EscapeRtfText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case '\\': out += QStringLiteral("\\\\"); break;
            case '{': out += QStringLiteral("\\{"); break;
            case '}': out += QStringLiteral("\\}"); break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------- HtmlToRtf

QString HtmlToRtf(const QString& html) {
    // The body's own backslashes and braces are text, never RTF commands; the blank
    // after the header ends its last control word, so a body that starts with a
    // digit is not read as part of the font size.
    QString s = kRtfHeader + QChar(' ') + EscapeRtfText(html) + QStringLiteral(" }");
    // The replacements come after the escaping, or their own backslashes would be doubled. Tags
    // match only in this exact lower-case form. The blank after a control word ends it and is not
    // shown as text.
    s.replace(QStringLiteral("<br>"), QStringLiteral("\\par "));
    // Every row gets the same six right edges in twips, which give widths of 1000, 4000, 1500,
    // 3500, 2500 and 2500. \pard comes before \intbl because it takes the paragraph out of the
    // table.
    s.replace(QStringLiteral("<tr>"),
              kRowStart + QStringLiteral("\\cellx1000\\cellx5000\\cellx6500\\cellx10000\\cellx12500\\cellx15000"
                                         "\\pard\\intbl "));
    // Must run before the plain </tr> replacement, which would otherwise consume the row end and
    // leave </table> in the text. The last row thus ends with \pard\par, which leaves the table,
    // instead of opening another row.
    s.replace(QStringLiteral("</tr></table>"), QStringLiteral("\\row\\pard\\par "));
    s.replace(QStringLiteral("</tr>"), QStringLiteral("\\row") + kRowStart);
    s.replace(QStringLiteral("<td>"), QStringLiteral(" "));
    s.replace(QStringLiteral("</td>"), QStringLiteral("\\cell "));
    // An opening table tag goes with its attributes; one left open (no '>') ends the
    // removal and the rest stays as it is.
    for (;;) {
        const int start = s.indexOf(QStringLiteral("<table"));
        if (start < 0) break;
        const int end = s.indexOf(QChar('>'), start);
        if (end < 0) break;
        s.remove(start, end - start + 1);
    }
    return s;
}

// ---------------------------------------------------------------------------- model

QString TRtfParagraph::PlainText() const {
    QString t;
    for (const auto& r : runs) t += r.text;
    return t;
}

QString TRtfCell::PlainText() const {
    QStringList parts;
    for (const auto& p : paragraphs) parts << p.PlainText();
    return parts.join(QChar('\n'));
}

int TRtfModel::ParagraphCount() const {
    int n = 0;
    for (const auto& b : blocks) n += b.isTable ? 0 : 1;
    return n;
}

int TRtfModel::TableCount() const {
    int n = 0;
    for (const auto& b : blocks) n += b.isTable ? 1 : 0;
    return n;
}

bool LooksLikeRtf(const QString& text) { return text.trimmed().startsWith(QStringLiteral("{\\rtf")); }

// ---------------------------------------------------------------------------- reader

namespace {

// One-pass reader for a single Read() call: position, formatting and the half-built table live in
// its fields and are not reset. The text is held by reference and must outlive the reader. Braces
// save and restore only State; the paragraph, cell, row and table in progress run on across
// groups.
class TRtfReader {
public:
    explicit TRtfReader(const QString& text) : s_(text) {}

    TRtfModel Read() {
        const int n = s_.size();
        while (pos_ < n) {
            const QChar c = s_[pos_];
            if (c == QChar('{')) {
                stack_.push_back(st_);
                ++pos_;
            } else if (c == QChar('}')) {
                if (!stack_.empty()) {
                    st_ = stack_.back();
                    stack_.pop_back();
                }
                ++pos_;
            } else if (c == QChar('\\')) {
                ++pos_;
                ControlWord();
            } else if (c == QChar('\r') || c == QChar('\n')) {
                ++pos_;
            } else {
                // A run of plain text up to the next group, command or line end.
                const int start = pos_;
                while (pos_ < n) {
                    const QChar d = s_[pos_];
                    if (d == QChar('{') || d == QChar('}') || d == QChar('\\') || d == QChar('\r') || d == QChar('\n'))
                        break;
                    ++pos_;
                }
                AddText(QStringView(s_).mid(start, pos_ - start));
            }
        }
        // The last paragraph has no mark of its own; keep it when it holds text.
        if (!para_.PlainText().trimmed().isEmpty()) {
            // The table counts as open once a \cell or \row has been read. Then the remaining text
            // completes the unfinished cell and row; otherwise it becomes a paragraph, placed
            // after any pending table so that the order of the text is kept.
            if (inTable_ && tableOpen_) {
                cell_.paragraphs.push_back(para_);
                row_.cells.push_back(cell_);
                table_.rows.push_back(row_);
            } else {
                CloseTable();
                TRtfBlock b;
                b.paragraph = para_;
                model_.blocks.push_back(b);
            }
        }
        CloseTable();
        return model_;
    }

private:
    // What a group saves at { and gets back at }. Since skip is part of it, a skipped destination
    // ends with its own group: in {\b{\fonttbl x}y} the x is dropped and the y is bold.
    struct State {
        bool bold = false, italic = false, underline = false;
        int halfPoints = 0;
        bool skip = false;
        int uc = 1;
    };

    void AddText(QStringView t) {
        if (st_.skip) return;
        // Fallback characters after \u are dropped.
        while (pendingSkip_ > 0 && !t.isEmpty()) {
            --pendingSkip_;
            t = t.mid(1);
        }
        if (t.isEmpty()) return;
        auto& runs = para_.runs;
        // A new run starts only when the formatting differs from the last one, so text cut by line
        // ends or escaped characters still joins into one run. Empty text has returned above, so
        // no run is empty.
        if (runs.empty() || runs.back().bold != st_.bold || runs.back().italic != st_.italic ||
            runs.back().underline != st_.underline || runs.back().halfPoints != st_.halfPoints) {
            TRtfRun r;
            r.bold = st_.bold;
            r.italic = st_.italic;
            r.underline = st_.underline;
            r.halfPoints = st_.halfPoints;
            runs.push_back(r);
        }
        runs.back().text += t;
    }
    void AddChar(QChar c) { AddText(QStringView(&c, 1)); }
    // Text produced by a control word (\u, \'hh) is not subject to the fallback skip.
    void AddUnicode(QChar c) {
        const int saved = pendingSkip_;
        pendingSkip_ = 0;
        AddChar(c);
        pendingSkip_ = saved;
    }

    // Outside a table, a paragraph end first stores the table in progress, so the blocks keep the
    // order of the text. Inside one it only adds a paragraph to the current cell. An empty
    // paragraph is kept in both cases.
    void EndParagraph() {
        if (inTable_) {
            cell_.paragraphs.push_back(para_);
        } else {
            CloseTable();
            TRtfBlock b;
            b.paragraph = para_;
            model_.blocks.push_back(b);
        }
        para_ = TRtfParagraph();
    }

    void EndCell() {
        cell_.paragraphs.push_back(para_);
        para_ = TRtfParagraph();
        // \cellx gives right edges, so a width is the distance from the edge before: with edges
        // 1000 and 5000 the second cell is 4000 twips wide. A cell beyond the last edge keeps its
        // default width.
        const int index = static_cast<int>(row_.cells.size());
        if (index < static_cast<int>(cellx_.size())) {
            const int left = index == 0 ? 0 : cellx_[index - 1];
            cell_.widthTwips = cellx_[index] - left;
        }
        row_.cells.push_back(cell_);
        cell_ = TRtfCell();
        tableOpen_ = true;
    }

    void EndRow() {
        // Text after the last \cell, without a mark of its own, becomes one more cell; mere blanks
        // there are dropped, as between </td> and </tr>.
        if (!para_.runs.empty() && !para_.PlainText().trimmed().isEmpty()) EndCell();
        para_ = TRtfParagraph();
        if (!row_.cells.empty()) {
            table_.isTable = true;
            table_.rows.push_back(row_);
        }
        row_ = TRtfRow();
        tableOpen_ = true;
    }

    void CloseTable() {
        if (!table_.rows.empty()) model_.blocks.push_back(table_);
        table_ = TRtfBlock();
        table_.isTable = true;
        tableOpen_ = false;
    }

    void ControlWord() {
        const int n = s_.size();
        if (pos_ >= n) return;
        const QChar c = s_[pos_];
        if (!c.isLetter() || c.unicode() > 127) {
            ++pos_;
            switch (c.unicode()) {
                case '\\':
                case '{':
                case '}': AddChar(c); break;
                case '~': AddChar(QChar(0x00A0)); break;
                case '_': AddChar(QChar('-')); break;
                case '-': break;
                case '*': st_.skip = true; break;
                case '\r':
                case '\n': EndParagraph(); break;
                case '\'': {
                    bool ok = false;
                    const int byte = s_.mid(pos_, 2).toInt(&ok, 16);
                    // Two characters are passed even when they are not hexadecimal, in which case
                    // nothing is added. In a cut text the position may go beyond the end, so the
                    // tests on it are < n and >= n, not equality.
                    pos_ += 2;
                    if (ok) {
                        if (pendingSkip_ > 0)
                            --pendingSkip_;
                        else
                            AddUnicode(Cp1252Char(byte));
                    }
                    break;
                }
                default: break;
            }
            return;
        }
        const int start = pos_;
        while (pos_ < n && s_[pos_].unicode() < 128 && s_[pos_].isLetter()) ++pos_;
        const QString word = s_.mid(start, pos_ - start);
        bool hasParam = false;
        int param = 0;
        const int pstart = pos_;
        if (pos_ < n && (s_[pos_] == QChar('-') || s_[pos_].isDigit())) {
            ++pos_;
            while (pos_ < n && s_[pos_].isDigit()) ++pos_;
            bool ok = false;
            param = s_.mid(pstart, pos_ - pstart).toInt(&ok);
            hasParam = ok;
        }
        // One blank belongs to the command; a second one is text.
        if (pos_ < n && s_[pos_] == QChar(' ')) ++pos_;
        Apply(word, hasParam, param);
    }

    void Apply(const QString& w, bool hasParam, int param) {
        // Destinations whose content is not body text. Of a field only the instruction is listed,
        // so its result is still read as text.
        static const QStringList skipped = {QStringLiteral("fonttbl"),
                                            QStringLiteral("colortbl"),
                                            QStringLiteral("stylesheet"),
                                            QStringLiteral("info"),
                                            QStringLiteral("pict"),
                                            QStringLiteral("object"),
                                            QStringLiteral("header"),
                                            QStringLiteral("footer"),
                                            QStringLiteral("headerl"),
                                            QStringLiteral("headerr"),
                                            QStringLiteral("footerl"),
                                            QStringLiteral("footerr"),
                                            QStringLiteral("footnote"),
                                            QStringLiteral("fldinst"),
                                            QStringLiteral("generator"),
                                            QStringLiteral("listtable"),
                                            QStringLiteral("listoverridetable"),
                                            QStringLiteral("rsidtbl"),
                                            QStringLiteral("themedata"),
                                            QStringLiteral("latentstyles"),
                                            QStringLiteral("datastore"),
                                            QStringLiteral("xmlnstbl"),
                                            QStringLiteral("colorschememapping"),
                                            QStringLiteral("pgdsctbl")};
        const bool on = !hasParam || param != 0;
        if (w == QLatin1String("par")) {
            EndParagraph();
        } else if (w == QLatin1String("line")) {
            AddChar(QChar(QChar::LineSeparator));
        } else if (w == QLatin1String("tab")) {
            AddChar(QChar('\t'));
        } else if (w == QLatin1String("pard")) {
            // Only the table membership is reset here; bold, italic, underline and size go on,
            // which the writer counts on when it carries its style from cell to cell.
            inTable_ = false;
        } else if (w == QLatin1String("intbl")) {
            inTable_ = true;
        } else if (w == QLatin1String("trowd")) {
            cellx_.clear();
        } else if (w == QLatin1String("cellx")) {
            cellx_.push_back(param);
        } else if (w == QLatin1String("cell")) {
            EndCell();
        } else if (w == QLatin1String("row")) {
            EndRow();
        } else if (w == QLatin1String("b")) {
            st_.bold = on;
        } else if (w == QLatin1String("i")) {
            st_.italic = on;
        } else if (w == QLatin1String("ul")) {
            st_.underline = on;
        } else if (w == QLatin1String("ulnone")) {
            st_.underline = false;
        } else if (w == QLatin1String("plain")) {
            st_.bold = st_.italic = st_.underline = false;
            st_.halfPoints = 0;
        } else if (w == QLatin1String("fs")) {
            st_.halfPoints = hasParam ? param : 0;
        } else if (w == QLatin1String("uc")) {
            st_.uc = qMax(0, param);
        } else if (w == QLatin1String("u")) {
            AddUnicode(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            pendingSkip_ = st_.uc;
        } else if (w == QLatin1String("lquote")) {
            AddChar(QChar(0x2018));
        } else if (w == QLatin1String("rquote")) {
            AddChar(QChar(0x2019));
        } else if (w == QLatin1String("ldblquote")) {
            AddChar(QChar(0x201C));
        } else if (w == QLatin1String("rdblquote")) {
            AddChar(QChar(0x201D));
        } else if (w == QLatin1String("bullet")) {
            AddChar(QChar(0x2022));
        } else if (w == QLatin1String("endash")) {
            AddChar(QChar(0x2013));
        } else if (w == QLatin1String("emdash")) {
            AddChar(QChar(0x2014));
        } else if (skipped.contains(w)) {
            st_.skip = true;
        }
        // Every other control word changes nothing that is shown here.
    }

    const QString& s_;
    int pos_ = 0;
    State st_;
    std::vector<State> stack_;
    int pendingSkip_ = 0;
    TRtfModel model_;
    TRtfParagraph para_;
    bool inTable_ = false;
    bool tableOpen_ = false;
    TRtfBlock table_{true, {}, {}};
    TRtfRow row_;
    TRtfCell cell_;
    std::vector<int> cellx_;
};

QString RunsToHtml(const TRtfParagraph& p) {
    QString out;
    for (const auto& r : p.runs) {
        QString style;
        if (r.bold) style += QStringLiteral("font-weight:700;");
        if (r.italic) style += QStringLiteral("font-style:italic;");
        if (r.underline) style += QStringLiteral("text-decoration:underline;");
        if (r.halfPoints > 0) style += QStringLiteral("font-size:%1pt;").arg(r.halfPoints / 2.0);
        // Escaping comes before the line breaks are put in, or the <br /> itself would be shown as
        // text.
        QString text = r.text.toHtmlEscaped();
        text.replace(QChar(QChar::LineSeparator), QStringLiteral("<br />"));
        out += style.isEmpty() ? text : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
    }
    return out;
}

}  // namespace

TRtfModel ReadRtf(const QString& rtf) { return TRtfReader(rtf).Read(); }

QString RtfModelToHtml(const TRtfModel& model) {
    // pre-wrap keeps tabs and repeated blanks, which HTML would fold into one. The 10pt applies to
    // runs that carry no size of their own.
    QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"></head>"
        "<body style=\"font-size:10pt; white-space:pre-wrap\">");
    for (const auto& b : model.blocks) {
        if (!b.isTable) {
            html += QStringLiteral("<p style=\"margin-top:0; margin-bottom:0\">") + RunsToHtml(b.paragraph) +
                    QStringLiteral("</p>");
            continue;
        }
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
        for (const auto& row : b.rows) {
            html += QStringLiteral("<tr>");
            for (const auto& cell : row.cells) {
                // At 96 pixels per inch a pixel is 15 twips: 4000 twips give 266 pixels. A width
                // under 15 gives 0 and, like an unset one, no width attribute.
                const int px = cell.widthTwips > 0 ? cell.widthTwips / 15 : 0;
                html += px > 0 ? QStringLiteral("<td width=\"%1\">").arg(px) : QStringLiteral("<td>");
                QStringList paras;
                for (const auto& p : cell.paragraphs) paras << RunsToHtml(p);
                html += paras.join(QStringLiteral("<br />"));
                html += QStringLiteral("</td>");
            }
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

void LoadRtfIntoDocument(const QString& rtf, QTextDocument& document) {
    if (LooksLikeRtf(rtf))
        document.setHtml(RtfModelToHtml(ReadRtf(rtf)));
    else
        document.setPlainText(rtf);
}

// ---------------------------------------------------------------------------- writer

namespace {

QString RtfEscapeForWriter(const QString& text) {
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QChar('\\');
            out += c;
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += QStringLiteral("\\line ");
        } else if (u < 0x80) {
            out += c;
        } else if (u >= 0xA0 && u <= 0xFF) {
            out += QStringLiteral("\\'%1").arg(u, 2, 16, QChar('0'));
        } else {
            out += QStringLiteral("\\u%1?").arg(static_cast<qint16>(u));
        }
    }
    return out;
}

// The formatting in force at the current point of the output. Its start values must equal those of
// kRtfHeader, since WriteBlock writes only changes: a first run at 10 points gets no \fs.
struct TWriterStyle {
    bool bold = false, italic = false, underline = false;
    int halfPoints = 20;
};

void WriteBlock(const QTextBlock& block, TWriterStyle& style, QString& out) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid()) continue;
        const QTextCharFormat fmt = f.charFormat();
        const bool bold = fmt.fontWeight() >= QFont::DemiBold;
        const bool italic = fmt.fontItalic();
        const bool underline = fmt.fontUnderline();
        const int hp = fmt.fontPointSize() > 0 ? qRound(fmt.fontPointSize() * 2) : 20;
        QString codes;
        if (bold != style.bold) codes += bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
        if (italic != style.italic) codes += italic ? QStringLiteral("\\i") : QStringLiteral("\\i0");
        if (underline != style.underline) codes += underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
        if (hp != style.halfPoints) codes += QStringLiteral("\\fs%1").arg(hp);
        // The blank ends the last code, so that text beginning with a digit is not read as its
        // number: a bold 5 becomes \b 5. Without codes a blank would be text.
        if (!codes.isEmpty()) out += codes + QChar(' ');
        style = {bold, italic, underline, hp};
        out += RtfEscapeForWriter(f.text());
    }
}

}  // namespace

// \par is written between blocks, not after each one, so the last block has no mark; the reader
// keeps it when it holds text.
QString RtfFromDocument(const QTextDocument& document) {
    QString out = kRtfHeader + QChar(' ');
    TWriterStyle style;
    bool first = true;
    QTextFrame* root = document.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table) continue;
            // Ends the paragraph before the table; without it that text would be read into the
            // first cell.
            if (!first) out += QStringLiteral("\\par ");
            for (int r = 0; r < table->rows(); ++r) {
                out += kRowStart;
                // Columns get an equal 1500 twips, so the edges are 1500, 3000, 4500; the
                // document's own widths are not taken over.
                for (int c = 0; c < table->columns(); ++c) out += QStringLiteral("\\cellx%1").arg((c + 1) * 1500);
                out += QStringLiteral("\\pard\\intbl ");
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    bool firstInCell = true;
                    for (auto cit = cell.begin(); !cit.atEnd(); ++cit) {
                        const QTextBlock b = cit.currentBlock();
                        if (!b.isValid()) continue;
                        if (!firstInCell) out += QStringLiteral("\\par ");
                        WriteBlock(b, style, out);
                        firstInCell = false;
                    }
                    out += QStringLiteral("\\cell ");
                }
                out += QStringLiteral("\\row ");
            }
            // Takes the text that follows out of the table; while \intbl is in force the reader
            // puts paragraphs into a cell.
            out += QStringLiteral("\\pard ");
            first = true;  // the block that follows a table starts its own line
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid()) continue;
        if (!first) out += QStringLiteral("\\par ");
        WriteBlock(block, style, out);
        first = false;
    }
    out += QStringLiteral("}");
    return out;
}

}  // namespace tarvelo
