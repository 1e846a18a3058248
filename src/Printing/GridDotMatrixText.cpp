/*
 * Composes the bytes of a fast-mode print job. For each printed page the caller runs PageStart,
 * then Row for rows 1 to RowCount in order, then PageEnd. Row first draws the page's lines into a
 * buffer of box characters, then merges the page's texts into it from left to right, sending font
 * escapes on the way. Between calls the writer remembers the font last sent and its place in the
 * page's writes, and PageStart resets both.
 */
#include "Printing/GridDotMatrixText.h"

#include <algorithm>

namespace tarvelo {

namespace {

constexpr char kBlank = ' ';
// Code page 437 codes. LineBuffer draws the horizontals first, and Junction recognises them by
// these values.
constexpr std::uint8_t kSingleH = 196, kDoubleH = 205, kSingleV = 179, kDoubleV = 186;

bool In(std::uint8_t c, std::initializer_list<std::uint8_t> set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

// The order matters: the values index the rows of the glyph tables in Junction.
enum TPlace { Upper, Between, Lower };

// The glyph at a vertical line's column, by what the row already holds there (H), the
// place of the row on the line and whether the row's line goes on to the left or right.
std::uint8_t Junction(std::uint8_t h, TPlace place, bool doubled, bool left, bool right) {
    if (h != kSingleH && h != kDoubleH) return doubled ? kDoubleV : kSingleV;
    // Columns: both or neither, left only, right only; each single / double vertical.
    struct TGlyphs {
        std::uint8_t both[2], left[2], right[2];
    };
    static constexpr TGlyphs kSingleRow[3] = {
        {{194, 210}, {191, 183}, {218, 214}},  // upper end
        {{197, 215}, {180, 182}, {195, 199}},  // between
        {{193, 208}, {217, 189}, {192, 211}},  // lower end
    };
    static constexpr TGlyphs kDoubleRow[3] = {
        {{209, 203}, {184, 187}, {213, 201}},
        {{216, 206}, {181, 185}, {198, 204}},
        {{207, 202}, {190, 188}, {212, 200}},
    };
    // A single horizontal that goes on only to the right, at the upper end of a single vertical,
    // gives kSingleRow[Upper].right[0], 218, a top left corner.
    const TGlyphs& g = (h == kSingleH ? kSingleRow : kDoubleRow)[place];
    const int d = doubled ? 1 : 0;
    if (left && !right) return g.left[d];
    if (right && !left) return g.right[d];
    return g.both[d];
}

// True when the left neighbour c has an arm to the right in the same style as h. Junction glyphs
// are listed as well as the plain line, because an earlier vertical line may already have replaced
// the neighbour. ConnectsRight mirrors this.
bool ConnectsLeft(std::uint8_t h, std::uint8_t c) {
    if (h == kSingleH) return In(c, {192, 193, 194, 195, 196, 197, 199, 208, 210, 211, 214, 215, 218});
    return In(c, {198, 200, 201, 202, 203, 204, 205, 206, 207, 209, 212, 213});
}

bool ConnectsRight(std::uint8_t h, std::uint8_t c) {
    if (h == kSingleH) return In(c, {180, 182, 183, 189, 191, 193, 194, 196, 197, 208, 210, 215, 217});
    return In(c, {181, 184, 185, 187, 188, 190, 202, 203, 205, 206, 207, 209, 216});
}

// Only lengthens, never cuts; callers rely on it before they index the buffer up to `length`.
void PadTo(std::string& buffer, int length) {
    if (int(buffer.size()) < length) buffer.append(size_t(length) - buffer.size(), kBlank);
}

}  // namespace

QString SpoolerErrorText(int code, const QString& printer) {
    // The printer name is joined after arg has run, so a percent sign in it stays as it is.
    QString text = QStringLiteral("System Spooler Error (%1)").arg(code);
    if (code == 4)
        text += QStringLiteral(
                    "\rNo hay impresoras configuradas en Windows, o las impresoras configuradas en Windows "
                    "no estan registradas en el Sistema (") +
                printer + QStringLiteral(").");
    else if (code == 5)
        text +=
            QStringLiteral("\rNo se ha podido completar la impresión. Posiblemente la impresora no esté disponible.");
    return text;
}

// Keeps a reference to the job, which must outlive the writer, but composes the escapes now, so
// later changes to job.Escapes have no effect.
TFastTextWriter::TFastTextWriter(const TPrintJob& job) : job_(job) {
    for (int i = 0; i < kEscapeCount; ++i) escapes_[i] = EscapeBytes(job.Escapes[i]);
    // One sequence for each combination of the five font flags, indexed by the font's byte, which
    // must therefore stay below 32. escNormal comes first because bold and italics are only ever
    // switched on here; the other three are sent as on or off each time.
    for (int bits = 0; bits < 32; ++bits) {
        const TFuente font = TFuente::FromByte(quint8(bits));
        QByteArray& e = fontEscapes_[bits];
        e += escapes_[escNormal];
        if (font.Has(Negrita)) e += escapes_[escBold];
        if (font.Has(Italica)) e += escapes_[escItalics];
        e += escapes_[font.Has(DobleAncho) ? escWideON : escWideOFF];
        e += escapes_[font.Has(Comprimido) ? escCompON : escCompOFF];
        e += escapes_[font.Has(Subrayado) ? escULineON : escULineOFF];
    }
}

void TFastTextWriter::PageStart(TByteBuffer& out) {
    out.Append(escapes_[escReset]);
    out.Append(escapes_[escSetup]);
    out.Append(escapes_[escSelLength]);
    out.Append(char(PageLengthByte(job_.PageSize, job_.PageLength)));
    // Sent unconditionally: after the reset, current_ may still equal the document font, and
    // SwitchFont would then send nothing.
    SendFontEscapes(job_.Font, out);
    // Forgetting the page lets the same one be printed again, as for a second copy; otherwise
    // scan_ would still stand past its writes.
    scanPage_ = nullptr;
    scan_ = 0;
}

int TFastTextWriter::RowCount(const TPrintPage& page) const {
    // With 66 lines per page, a highest row of 40 gives 40 rows and one of 70 gives 65. The outer
    // max turns the -1 of a zero LinesPerPage into no rows.
    return std::max(0, std::min(page.MaxRow + 1, int(job_.LinesPerPage)) - 1);
}

QByteArray TFastTextWriter::LineBuffer(const TPrintPage& page, int r) {
    std::string buffer;
    LineBuffer(page, r, buffer);
    return QByteArray(buffer.data(), qsizetype(buffer.size()));
}

void TFastTextWriter::LineBuffer(const TPrintPage& page, int r, std::string& buffer) {
    buffer.clear();
    for (const TPrintLine& line : page.HorizontalLines) {
        if (line.Row != r) continue;
        PadTo(buffer, line.ColTo);
        // Column 0 has no place on the line.
        for (int c = std::max(1, int(line.Col)); c <= line.ColTo; ++c)
            buffer[size_t(c - 1)] = char(line.Double ? kDoubleH : kSingleH);
    }
    // Verticals come after all horizontals, since each glyph depends on what the row already holds
    // at and beside its column.
    for (const TPrintLine& line : page.VerticalLines) {
        if (r < line.Row || r > line.RowTo || line.Col == 0) continue;
        const int col = line.Col;
        PadTo(buffer, col);
        const auto at = [&](int c) { return std::uint8_t(buffer[size_t(c - 1)]); };
        const std::uint8_t h = at(col);
        // A line of a single row counts as Upper, the first test.
        const TPlace place = r == line.Row ? Upper : r == line.RowTo ? Lower : Between;
        // The bounds on col keep both neighbour reads inside the buffer.
        const bool left = col > 1 && ConnectsLeft(h, at(col - 1));
        const bool right = col < int(buffer.size()) && ConnectsRight(h, at(col + 1));
        buffer[size_t(col - 1)] = char(Junction(h, place, line.Double != 0, left, right));
    }
}

void TFastTextWriter::Row(const TPrintPage& page, int r, TByteBuffer& out) {
    std::string& buffer = buffer_;
    LineBuffer(page, r, buffer);
    const TFuente document = job_.Font;
    if (page.Writes.empty()) {
        SwitchFont(document, out);
        out.Append(buffer);
        out.Append("\r\n", 2);
        return;
    }
    // A different page starts the scan of its writes afresh.
    if (scanPage_ != &page) scanPage_ = &page, scan_ = 0;
    const TByteTable& oem = AnsiToOemTable(job_.OemPage);
    // The next column to send, counted from 1; everything before it has gone out.
    int p = 1;
    bool wrote = false;
    // The writes must be sorted by row: the scan stops at the first one beyond r and resumes there
    // on the next call.
    while (scan_ < page.Writes.size() && page.Writes[scan_].Row <= r) {
        const TEscritura& w = page.Writes[scan_];
        if (w.Row < r) {
            ++scan_;
            continue;
        }
        wrote = true;
        const int length = int(w.Text.size());
        // Makes sure the columns up to the text exist for the loop below, even where no line was
        // drawn.
        PadTo(buffer, w.Col + length);
        for (; p < w.Col; ++p) {
            const char c = buffer[size_t(p - 1)];
            // Blanks go out in whatever font is current, which saves escapes; only box characters
            // call for the document font.
            if (c != kBlank) SwitchFont(document, out);
            out.Append(c);
        }
        SwitchFont(w.Font, out);
        // Only the texts go through the table; the box characters in the buffer are already
        // printer codes.
        if (job_.Transliterate)
            out.AppendMapped(w.Text.data(), length, oem.data());
        else
            out.Append(w.Text);
        if (w.Font.Has(Comprimido) && !document.Has(Comprimido)) {
            // Compressed text takes six tenths of its columns: back up and blank the
            // normal-width columns it stands on.
            out.Fill('\b', length);
            SendFontEscapes(current_.Without(Comprimido), out);
            // Ten compressed characters give 10 * 6 / 10 + 1 = 7 columns, so the row resumes 7
            // columns further on.
            const int blanks = length * 6 / 10 + 1;
            out.Fill(kBlank, blanks);
            p += blanks;
        } else if (w.Font.Has(DobleAncho) && !document.Has(DobleAncho)) {
            // The backspaces are sent before the font changes, while double width is still on. For
            // 5 characters, 6 normal blanks follow and p moves on by 6.
            out.Fill('\b', length);
            SendFontEscapes(current_.Without(DobleAncho), out);
            out.Fill(kBlank, length + 1);
            p += length + 1;
        } else {
            p += length;
        }
        ++scan_;
    }
    // Back to the document font for the rest of the row, so the next row also starts in it.
    SwitchFont(document, out);
    // A row without texts sends its whole buffer. Otherwise only the part from column p is left:
    // with 20 columns and p at 13, the last 8 bytes.
    if (!wrote)
        out.Append(buffer);
    else if (p <= int(buffer.size()))
        out.Append(buffer.data() + p - 1, qsizetype(buffer.size()) - (p - 1));
    out.Append("\r\n", 2);
}

void TFastTextWriter::PageEnd(TByteBuffer& out) {
    if (job_.PageSize != pzContinuous || job_.PageLength != 0) {
        out.Append('\f');
    } else {
        // The jump counts line ends; at zero nothing separates the pages.
        for (int i = 0; i < job_.PageContinuousJump; ++i) out.Append("\r\n", 2);
    }
}

}  // namespace tarvelo
