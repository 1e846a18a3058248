/*
 * Records a report as pages of drawing commands, then replays those pages onto a painter for a
 * preview image or a printer. While a job records, the writing and drawing methods update the
 * shared state s_ and append commands to the page; a copy of s_ is kept as each page's start
 * state. RenderPage loads that copy, switches recording off, points canvas_ at the output and
 * sends the commands back through the same methods, which now paint. BeginJob must come first, and
 * EndJob finishes the last page, shows or prints the result and frees the pages.
 */
#include "Printing/PageCommandPrinter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPrinter>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "Framework/Core/ShellServices.h"
#include "Platform/Print/JobPrinter.h"
#include "Platform/Print/PaperSizes.h"
#include "Printing/PageCommandWindows.h"

namespace tarvelo {

// The row order must follow the PaperSizes values, because a PaperSizes value is used directly as
// the index and an index is cast back to PaperSizes. The second number is the Windows paper number
// and need not follow the row order: PAPER_ENV_C5 is the thirtieth row but holds 28. Sizes are
// inches in portrait; PaperInches swaps them for landscape.
const std::array<TPaperSizeRow, kPaperSizeCount> kPaperSizeTable = {{
    {"PAPER_LETTER", 1, 8.5f, 11.0f},
    {"PAPER_LETTERSMALL", 2, 8.5f, 11.0f},
    {"PAPER_TABLOID", 3, 11.0f, 17.0f},
    {"PAPER_LEDGER", 4, 17.0f, 11.0f},
    {"PAPER_LEGAL", 5, 8.5f, 14.0f},
    {"PAPER_STATEMENT", 6, 5.5f, 8.5f},
    {"PAPER_EXECUTIVE", 7, 7.5f, 10.5f},
    {"PAPER_A3", 8, 11.7f, 16.5f},
    {"PAPER_A4", 9, 8.3f, 11.7f},
    {"TBA1", 10, 0.0f, 0.0f},
    {"PAPER_A5", 11, 5.9f, 8.3f},
    {"PAPER_B4", 12, 9.9f, 14.0f},
    {"PAPER_B5", 13, 7.2f, 10.1f},
    {"PAPER_FOLIO", 14, 8.5f, 13.0f},
    {"PAPER_QUARTO", 15, 8.5f, 10.8f},
    {"PAPER_10X14", 16, 10.0f, 14.0f},
    {"PAPER_11X17", 17, 11.0f, 17.0f},
    {"PAPER_NOTE", 18, 8.5f, 11.0f},
    {"PAPER_ENV_9", 19, 3.875f, 8.9f},
    {"PAPER_ENV_10", 20, 4.1f, 9.5f},
    {"PAPER_ENV_11", 21, 4.5f, 10.4f},
    {"PAPER_ENV_12", 22, 4.1f, 9.5f},
    {"PAPER_ENV_14", 23, 5.0f, 11.5f},
    {"TBA2", 24, 0.0f, 0.0f},
    {"TBA3", 25, 0.0f, 0.0f},
    {"TBA4", 26, 0.0f, 0.0f},
    {"PAPER_ENV_DL", 27, 4.3f, 8.7f},
    {"PAPER_ENV_C3", 29, 12.8f, 18.0f},
    {"PAPER_ENV_C4", 30, 9.0f, 12.0f},
    {"PAPER_ENV_C5", 28, 6.4f, 9.0f},
    {"PAPER_ENV_C6", 31, 4.5f, 6.4f},
    {"PAPER_ENV_C65", 32, 4.5f, 9.0f},
    {"PAPER_ENV_B4", 33, 9.8f, 14.0f},
    {"PAPER_ENV_B5", 34, 7.0f, 9.8f},
    {"PAPER_ENV_B6", 35, 7.0f, 5.0f},
    {"PAPER_ENV_ITALY", 36, 4.3f, 9.1f},
    {"PAPER_ENV_MONARCH", 37, 3.9f, 7.5f},
    {"PAPER_ENV_PERSONAL", 38, 3.6f, 6.5f},
    {"PAPER_CUSTOM", 0, 0.0f, 0.0f},
}};

// Tries the custom size, then folio, then the page size known by Windows number, then the table's
// inches, and falls back to Letter, so the caller gets a usable page size for each row.
QPageSize PaperSizeToPageSize(PaperSizes paper, int customWidth, int customLength) {
    if (paper == PAPER_CUSTOM) {
        // Custom sizes are tenths of a millimetre. A zero or negative side cannot make a page, so
        // Letter stands in.
        if (customWidth <= 0 || customLength <= 0) return QPageSize(QPageSize::Letter);
        // 2100 by 2970 becomes 210.0 by 297.0 millimetres. ExactMatch keeps the size as given,
        // where a fuzzy match could snap it to a nearby standard size.
        return QPageSize(QSizeF(customWidth / 10.0, customLength / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    }
    // Folio is built from inches before the lookup by number, so it is exactly 8.5 by 13 whatever
    // that lookup would return for 14.
    if (paper == PAPER_FOLIO)
        return QPageSize(QSizeF(8.5, 13), QPageSize::Inch, QStringLiteral("Folio"), QPageSize::ExactMatch);
    // The index is not checked, so paper must be one of the table's rows.
    const TPaperSizeRow& row = kPaperSizeTable[paper];
    const QPageSize known = PaperNumberToPageSize(row.windowsNumber);
    if (known.isValid()) return known;
    if (row.width > 0 && row.height > 0)
        return QPageSize(QSizeF(row.width, row.height), QPageSize::Inch, QString(), QPageSize::ExactMatch);
    // Reached by rows without a size, such as TBA1, when their number is not known either.
    return QPageSize(QPageSize::Letter);
}

// Finds the row whose Windows number matches. On failure paper is left untouched, so a caller can
// keep its earlier choice, as PrintRecordedPages does after the print dialog.
bool PaperSizeOfWindowsNumber(int number, PaperSizes& paper) {
    // The PAPER_CUSTOM row holds 0, so without this test a page size that has no Windows number
    // would be taken for the custom size.
    if (number <= 0) return false;
    for (int i = 0; i < kPaperSizeCount; ++i)
        if (kPaperSizeTable[i].windowsNumber == number) {
            paper = PaperSizes(i);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- page-number format

bool FormatPageNumberText(const QString& format, std::initializer_list<int> args, QString& out) {
    // Copied to a vector so that next can index the values. "Page %d of %d" with 3 and 12 gives
    // "Page 3 of 12", and "%1:d/%0:d" gives "12/3". When the function returns false, out may
    // already hold the part formatted so far.
    const std::vector<int> values(args);
    out.clear();
    std::size_t next = 0;
    const int n = int(format.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        // A percent sign at the very end has no type after it, so the format is refused.
        if (++i >= n) return false;
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        // [index ":"] ["-"] [width] ["." precision] type
        int start = i;
        while (i < n && format[i].isDigit()) ++i;
        // Digits followed by a colon choose the argument, counted from 0, and later specifiers
        // carry on from there. In "%1:d %d" with two values the second specifier therefore asks
        // for a third value and the format fails.
        if (i < n && format[i] == u':' && i > start) {
            next = std::size_t(format.mid(start, i - start).toInt());
            ++i;
        } else {
            // No colon followed, so the digits were a width: go back and read them again. "%5d"
            // comes this way and ends with width 5.
            i = start;
        }
        bool left = false;
        if (i < n && format[i] == u'-') {
            left = true;
            ++i;
        }
        int width = 0;
        while (i < n && format[i].isDigit()) width = width * 10 + format[i++].digitValue();
        // -1 means no precision was given. Neither -1 nor 0 adds zeros below.
        int precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            precision = 0;
            while (i < n && format[i].isDigit()) precision = precision * 10 + format[i++].digitValue();
        }
        // Fails when the format ends before the type letter. The limit of 240 also bounds how much
        // padding one specifier can add.
        if (i >= n || width > 240 || precision > 240) return false;
        // Lower-cased so that %D and %d mean the same.
        const QChar type = format[i].toLower();
        // More specifiers than values is a failure, not an empty number.
        if (next >= values.size()) return false;
        // Held in 64 bits so that the absolute value of the smallest int still fits.
        const qint64 v = values[next++];
        QString digits;
        if (type == u'd') {
            digits = QString::number(std::llabs(v));
        } else if (type == u'u') {
            // The 32 bits are read as unsigned, so -1 comes out as 4294967295.
            digits = QString::number(quint32(v));
        } else if (type == u'x') {
            digits = QString::number(quint32(v), 16).toUpper();
        } else {
            return false;
        }
        // Precision pads with zeros before the sign is added: -5 with "%.3d" becomes 005 and then
        // -005.
        if (precision > 0 && digits.size() < precision) digits = QString(precision - digits.size(), u'0') + digits;
        if (type == u'd' && v < 0) digits.prepend(u'-');
        // Width pads with spaces and counts the sign. 42 with "%5d" gets three spaces in front,
        // with "%-5d" three behind; longer numbers are not cut.
        if (digits.size() < width)
            digits =
                left ? digits + QString(width - digits.size(), u' ') : QString(width - digits.size(), u' ') + digits;
        out += digits;
    }
    return true;
}

// ---------------------------------------------------------------- canvas on a painter

namespace {

// A value without a case here paints solid.
Qt::BrushStyle QtBrushStyle(quint8 style) {
    switch (style) {
        case bsClear: return Qt::NoBrush;
        case bsHorizontal: return Qt::HorPattern;
        case bsVertical: return Qt::VerPattern;
        case bsFDiagonal: return Qt::FDiagPattern;
        case bsBDiagonal: return Qt::BDiagPattern;
        case bsCross: return Qt::CrossPattern;
        case bsDiagCross: return Qt::DiagCrossPattern;
        default: return Qt::SolidPattern;
    }
}

// A value without a case here draws a solid line.
Qt::PenStyle QtPenStyle(quint8 style) {
    switch (style) {
        case psDash: return Qt::DashLine;
        case psDot: return Qt::DotLine;
        case psDashDot: return Qt::DashDotLine;
        case psDashDotDot: return Qt::DashDotDotLine;
        case psClear: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

// Angle of a radial from the centre of a box, in sixteenths of a degree as Qt counts them.
int RadialAngle(const QRect& box, QPoint p) {
    // The centre is taken in floating point, because the integer centre of a box with an even
    // number of dots would be half a dot off and tilt the radial.
    const QPointF c = QRectF(box).center();
    // The vertical difference is negated because device y grows downwards while Qt counts angles
    // counter-clockwise. A point to the right of the centre gives 0, a point straight above it 90
    // degrees, which is 1440 sixteenths.
    const double a = std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / M_PI;
    return int(std::lround(a * 16));
}

}  // namespace

// Takes the top left corner of the text, while QPainter draws from the baseline, so the font's
// ascent is added to y.
void TMWPainterCanvas::Text(QPoint topLeft, const QString& text, const QFont& font, const QColor& color, int angle,
                            bool opaque, const QColor& background) {
    // isCopyOf tests whether two fonts share their data, which is quick. DeviceFont hands out the
    // same object while the font stays the same, so a run of texts in one font skips setFont and
    // the metrics.
    if (!font.isCopyOf(font_)) {
        font_ = font;
        painter_.setFont(font);
        ascent_ = QFontMetrics(font, painter_.device()).ascent();
    }
    // Set for each text because shapes and lines drawn in between leave their own pen on the
    // painter.
    painter_.setPen(color);
    painter_.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    if (opaque) painter_.setBackground(background);
    if (angle == 0) {
        painter_.drawText(topLeft.x(), topLeft.y() + ascent_, text);
        return;
    }
    painter_.save();
    painter_.translate(topLeft);
    // Qt turns clockwise for positive degrees, so the minus makes a positive angle turn the text
    // counter-clockwise. The turn is about the text's top left corner, since the origin was moved
    // there first.
    painter_.rotate(-angle);
    painter_.drawText(0, ascent_, text);
    // Without the restore, whatever is drawn next would be moved and turned too.
    painter_.restore();
}

void TMWPainterCanvas::Line(QPoint from, QPoint to, const QPen& pen) {
    painter_.setPen(pen);
    painter_.drawLine(from, to);
}

void TMWPainterCanvas::FillRect(const QRect& rect, const QBrush& brush) {
    // QRect made from two corner points includes both of them, so one dot is taken off the right
    // and bottom. Corners (0,0) and (10,10) fill 10 by 10 dots, not 11 by 11.
    painter_.fillRect(QRect(rect.topLeft(), QPoint(rect.right() - 1, rect.bottom() - 1)).normalized(), brush);
}

// Draws the border as four filled strips one dot thick in the brush, so neither the pen width nor
// the zoom changes its thickness.
void TMWPainterCanvas::FrameRect(const QRect& rect, const QBrush& brush) {
    const QRect r = rect.normalized();
    painter_.fillRect(QRect(r.left(), r.top(), r.width(), 1), brush);
    painter_.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 1), brush);
    painter_.fillRect(QRect(r.left(), r.top(), 1, r.height()), brush);
    painter_.fillRect(QRect(r.right() - 1, r.top(), 1, r.height()), brush);
}

void TMWPainterCanvas::Ellipse(const QRect& rect, const QPen& pen, const QBrush& brush) {
    painter_.setPen(pen);
    painter_.setBrush(brush);
    painter_.drawEllipse(rect);
    // The brush is taken off again so that an outline drawn later is not filled with it.
    painter_.setBrush(Qt::NoBrush);
}

// start and end need not lie on the curve: only their directions from the centre of the box count.
void TMWPainterCanvas::ArcOrPie(const QRect& box, QPoint start, QPoint end, const QPen& pen, const QBrush& brush,
                                bool pie) {
    const int a = RadialAngle(box, start);
    int span = RadialAngle(box, end) - a;
    // A start to the right (0) and an end straight above (1440) span 1440, a quarter turn. The
    // other way round gives -1440, which becomes 4320, three quarters. Equal radials give 0 and so
    // the whole ellipse.
    if (span <= 0) span += 360 * 16;  // counter-clockwise from the first radial to the second
    painter_.setPen(pen);
    if (pie) {
        painter_.setBrush(brush);
        painter_.drawPie(box, a, span);
        painter_.setBrush(Qt::NoBrush);
    } else {
        painter_.drawArc(box, a, span);
    }
}

// A closed figure is filled and joined back to its first point; an open one is only stroked, so
// its brush is not used.
void TMWPainterCanvas::Poly(const QPolygon& points, const QPen& pen, const QBrush& brush, bool closed) {
    painter_.setPen(pen);
    if (closed) {
        painter_.setBrush(brush);
        painter_.drawPolygon(points);
        painter_.setBrush(Qt::NoBrush);
    } else {
        painter_.drawPolyline(points);
    }
}

void TMWPainterCanvas::Image(const QRect& target, const QImage& image) {
    // A null picture or a target without width or height has nothing to draw.
    if (!image.isNull() && !target.isEmpty()) painter_.drawImage(target, image);
}

// Fills from a point through its neighbours on four sides by reading and writing the image's
// pixels directly.
void TMWPainterCanvas::FloodFill(QPoint at, const QColor& color, TMWFillStyle style, const QBrush& brush) {
    // A canvas made without an image, as for printing, has no pixels to read back, so the fill
    // does nothing there. A start point off the image is ignored too.
    if (!image_ || !image_->rect().contains(at)) return;
    // The painter writes into the image; what it drew so far must be there to read.
    painter_.end();
    QImage& img = *image_;
    const QRgb target = color.rgb();
    const QRgb fill = brush.color().rgb();
    // With fsSurface the fill spreads over pixels of the given colour; otherwise it spreads until
    // it meets that colour as a border. Alpha is forced to opaque on both sides so that just the
    // colour is compared.
    auto inside = [&](int x, int y) {
        const QRgb p = img.pixel(x, y) | 0xFF000000;
        return style == fsSurface ? p == (target | 0xFF000000) : p != (target | 0xFF000000);
    };
    // The fill colour doubles as the mark of a visited pixel. Without this check a surface fill in
    // the colour already there would find its pixels inside for ever.
    if (inside(at.x(), at.y()) && (img.pixel(at) | 0xFF000000) != (fill | 0xFF000000)) {
        // Points wait on this vector rather than on the call stack, so a fill over a whole page
        // image cannot exhaust the stack through recursion.
        std::vector<QPoint> stack{at};
        while (!stack.empty()) {
            const QPoint p = stack.back();
            stack.pop_back();
            // Neighbours are pushed without a check and sorted out here: points off the image,
            // across the border or already painted through another neighbour are dropped.
            if (!img.rect().contains(p) || !inside(p.x(), p.y()) || (img.pixel(p) | 0xFF000000) == (fill | 0xFF000000))
                continue;
            img.setPixel(p, fill);
            stack.push_back({p.x() + 1, p.y()});
            stack.push_back({p.x() - 1, p.y()});
            stack.push_back({p.x(), p.y() + 1});
            stack.push_back({p.x(), p.y() - 1});
        }
    }
    painter_.begin(&img);
}

// Sets the painter's composition mode, so texts and fills that follow mix with the page the same
// way as pen lines, until another mode is set.
void TMWPainterCanvas::SetPenMode(TMWPenMode mode) {
    if (!image_) return;  // a printer cannot mix with what it printed
    switch (mode) {
        case pmNot: painter_.setCompositionMode(QPainter::RasterOp_NotDestination); break;
        case pmXor: painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
        case pmMerge: painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
        case pmMask: painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
        case pmNotCopy: painter_.setCompositionMode(QPainter::RasterOp_NotSource); break;
        // Modes without a case of their own draw as a plain copy over the page.
        default: painter_.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
}

// ---------------------------------------------------------------- text measurement

namespace {

// Texts are measured once at 1200 dots per inch and scaled to the device, so that a
// text's width on the preview is the width it has on paper.
constexpr double kMeasureDpi = 1200.0;

// A font's metrics and the widths of the texts measured with it.
struct TMeasuredFont {
    // The metrics are taken for the given device, so they are in that device's dots.
    explicit TMeasuredFont(const QFont& font, QPaintDevice* device) : metrics(font, device) {}
    QFontMetricsF metrics;
    // Advances already measured, by text, in measuring dots.
    QHash<QString, double> widths;
};

// One cache for the whole program, made on first use. The fonts sit behind shared pointers so that
// their addresses stay the same when the hash grows; MeasuredFont keeps such an address between
// calls.
QHash<QString, std::shared_ptr<TMeasuredFont>>& MeasuredFonts() {
    static QHash<QString, std::shared_ptr<TMeasuredFont>> fonts;
    return fonts;
}

TMeasuredFont& MeasuredFont(const TMWFontData& font) {
    // Reports change fonts seldom: the font of the last call answers most calls.
    static TMeasuredFont* last = nullptr;
    static QString lastName;
    static int lastSize = -1;
    static quint8 lastStyle = 0;
    // The colour is left out of the comparison, as it does not change a width. last stays good
    // because entries are not removed from the cache; ForgetTextWidths empties just their widths.
    if (last && font.size == lastSize && font.style == lastStyle && font.name == lastName) return *last;
    auto& cache = MeasuredFonts();
    // A one-dot image that carries nothing but the resolution: 1200 dots per inch is 1200 /
    // 0.0254, rounded to 47244 dots per metre.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    // The bar keeps name, size and style apart, so that a digit at the end of a font's name is not
    // read as part of its size.
    const QString key =
        font.name + QChar(u'|') + QString::number(font.size) + QChar(u'|') + QString::number(font.style);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFont f(font.name);
        // Qt refuses a point size of zero or less, so such a font is measured at 1 point.
        f.setPointSizeF(font.size > 0 ? font.size : 1);
        f.setBold(font.style & fsBold);
        f.setItalic(font.style & fsItalic);
        f.setUnderline(font.style & fsUnderline);
        f.setStrikeOut(font.style & fsStrikeOut);
        it = cache.insert(key, std::make_shared<TMeasuredFont>(f, &device));
    }
    last = it->get();
    lastName = font.name;
    lastSize = font.size;
    lastStyle = font.style;
    return *last;
}

const QFontMetricsF& MetricsOf(const TMWFontData& font) { return MeasuredFont(font).metrics; }

// A text's advance in measuring dots. Reports repeat most of their texts (captions,
// codes, descriptions, quantities): shaping each once per font took the drawing of a
// 500-slip ledger from about 300 to 100 ms (LibroBench).
double AdvanceOf(const TMWFontData& font, const QString& text) {
    constexpr qsizetype kMaxWidths = 20000;
    TMeasuredFont& measured = MeasuredFont(font);
    if (const auto it = measured.widths.constFind(text); it != measured.widths.constEnd()) return *it;
    const double width = measured.metrics.horizontalAdvance(text);
    // The whole table is emptied at the limit, before the new text goes in, which bounds the
    // memory a font can take in a long report. Texts that come back are simply measured again.
    if (measured.widths.size() >= kMaxWidths) measured.widths.clear();
    measured.widths.insert(text, width);
    return width;
}

// Holds the program's single presenter, empty until SetPreviewPresenter fills it; ShowPreview
// tests it before use.
TMWPreviewPresenter& Presenter() {
    static TMWPreviewPresenter presenter;
    return presenter;
}

// Gives the message for a command that failed on replay. A null result means that the kind has no
// message, and ReplayCommand then shows none.
const char* ReplayMessage(quint8 kind) {
    switch (kind) {
        case ckLine: return "Error in Line Drawing command.";
        case ckNextLine: return "Error in Next Line command.";
        case ckGraphic: return "Error in Graphics Drawing routine.";
        case ckPageNumberMarker: return "Error writing page number information.";
        case ckDetail: return "Error in Setting Detail Top/Bottom settings.";
        case ckFont: return "Error in Changing Font information";
        case ckFooterDim: return "Error in Setting Footer Dimensions.";
        case ckFooterInf: return "Error in Setting Footer Information.";
        case ckHeaderDim: return "Error in Setting Header Dimensions.";
        case ckHeaderInf: return "Error in Setting Header Information.";
        case ckLineWidth: return "Error in Setting Line Width.";
        case ckMargins: return "Error in Setting Margins.";
        case ckPageNumber: return "Error Setting Page Number Information.";
        case ckTab: return "Error Setting Tab.";
        case ckTopOfPage: return "Error Setting Top of Page.";
        case ckSetY: return "Error Setting Vertical Position.";
        case ckText: return "Error Writing Line of Text.";
        case ckColumn: return "Error Creating Column Setting.";
        case ckFontColor: return "Error in Font Color change.";
        case ckBrushColor: return "Error in Brush Color change.";
        case ckPenColor: return "Error in Pen Color change.";
        case ckMoveTo: return "Error in MoveTo command.";
        case ckLineTo: return "Error in LineTo command.";
        case ckEllipse: return "Error in Ellipse command.";
        case ckBrushStyle: return "Error Setting Brush Style.";
        case ckFloodFill: return "Error in FloodFill command.";
        case ckFillRect: return "Error in FillRect command.";
        case ckFrameRect: return "Error in FrameRect command.";
        case ckArc: return "Error in Arc command.";
        case ckPie: return "Error in Pie command.";
        case ckPolyLine: return "Error in PolyLine command.";
        case ckPolygon: return "Error in Polygon command.";
        case ckPenStyle: return "Error setting pen style.";
        case ckPenMode: return "Error setting pen mode.";
        case ckFontAngle: return "Error setting font angle.";
        case ckColumnRight: return "Error writing right justified column text.";
        case ckWriteRight: return "Error writing right justified text.";
        default: return nullptr;
    }
}

// A shade colour below 1 in the old colour numbers: black, or none at all.
bool IsShade(const QColor& c) { return c.isValid() && (c.rgb() & 0xFFFFFF) != 0; }

}  // namespace

// Replaces the presenter for all print objects. Passing an empty function brings back the built-in
// preview window.
void SetPreviewPresenter(TMWPreviewPresenter presenter) { Presenter() = std::move(presenter); }

// ---------------------------------------------------------------- the engine

TMWPrintObject::TMWPrintObject() { screenPpi_ = ScreenPixelsPerInch(); }

// The two windows belong to this object. Deleting a null pointer does nothing, so it does not
// matter whether they were made.
TMWPrintObject::~TMWPrintObject() {
    delete preview_.data();
    delete progress_.data();
}

TPreviewForm* TMWPrintObject::PreviewForm() const { return preview_.data(); }
TPrintBarForm* TMWPrintObject::ProgressForm() const { return progress_.data(); }

// An event that nobody set is skipped.
void TMWPrintObject::Fire(const TNotifyEvent& event) {
    if (event) event(this);
}

// The one gate to the pages. Outside recording the command is dropped and freed here, which is
// what lets RenderPage call the recording methods again without adding to the page it is reading.
void TMWPrintObject::Record(std::unique_ptr<TMWPrintCommand> command) {
    if (recording_ && pages_) pages_->AddCommand(std::move(command));
}

// Turns a value in the caller's measurement into inches. 25.4 millimetres give 1, and 48 pixels on
// a 96 dots per inch screen give 0.5; other measurements are taken as inches already.
double TMWPrintObject::ToInchesX(double v) const {
    switch (Measurement) {
        case mtMM: return v / 25.4;
        case mtPixels: return v / screenPpi_;
        default: return v;
    }
}

double TMWPrintObject::ToInchesY(double v) const { return ToInchesX(v); }

// The reverse of ToInchesX, except that pixels are cut to whole numbers: 0.51 inches at 96 dots
// per inch is 48.96 and comes back as 48.
double TMWPrintObject::FromInches(double inches, bool) const {
    switch (Measurement) {
        case mtMM: return inches * 25.4;
        case mtPixels: return std::trunc(inches * screenPpi_);
        default: return inches;
    }
}

// A position that was itself made from whole dots must give those dots back, not one less.
constexpr double kDotGuard = 1e-7;
// The guard matters for products like 0.29 inches at 100 dots, which floating point makes
// 28.999999999999996: cut bare it gives 28, with the guard 29. The result includes the zoom but
// not the unprintable offset, which callers take off.
int TMWPrintObject::XDots(double inches) const { return int(std::trunc(inches * dev_.dpiX * zoom_ + kDotGuard)); }
int TMWPrintObject::YDots(double inches) const { return int(std::trunc(inches * dev_.dpiY * zoom_ + kDotGuard)); }

// Shapes are kept in whole screen dots, unlike lines and texts, which are kept in inches. At 96
// dots per inch 1 inch becomes 96, and 10 millimetres become 37.79, cut to 37.
int TMWPrintObject::ShapeX(double v) const {
    switch (Measurement) {
        case mtMM: return int(std::trunc(v / 25.4 * screenPpi_));
        case mtPixels: return int(std::trunc(v));
        default: return int(std::trunc(v * screenPpi_));
    }
}

int TMWPrintObject::ShapeY(double v) const { return ShapeX(v); }

// Scales screen dots to the output by the larger of its two resolutions, applies the zoom and
// takes off the unprintable edge. For a 600 dots per inch printer and a 96 dots per inch screen, x
// = 96 becomes 600, less an offset of 100 is 500.
QPoint TMWPrintObject::ShapeOut(int x, int y) const {
    const double r = double(std::max(dev_.dpiX, dev_.dpiY)) / screenPpi_;
    return QPoint(int(std::trunc(x * r * zoom_)) - dev_.offset.x(), int(std::trunc(y * r * zoom_)) - dev_.offset.y());
}

// A pen width is scaled by the output's page width over the printer's printable width. With 4900
// printable dots, a width of 10 is 10 on a 5100-dot sheet (10.4 cut) and 1 on an 816-dot preview
// (1.67 cut), so lines look about as heavy in both.
int TMWPrintObject::PenDots(int width) const {
    const int printable =
        dev_.isPrinter ? dev_.physical.width() - dev_.offset.x() - dev_.rightEdge : printerPrintableWidth_;
    // Without a printable width there is nothing to divide by, so just the zoom applies.
    if (printable <= 0) return int(std::trunc(width * zoom_));
    return int(std::trunc(double(width) * dev_.physical.width() / printable * zoom_));
}

QPen TMWPrintObject::MakePen(int width) const {
    QPen pen(s_.penColor);
    pen.setWidth(PenDots(width));
    pen.setStyle(QtPenStyle(s_.penStyle));
    // Square caps reach half a pen width past the end points, so the four separate lines of
    // DrawBox close at the corners.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

QBrush TMWPrintObject::MakeBrush() const { return QBrush(s_.brushColor, QtBrushStyle(s_.brushStyle)); }

void TMWPrintObject::ClampMargins() {
    const double offL = double(dev_.offset.x()) / dev_.dpiX, offT = double(dev_.offset.y()) / dev_.dpiY;
    const double maxR = pageWidthIn_ - double(dev_.rightEdge) / dev_.dpiX;
    const double maxB = pageHeightIn_ - double(dev_.bottomEdge) / dev_.dpiY;
    s_.marginTop = std::max(s_.marginTop, offT);
    s_.marginBottom = std::min(s_.marginBottom, maxB);
    s_.marginLeft = std::max(s_.marginLeft, offL);
    s_.marginRight = std::min(s_.marginRight, maxR);
}

// Must run after the output device changes: the page size in inches and the margins are derived
// from dev_. With no canvas set it keeps dev_ as it stands and works from that.
void TMWPrintObject::RefreshMetrics() {
    if (canvas_) dev_ = canvas_->Info();
    // A device that reports no resolution is given the screen's, because dpiX and dpiY are
    // divisors throughout.
    if (dev_.dpiX <= 0) dev_.dpiX = screenPpi_;
    if (dev_.dpiY <= 0) dev_.dpiY = screenPpi_;
    pageWidthIn_ = double(dev_.physical.width()) / dev_.dpiX;
    pageHeightIn_ = double(dev_.physical.height()) / dev_.dpiY;
    ClampMargins();
}

QSizeF TMWPrintObject::PaperInches() const {
    return Orientation == poLandscape ? QSizeF(paper_.height(), paper_.width()) : paper_;
}

// The height measured at 1200 dots per inch is scaled to the device and cut to whole dots: 240
// measuring dots are 19.2 at 96 dots per inch, cut to 19. The zoom is left out, as YDots applies
// it later.
double TMWPrintObject::LineHeightDots() const {
    return std::trunc(MetricsOf(s_.font).height() * dev_.dpiY / kMeasureDpi);
}

// Because of that cut, the same font gives 19/96 = 0.198 inches on the screen and 120/600 = 0.2 on
// a 600-dot printer. Recorded texts carry their own y, so they do not drift apart.
double TMWPrintObject::GetLineHeight() const { return LineHeightDots() / dev_.dpiY; }

// Width in unzoomed device dots; callers that paint multiply by the zoom themselves.
double TMWPrintObject::TextWidthDots(const QString& text, const TMWFontData& font) const {
    return std::trunc(TextWidthInches(font, text) * dev_.dpiX + kDotGuard);
}

const QFont& TMWPrintObject::DeviceFont() const {
    const TMWFontData& f = s_.font;
    // Made again when the output's font resolution or the font itself changes. The colour is not
    // compared, because it goes to the canvas separately. Returning the same object is also what
    // makes the canvas's isCopyOf test succeed.
    if (deviceFontPpi_ != dev_.fontPixelsPerInch ||
        !(deviceFontKey_.size == f.size && deviceFontKey_.style == f.style && deviceFontKey_.name == f.name)) {
        deviceFont_ = f.ToQFont(dev_.fontPixelsPerInch);
        deviceFontKey_ = f;
        deviceFontPpi_ = dev_.fontPixelsPerInch;
    }
    return deviceFont_;
}

// Empties the widths but keeps the fonts, since MeasuredFont may still hold a pointer to one of
// them.
void TMWPrintObject::ForgetTextWidths() {
    for (auto& font : MeasuredFonts()) font->widths.clear();
}

double TMWPrintObject::TextWidthInches(const TMWFontData& font, const QString& text) {
    return AdvanceOf(font, text) / kMeasureDpi;
}

// Answers in the caller's measurement. 600 measuring dots are 0.5 inches or 12.7 millimetres; in
// pixels the result is whole dots of the current device.
double TMWPrintObject::GetTextWidth(const QString& text) const {
    const double inches = AdvanceOf(s_.font, text) / kMeasureDpi;
    switch (Measurement) {
        case mtPixels: return TextWidthDots(text);
        case mtMM: return inches * 25.4;
        default: return inches;
    }
}

// ---- the job

bool TMWPrintObject::BeginJob() {
    // One job at a time: a second BeginJob is refused until EndJob has cleared running_.
    if (running_) return false;
    const QStringList printers = InstalledPrinterNames();
    // A printer is needed even for a preview, because pen widths are derived from its printable
    // width. This leaves before anything of the object has changed.
    if (printers.isEmpty()) {
        InfoMessage(QStringLiteral("There are no printers installed."));
        return false;
    }
    running_ = true;
    started_ = true;
    screenPpi_ = ScreenPixelsPerInch();
    delete preview_.data();
    preview_ = new TPreviewForm(*this);
    preview_->SetJobTexts();

    QString printerName = Printers().CurrentName();
    // The current printer may not be among the installed ones, in which case the first installed
    // printer is taken.
    if (!printers.contains(printerName)) printerName = printers.first();
    printer_ = NewJobPrinter(printerName, PaperSizeToPageSize(PaperSize, CustomPaperWidth, CustomPaperLength),
                             Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait, Copies);
    // Kept for PenDots, which needs the printer's width while the preview page is the output.
    const TDeviceMetrics pm = JobPrinterMetrics(*printer_);
    printerPrintableWidth_ = pm.printableSize.width();
    printerPageWidth_ = pm.physicalSize.width();

    // Custom sizes are tenths of a millimetre, and 254 of them make an inch: 2100 becomes 8.27.
    // The table's sizes are inches already.
    if (PaperSize == PAPER_CUSTOM)
        paper_ = QSizeF(CustomPaperWidth / 254.0, CustomPaperLength / 254.0);
    else
        paper_ = QSizeF(kPaperSizeTable[PaperSize].width, kPaperSizeTable[PaperSize].height);

    pages_ = std::make_unique<TMWPages>();
    // Pages count from 1, and the first exists before any command is recorded.
    pages_->AddPage();
    pages_->PrintFrom = pages_->PrintTo = 1;
    recording_ = true;
    zoom_ = 1.0;

    if (ShowProgress) {
        delete progress_.data();
        progress_ = new TPrintBarForm(*this);
        progress_->SetColors(ProgressFormColor, ProgressTextColor);
        progress_->SetCancelVisible(ShowCancelBtn);
        progress_->SetMaximum(ProgressBarMax);
        progress_->show();
        progress_->SetCaption(QStringLiteral("Preparando Reporte..."));
        progress_->SetPosition(0);
    }

    // The preview page is the output while recording.
    canvas_ = nullptr;
    const QSizeF inches = PaperInches();
    dev_ = TMWDeviceInfo{};
    dev_.dpiX = dev_.dpiY = screenPpi_;
    // A letter page on a 96 dots per inch screen is 816 by 1056 dots. This page, not the
    // printer's, decides line heights and page breaks while recording.
    dev_.physical = QSize(int(std::trunc(screenPpi_ * inches.width())), int(std::trunc(screenPpi_ * inches.height())));
    dev_.fontPixelsPerInch = screenPpi_;
    RefreshMetrics();

    // The page layout starts afresh, with margins at the page edges. Font, pen and brush are not
    // reset, so settings made before BeginJob hold for the first page.
    s_.pageNumberText.clear();
    s_.marginTop = 0;
    s_.marginBottom = pageHeightIn_;
    s_.marginLeft = 0;
    s_.marginRight = pageWidthIn_;
    ClampMargins();
    for (TMWArea* a : {&s_.header, &s_.footer}) {
        for (auto& line : a->lines) line = TMWHeaderLine{};
        a->box = false;
        // Black counts as no shade in IsShade, so an area box is drawn unfilled until a colour is
        // set.
        a->shade = Qt::black;
    }
    s_.tab = 0;
    s_.currentX = s_.currentY = 0;
    lastHorizontalEnd_ = 0;
    // Saves left unpaired by an earlier job must not be restored in this one.
    fontCount_ = positionCount_ = 0;
    // Taken after the resets above, as it is what RenderPage starts page 1 from. Changes from here
    // on reach the page as commands.
    pages_->GetPage(1)->startState = std::make_unique<TMWPageState>(s_);
    // Goes through the setter so that the paging state is recorded and also copied into s_.
    SetAutomaticPaging(AutomaticPaging);
    return true;
}

// Header, footer and page number are written when a page is finished, not when it starts, so they
// use the settings in force at its end. Then come OnNewPage on the old page, the new page and
// AfterNewPage on that one.
void TMWPrintObject::NewPage() {
    if (!Live() || !recording_) return;
    // The header, footer and page number set fonts of their own. The matching RestoreFont below
    // records the caller's font on the new page.
    SaveFont();
    WriteHeader();
    WriteFooter();
    WritePageNumber();
    DoNewPage();
    if (!Live()) return;  // aborted in the event
    TMWPageList& page = pages_->AddPage();
    // AfterNewPage handlers find the position one line above the detail area; TopOfPage then moves
    // it to detailTop.
    s_.currentY = s_.detailTop - GetLineHeight();
    s_.currentX = s_.marginLeft;
    // Copied before AfterNewPage runs, so that what its handler changes is replayed from commands
    // on top of this state.
    page.startState = std::make_unique<TMWPageState>(s_);
    DoAfterNewPage();
    TopOfPage();
    RestoreFont();
    if (progress_) ProcessPendingMessages();  // a Cancel click is seen between pages
}

void TMWPrintObject::DoNewPage() {
    // Paging is off while the handler runs, or text it writes near the bottom would start another
    // page from inside NewPage. What the handler writes still lands on the finished page.
    const bool paging = AutomaticPaging;
    SetAutomaticPaging(false);
    Fire(OnNewPage);
    SetAutomaticPaging(paging);
}

void TMWPrintObject::DoAfterNewPage() {
    // Same guard as in DoNewPage, but the handler's output now goes to the new page.
    const bool paging = AutomaticPaging;
    SetAutomaticPaging(false);
    Fire(AfterNewPage);
    SetAutomaticPaging(paging);
}

void TMWPrintObject::CloseProgress() {
    if (progress_) {
        progress_->hide();
        delete progress_.data();
    }
}

// Finishes the last page, stops recording, shows or prints the pages and clears the job away. A
// failure in one stage is reported and the next stage still runs, so the cleanup is reached.
void TMWPrintObject::EndJob() {
    // ConfirmAbort clears running_ while recording, so a cancelled job goes straight to the
    // cleanup without output.
    if (running_) {
        try {
            // NewPage finishes a page just when the next one starts, so the last page still lacks
            // its header, footer and number.
            WriteHeader();
            WriteFooter();
            WritePageNumber();
            DoNewPage();
        } catch (...) {
            InfoMessage(QStringLiteral("Error in completing last page."));
        }
        try {
            // The pages are complete from here on, and what follows must not add to them. The
            // recording's progress window closes too, since printing makes its own.
            recording_ = false;
            CloseProgress();
            if (pages_) {
                // The print range covers the whole report until a print dialog narrows it.
                pages_->PrintFrom = 1;
                pages_->PrintTo = pages_->PageCount();
            }
        } catch (...) {
            InfoMessage(QStringLiteral("Error preparing final report."));
        }
        const bool paging = AutomaticPaging;
        const MeasureType measure = Measurement;
        // The replay passes recorded inches to methods that convert from Measurement, so it has to
        // be inches while pages are shown or printed. The caller's two settings are put back
        // afterwards.
        AutomaticPaging = false;
        Measurement = mtInches;
        s_.fontAngle = 0;
        try {
            // Asked again because the OnNewPage handler above could have led to an abort.
            if (running_) {
                if (Preview)
                    ShowPreview();
                else
                    PrintRecordedPages();
            }
        } catch (...) {
            InfoMessage(QStringLiteral("Error showing/printing final report."));
        }
        Measurement = measure;
        AutomaticPaging = paging;
    } else {
        CloseProgress();
    }
    try {
        // Header, footer, columns, page number and tab are cleared so that the next job does not
        // inherit them.
        for (TMWArea* a : {&s_.header, &s_.footer})
            for (auto& line : a->lines) line = TMWHeaderLine{};
        s_.columns.fill({0, 0});
        s_.pageNumberText.clear();
        s_.pageNumberFont = TMWFontData{};
        s_.tab = 0;
        pages_.reset();
        delete preview_.data();
    } catch (...) {
        InfoMessage(QStringLiteral("Error cleaning up report pages."));
    }
    // The flags are cleared before PrintDone fires, so its handler finds the object idle and
    // BeginJob would accept a new job. PrintDone also fires after a cancelled job.
    running_ = false;
    recording_ = false;
    started_ = false;
    printer_.reset();
    canvas_ = nullptr;
    Fire(PrintDone);
}

// ---- texts

void TMWPrintObject::WriteAt(const QString& text, double x, double y) {
    if (!Live()) return;
    // Positions are converted, but negative codes must pass through as they are, because WriteText
    // compares them exactly. In millimetres a -1 would turn into -0.039 and lose its meaning.
    const double xi = x > -0.01 ? ToInchesX(x) : x;
    const double yi = y > -0.01 ? ToInchesY(y) : y;
    WriteText(text, xi, yi, true);
}

void TMWPrintObject::WriteCenteredAt(const QString& text, double x, double y) {
    if (!Live()) return;
    const double w = TextWidthInches(s_.font, text);
    const double yi = y > -0.01 ? ToInchesY(y) : y;
    // A centre at 4 inches and a text 1.5 wide start at 3.25. The start is held at 0, as a
    // negative x would be read as a code. The width is handed on so that the text is not measured
    // twice, and the tab is not applied.
    WriteText(text, std::max(0.0, ToInchesX(x) - w / 2), yi, false, w);
}

void TMWPrintObject::WriteRightAt(const QString& text, double x, double y) {
    if (!Live()) return;
    const double w = TextWidthInches(s_.font, text);
    const double yi = y > -0.01 ? ToInchesY(y) : y;
    // The text ends at x: 6 inches less a width of 1.5 starts it at 4.5.
    WriteText(text, std::max(0.0, ToInchesX(x) - w), yi, false, w);
}

void TMWPrintObject::WriteCentered(const QString& text, double y) {
    if (!Live()) return;
    const double w = TextWidthInches(s_.font, text);
    const double yi = y > -0.01 ? ToInchesY(y) : y;
    // Centred between the margins, not on the sheet. With margins at 0.5 and 8 and a width of 2.5,
    // the start is 0.5 + (7.5 - 2.5) / 2 = 3.
    WriteText(text, std::max(0.0, s_.marginLeft + (s_.marginRight - s_.marginLeft - w) / 2), yi, false, w);
}

// Places, records and paints one text; xIn and y are inches or codes. An x of -1 continues at the
// current x, and other negative values start at the left margin. A y of -1 goes down a line first,
// -2 stays on the line, and 0 or more is a position. A knownWidth below zero means the text is
// measured here.
void TMWPrintObject::WriteText(const QString& text, double xIn, double y, bool tabbed, double knownWidth) {
    // Horizontal start in dots.
    int start;
    if (xIn >= 0)
        start = XDots(xIn);
    else if (xIn == -1)
        start = XDots(s_.currentX);
    else
        start = XDots(s_.marginLeft);
    // Nothing starts left of the printable area. The tab is added after this, so it counts from
    // the corrected start.
    start = std::max(start, dev_.offset.x());
    if (tabbed && s_.tab > 0) start += XDots(s_.tab);

    // Vertical position.
    const double lh = GetLineHeight();
    if (y > -0.01) {
        const double top = double(dev_.offset.y()) / dev_.dpiY;
        const double bottom = double(dev_.physical.height() - dev_.bottomEdge) / dev_.dpiY;
        // An explicit y is held inside the printable height. The inner max keeps the upper limit
        // from falling below the lower one, which std::clamp does not allow.
        s_.currentY = std::clamp(y, top, std::max(top, bottom));
    } else if (y == -1) {
        // With detailBottom at 10, a line height of 0.2 and the position at 9.85, the next line
        // would be at 10.05, so a new page starts. This happens only while recording: on replay
        // the page breaks are already fixed.
        if (recording_ && AutomaticPaging && s_.currentY + lh > s_.detailBottom) NewPage();
        // NewPage runs event handlers and pending messages, so the job may have been aborted
        // meanwhile.
        if (!Live()) return;
        s_.currentY += lh;
    } else if (y == -2) {
        if (recording_ && AutomaticPaging && s_.currentY > s_.detailBottom) NewPage();
        if (!Live()) return;
    }
    // The resolved position is recorded ahead of the text, so commands after it start from the
    // same y on replay.
    Record(std::make_unique<TMWValue>(ckSetY, float(s_.currentY)));

    const double width = knownWidth >= 0 ? knownWidth : TextWidthInches(s_.font, text);
    // Moves the current x to the text's end, with the zoom taken out of the start. At 96 dots per
    // inch and zoom 2, a start of 192 counts as 96; half an inch of text adds 48, and 144 / 96 =
    // 1.5 inches. Turned text leaves the x alone.
    if (s_.fontAngle == 0) s_.currentX = (start / zoom_ + std::trunc(width * dev_.dpiX + kDotGuard)) / dev_.dpiX;
    // The x is kept as given, codes included, while the y is already resolved. The brush colour
    // goes along as the background of text that is not transparent.
    auto command = std::make_unique<TMWText>(float(xIn), float(s_.currentY), text, s_.brushColor);
    command->tabbed = tabbed;
    // Stored so that the replay need not measure the text again.
    command->width = width;
    Record(std::move(command));
    if (canvas_) {
        // The painter's origin is the corner of the printable area, so the unprintable offset is
        // taken off both coordinates.
        canvas_->Text(QPoint(start - dev_.offset.x(), YDots(s_.currentY) - dev_.offset.y()), text, DeviceFont(),
                      s_.font.color, s_.fontAngle, !Transparent, s_.brushColor);
    }
}

void TMWPrintObject::WriteRight(const QString& text, double y) {
    if (!Live()) return;
    // -1 moves to the next line, which may start a page; 0 or more is a position; other negative
    // values stay on the line.
    if (y == -1)
        NextLine();
    else if (y > -0.01)
        s_.currentY = ToInchesY(y);
    if (!Live()) return;
    Record(std::make_unique<TMWWriteRight>(float(s_.currentY), text));
    if (canvas_) {
        const int width = int(std::trunc(TextWidthDots(text) * zoom_));
        // The text ends four dots, scaled by the zoom, before the right margin.
        const int start = XDots(s_.marginRight) - width - int(std::trunc(4 * zoom_));
        canvas_->Text(QPoint(start - dev_.offset.x(), YDots(s_.currentY) - dev_.offset.y()), text, DeviceFont(),
                      s_.font.color, s_.fontAngle, !Transparent, s_.brushColor);
    }
}

void TMWPrintObject::WriteColumnRight(int column, const QString& text, double y) {
    // Columns count from 1 to 20. A number outside that is ignored, as it would index past the
    // table.
    if (!Live() || column < 1 || column > 20) return;
    if (y == -1)
        NextLine();
    else if (y > -0.01)
        s_.currentY = ToInchesY(y);
    if (!Live()) return;
    auto command = std::make_unique<TMWColRight>(float(s_.currentY), text, column);
    Record(std::move(command));
    if (canvas_) {
        const auto& [left, width] = s_.columns[std::size_t(column - 1)];
        const int w = int(std::trunc(TextWidthDots(text) * zoom_));
        // As in WriteRight, but measured from the column's right edge, which is its left plus its
        // width.
        const int start = XDots(left + width) - w - int(std::trunc(4 * zoom_));
        canvas_->Text(QPoint(start - dev_.offset.x(), YDots(s_.currentY) - dev_.offset.y()), text, DeviceFont(),
                      s_.font.color, s_.fontAngle, !Transparent, s_.brushColor);
    }
}

void TMWPrintObject::NextLine() {
    if (!Live()) return;
    const double lh = GetLineHeight();
    // Looks two line heights ahead, so that a line started at the new position still ends inside
    // the detail area. With the bottom at 10, a height of 0.2 and the position at 9.7, 10.1 is too
    // far and a page starts.
    if (recording_ && AutomaticPaging && s_.currentY + lh + lh > s_.detailBottom) {
        NewPage();
        // NewPage has already set the position, so no further line is added and no line command is
        // recorded.
        return;
    }
    Record(std::make_unique<TMWPrintCommand>(ckNextLine));
    s_.currentY += lh;
    s_.currentX = s_.marginLeft;
}

void TMWPrintObject::TopOfPage() {
    if (!Live()) return;
    Record(std::make_unique<TMWPrintCommand>(ckTopOfPage));
    s_.currentY = s_.detailTop;
    s_.currentX = s_.marginLeft;
}

// Unlike an explicit y in WriteText, this position is not held inside the printable area.
void TMWPrintObject::SetYPosition(double y) {
    if (!Live()) return;
    s_.currentY = ToInchesY(y);
    Record(std::make_unique<TMWValue>(ckSetY, float(s_.currentY)));
}

double TMWPrintObject::GetYPosition() const { return FromInches(s_.currentY, true); }

// Saves the vertical position only. Levels past ten are counted but not stored, so saves and
// restores still pair up: restoring the eleventh leaves y alone, and the next one brings back the
// tenth.
void TMWPrintObject::SavePosition() {
    if (!Live()) return;
    Record(std::make_unique<TMWPrintCommand>(ckSavePosition));
    if (positionCount_ < 10) positionStack_[std::size_t(positionCount_)] = s_.currentY;
    ++positionCount_;
}

void TMWPrintObject::RestorePosition() {
    if (!Live()) return;
    Record(std::make_unique<TMWPrintCommand>(ckRestorePosition));
    if (positionCount_ >= 1 && positionCount_ <= 10) s_.currentY = positionStack_[std::size_t(positionCount_ - 1)];
    if (positionCount_ > 0) --positionCount_;
}

void TMWPrintObject::SetTab(double x) {
    if (!Live()) return;
    // Kept in inches and added to the start of texts written with tabbed set; a tab of zero or
    // less has no effect there.
    s_.tab = ToInchesX(x);
    Record(std::make_unique<TMWValue>(ckTab, float(s_.tab)));
}

void TMWPrintObject::SetColumn(int column, double left, double width) {
    if (!Live()) return;
    if (column < 1 || column > 20) {
        InfoMessage(QStringLiteral("Column value must be between 1 and ") + QString::number(20) + QChar(u'.'));
        return;
    }
    // Held in inches, so a later change of measurement does not move the column.
    s_.columns[std::size_t(column - 1)] = {ToInchesX(left), ToInchesX(width)};
    Record(std::make_unique<TMWColumn>(column, float(s_.columns[std::size_t(column - 1)].first),
                                       float(s_.columns[std::size_t(column - 1)].second)));
}

// The reading side of SetColumn, in the caller's measurement; a column out of range gives 0.
double TMWPrintObject::GetColumnRight(int column) const {
    if (column < 1 || column > 20) return 0;
    const auto& [left, width] = s_.columns[std::size_t(column - 1)];
    return FromInches(left + width, false);
}

// ---- fonts and colours

void TMWPrintObject::SetFontName(const QString& name) {
    // The name, size and style setters each change one part of a copy and pass the whole font to
    // SetFont, so a font command is complete in itself.
    TMWFontData f = s_.font;
    f.name = name;
    SetFont(f);
}

void TMWPrintObject::SetFontSize(int points) {
    TMWFontData f = s_.font;
    f.size = points;
    SetFont(f);
}

void TMWPrintObject::SetFontStyle(quint8 style) {
    TMWFontData f = s_.font;
    f.style = style;
    SetFont(f);
}

void TMWPrintObject::SetFont(const TMWFontData& font) {
    // The state changes even outside a job, and BeginJob's first page then picks it up. The font
    // data includes the colour, so setting or restoring a font also sets the text colour.
    s_.font = font;
    if (!Live()) return;
    Record(std::make_unique<TMWFont>(font));
}

void TMWPrintObject::SetFontColor(const QColor& color) {
    s_.font.color = color;
    if (!Live()) return;
    Record(std::make_unique<TMWColor>(ckFontColor, color));
}

// Counts levels past ten without storing them, as SavePosition does. The save itself is not
// recorded; RestoreFont goes through SetFont, so its effect is.
void TMWPrintObject::SaveFont() {
    if (fontCount_ < 10) fontStack_[std::size_t(fontCount_)] = s_.font;
    ++fontCount_;
}

void TMWPrintObject::RestoreFont() {
    if (fontCount_ >= 1 && fontCount_ <= 10) SetFont(fontStack_[std::size_t(fontCount_ - 1)]);
    if (fontCount_ > 0) --fontCount_;
}

void TMWPrintObject::SetFontAngle(int degrees) {
    s_.fontAngle = degrees;
    if (!Live()) return;
    Record(std::make_unique<TMWFontAngle>(degrees));
}

void TMWPrintObject::SetPenColor(const QColor& color) {
    s_.penColor = color;
    if (!Live()) return;
    Record(std::make_unique<TMWColor>(ckPenColor, color));
}

void TMWPrintObject::SetPenStyle(quint8 style) {
    s_.penStyle = style;
    if (!Live()) return;
    Record(std::make_unique<TMWByte>(ckPenStyle, style));
}

void TMWPrintObject::SetPenMode(quint8 mode) {
    s_.penMode = mode;
    if (!Live()) return;
    Record(std::make_unique<TMWByte>(ckPenMode, mode));
    // Pen colour, style and width are read from s_ when a pen is made, but the mode lives in the
    // painter and has to be handed over at once.
    if (canvas_) canvas_->SetPenMode(TMWPenMode(mode));
}

void TMWPrintObject::SetLineWidth(int width) {
    // Used by LineTo and the shapes; DrawLine and the boxes are given a width of their own.
    s_.penWidth = width;
    if (!Live()) return;
    Record(std::make_unique<TMWLineWidth>(qint16(width)));
}

void TMWPrintObject::SetBrushColor(const QColor& color) {
    // The brush colour is also the background of text when Transparent is off.
    s_.brushColor = color;
    if (!Live()) return;
    Record(std::make_unique<TMWColor>(ckBrushColor, color));
}

void TMWPrintObject::SetBrushStyle(quint8 style) {
    s_.brushStyle = style;
    if (!Live()) return;
    Record(std::make_unique<TMWByte>(ckBrushStyle, style));
}

// ---- lines, boxes, shapes, pictures

void TMWPrintObject::DrawLine(int penWidth, double x1, double y1, double x2, double y2) {
    if (!Live()) return;
    DrawLineInches(penWidth, ToInchesX(x1), ToInchesY(y1), ToInchesX(x2), ToInchesY(y2));
}

// Takes inches directly, so ReplayCommand can pass recorded lines here without another conversion.
void TMWPrintObject::DrawLineInches(int width, double x1, double y1, double x2, double y2) {
    Record(std::make_unique<TMWLine>(float(x1), float(y1), float(x2), float(y2), qint16(width)));
    if (canvas_)
        canvas_->Line(QPoint(XDots(x1) - dev_.offset.x(), YDots(y1) - dev_.offset.y()),
                      QPoint(XDots(x2) - dev_.offset.x(), YDots(y2) - dev_.offset.y()), MakePen(width));
}

void TMWPrintObject::DrawBox(int lineWidth, double x1, double y1, double x2, double y2) {
    if (!Live()) return;
    const QColor brush = s_.brushColor;
    // The brush colour takes the pen's for the edges and is put back at the end; both changes are
    // recorded.
    SetBrushColor(s_.penColor);
    DrawLine(lineWidth, x1, y1, x2, y1);
    DrawLine(lineWidth, x2, y1, x2, y2);
    DrawLine(lineWidth, x1, y2, x2, y2);
    DrawLine(lineWidth, x1, y1, x1, y2);
    SetBrushColor(brush);
}

void TMWPrintObject::DrawShadedBox(int lineWidth, const QColor& shade, double x1, double y1, double x2, double y2) {
    if (!Live()) return;
    const QColor brush = s_.brushColor;
    SetBrushColor(shade);
    // The shade goes down before the edges, as it would otherwise cover the inner half of their
    // width.
    FillRect(x1, y1, x2, y2);
    SetBrushColor(s_.penColor);
    DrawLine(lineWidth, x1, y1, x2, y1);
    DrawLine(lineWidth, x2, y1, x2, y2);
    DrawLine(lineWidth, x1, y2, x2, y2);
    DrawLine(lineWidth, x1, y1, x1, y2);
    SetBrushColor(brush);
}

void TMWPrintObject::MoveTo(double x, double y) {
    if (!Live()) return;
    const int px = ShapeX(x), py = ShapeY(y);
    Record(std::make_unique<TMWGraphicPoint>(ckMoveTo, px, py));
    // Kept in unzoomed screen dots; ShapeOut scales it when LineTo paints.
    s_.penPosition = QPoint(px, py);
}

void TMWPrintObject::LineTo(double x, double y) {
    if (!Live()) return;
    const int px = ShapeX(x), py = ShapeY(y);
    Record(std::make_unique<TMWGraphicPoint>(ckLineTo, px, py));
    if (canvas_)
        canvas_->Line(ShapeOut(s_.penPosition.x(), s_.penPosition.y()), ShapeOut(px, py), MakePen(s_.penWidth));
    // Moved whether or not something was painted, so that successive calls draw a connected path.
    s_.penPosition = QPoint(px, py);
}

// Common path of arcs, pies, ellipses and rectangles. The values alternate x and y: two corners of
// the box, and for arcs and pies the start and end points after them.
void TMWPrintObject::ShapeCommand(quint8 kind, std::initializer_list<double> xy) {
    if (!Live()) return;
    std::vector<int> v;
    int i = 0;
    for (double d : xy) v.push_back(i++ % 2 == 0 ? ShapeX(d) : ShapeY(d));
    if (kind == ckArc || kind == ckPie) {
        // The copy below writes as many values as were passed, so an arc or a pie must come with
        // exactly eight.
        int values[8];
        std::copy(v.begin(), v.end(), values);
        Record(std::make_unique<TMWPieArc>(kind, values));
        if (canvas_) {
            const QRect box(ShapeOut(v[0], v[1]), ShapeOut(v[2], v[3]));
            canvas_->ArcOrPie(box.normalized(), ShapeOut(v[4], v[5]), ShapeOut(v[6], v[7]), MakePen(s_.penWidth),
                              MakeBrush(), kind == ckPie);
        }
        return;
    }
    // The other shapes need at least four values. Whole screen dots are recorded, so replaying
    // them with Measurement at mtPixels gives the same numbers back.
    Record(std::make_unique<TMWRect>(kind, v[0], v[1], v[2], v[3]));
    if (!canvas_) return;
    const QRect r(ShapeOut(v[0], v[1]), ShapeOut(v[2], v[3]));
    if (kind == ckEllipse)
        canvas_->Ellipse(r, MakePen(s_.penWidth), MakeBrush());
    else if (kind == ckFillRect)
        canvas_->FillRect(r, MakeBrush());
    else
        canvas_->FrameRect(r, MakeBrush());
}

void TMWPrintObject::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    ShapeCommand(ckArc, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TMWPrintObject::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    ShapeCommand(ckPie, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TMWPrintObject::Ellipse(double x1, double y1, double x2, double y2) { ShapeCommand(ckEllipse, {x1, y1, x2, y2}); }
void TMWPrintObject::FillRect(double x1, double y1, double x2, double y2) {
    ShapeCommand(ckFillRect, {x1, y1, x2, y2});
}
void TMWPrintObject::FrameRect(double x1, double y1, double x2, double y2) {
    ShapeCommand(ckFrameRect, {x1, y1, x2, y2});
}

void TMWPrintObject::FloodFill(double x, double y, const QColor& color, quint8 fillStyle) {
    if (!Live()) return;
    const int px = ShapeX(x), py = ShapeY(y);
    // Recorded whatever the output will be; the canvas decides whether it can fill.
    Record(std::make_unique<TMWFloodFill>(px, py, color, fillStyle));
    if (canvas_) canvas_->FloodFill(ShapeOut(px, py), color, TMWFillStyle(fillStyle), MakeBrush());
}

void TMWPrintObject::PolyCommand(quint8 kind, const QVector<double>& values, int lastIndex) {
    if (!Live()) return;
    // lastIndex is the index of the last value, not a count: 5 means six values and so three
    // points. It is held to the values present, and clearing the lowest bit drops an x without its
    // y, so 6 also gives three points.
    const int count = std::clamp(lastIndex + 1, 0, int(values.size())) & ~1;
    QVector<int> v;
    v.reserve(count);
    for (int i = 0; i < count; ++i) v.append(ShapeX(values[i]));  // the horizontal resolution for both
    QPolygon points;
    for (int i = 0; i + 1 < count; i += 2) points << ShapeOut(v[i], v[i + 1]);
    Record(std::make_unique<TMWPolygon>(kind, v));
    if (canvas_) canvas_->Poly(points, MakePen(s_.penWidth), MakeBrush(), kind == ckPolygon);
}

void TMWPrintObject::PolyLine(const QVector<double>& values, int lastIndex) {
    PolyCommand(ckPolyLine, values, lastIndex);
}
void TMWPrintObject::Polygon(const QVector<double>& values, int lastIndex) {
    PolyCommand(ckPolygon, values, lastIndex);
}

void TMWPrintObject::DrawGraphic(const QImage& picture, double x, double y, double width, double height) {
    if (!Live()) return;
    // -1 is a code and is not converted: it centres the picture for x or y, and takes the
    // picture's own size for width or height.
    const double xi = x == -1 ? -1 : ToInchesX(x);
    const double yi = y == -1 ? -1 : ToInchesY(y);
    const double wi = width == -1 ? -1 : ToInchesX(width);
    const double hi = height == -1 ? -1 : ToInchesY(height);
    // The command gets a deep copy, so the caller may change the picture's pixels before the page
    // is shown.
    Record(std::make_unique<TMWGraphic>(float(xi), float(yi), float(wi), float(hi), picture.copy()));
    if (!canvas_) return;
    const double r = double(std::max(dev_.dpiX, dev_.dpiY)) / screenPpi_;
    // One picture pixel counts as one screen dot. At a 96 dots per inch screen, a picture 96
    // pixels wide takes 600 dots on a 600-dot printer, an inch in both places.
    const int w = wi == -1 ? int(std::trunc(picture.width() * r * zoom_)) : XDots(wi);
    const int h = hi == -1 ? int(std::trunc(picture.height() * r * zoom_)) : YDots(hi);
    int left, top;
    // At zoom 1 without an offset, a picture 200 dots wide on an 816-dot page starts at 308. A
    // picture as wide as the page or wider starts at 0.
    if (xi == -1)
        left = w < dev_.physical.width() ? int(std::trunc(dev_.physical.width() * zoom_ - w - dev_.offset.x())) / 2 : 0;
    else
        left = XDots(xi) - dev_.offset.x();
    if (yi == -1)
        top =
            h < dev_.physical.height() ? int(std::trunc(dev_.physical.height() * zoom_ - h - dev_.offset.y())) / 2 : 0;
    else
        top = YDots(yi) - dev_.offset.y();
    canvas_->Image(QRect(left, top, w, h), picture);
}

// ---- page layout

void TMWPrintObject::SetMargins(double top, double bottom, double left, double right) {
    if (!Live()) return;
    double t = ToInchesY(top), b = ToInchesY(bottom), l = ToInchesX(left), r = ToInchesX(right);
    // Recorded before the corrections below, so that on replay the preview and the printer each
    // correct the margins to their own printable edges.
    Record(std::make_unique<TMWMargins>(float(t), float(b), float(l), float(r)));
    const double offL = double(dev_.offset.x()) / dev_.dpiX, offT = double(dev_.offset.y()) / dev_.dpiY;
    const double maxR = pageWidthIn_ - double(dev_.rightEdge) / dev_.dpiX;
    const double maxB = pageHeightIn_ - double(dev_.bottomEdge) / dev_.dpiY;
    if (l + r > pageWidthIn_) {
        l = offL;
        r = maxR;
    }
    // Zero or less stands for the device's own limit on that side.
    if (l <= 0) l = offL;
    if (r <= 0) r = maxR;
    if (t + b >= pageHeightIn_) {
        t = offT;
        b = maxB;
    }
    if (t <= 0) t = offT;
    if (b <= 0) b = maxB;
    s_.marginTop = t;
    s_.marginBottom = b;
    s_.marginLeft = l;
    s_.marginRight = r;
    ClampMargins();
}

void TMWPrintObject::SetDetailTopBottom(double top, double bottom) {
    if (!Live()) return;
    s_.detailTop = ToInchesY(top);
    s_.detailBottom = ToInchesY(bottom);
    Record(std::make_unique<TMWDetail>(float(s_.detailTop), float(s_.detailBottom)));
    // One line above the top, so that a text written with y = -1, which goes down first, lands on
    // detailTop: 1 - 0.2 + 0.2 = 1.
    s_.currentY = s_.detailTop - GetLineHeight();
}

void TMWPrintObject::SetAutomaticPaging(bool on) {
    // Held twice: the field is what the writing methods test, and the copy in s_ travels with the
    // page start states, from which RenderPage sets the field again.
    AutomaticPaging = on;
    s_.automaticPaging = on;
    if (!Live()) return;
    Record(std::make_unique<TMWPrintCommand>(on ? ckPagingOn : ckPagingOff));
}

void TMWPrintObject::SetMeasurement(MeasureType measure) {
    if (Live()) Record(std::make_unique<TMWByte>(ckMeasure, measure));
    // Columns, tab and positions are already in inches and keep their place.
    Measurement = measure;
}

// The edges are kept as given, not in inches. WriteArea passes them to methods that convert, so
// they are read in the measurement in force when the page is finished.
void TMWPrintObject::SetArea(bool footer, double l, double t, double r, double b, bool box, qint16 width,
                             const QColor& shade) {
    TMWArea& a = footer ? s_.footer : s_.header;
    a.left = float(l);
    a.top = float(t);
    a.right = float(r);
    a.bottom = float(b);
    a.box = box;
    a.lineWidth = width;
    a.shade = shade;
    Record(std::make_unique<TMWAreaDim>(footer ? ckFooterDim : ckHeaderDim, float(l), float(t), float(r), float(b), box,
                                        width, shade));
}

void TMWPrintObject::SetHeaderDimensions(double left, double top, double right, double bottom, bool box,
                                         qint16 lineWidth, const QColor& shade) {
    if (Live()) SetArea(false, left, top, right, bottom, box, lineWidth, shade);
}

void TMWPrintObject::SetFooterDimensions(double left, double top, double right, double bottom, bool box,
                                         qint16 lineWidth, const QColor& shade) {
    if (Live()) SetArea(true, left, top, right, bottom, box, lineWidth, shade);
}

void TMWPrintObject::SetAreaLine(bool footer, int line, const QString& text, double y, int alignment,
                                 const TMWFontData& font) {
    // Lines count from 1 to 10, and others are ignored. Text is cut to 240 characters; an empty
    // text makes WriteArea pass over the line.
    if (!Live() || line < 1 || line > 10) return;
    TMWHeaderLine& l = (footer ? s_.footer : s_.header).lines[std::size_t(line - 1)];
    l.text = text.left(240);
    l.y = float(y);
    l.alignment = alignment;
    l.font = font;
    Record(std::make_unique<TMWAreaInf>(footer ? ckFooterInf : ckHeaderInf, line, float(y), l.text, alignment, font));
}

void TMWPrintObject::SetHeaderInformation(int line, const QString& text, double y, int alignment,
                                          const TMWFontData& font) {
    SetAreaLine(false, line, text, y, alignment, font);
}

void TMWPrintObject::SetFooterInformation(int line, const QString& text, double y, int alignment,
                                          const TMWFontData& font) {
    SetAreaLine(true, line, text, y, alignment, font);
}

void TMWPrintObject::SetPageNumberInformation(const QString& text, double y, int alignment, const TMWFontData& font,
                                              bool showTotal) {
    if (!Live()) return;
    s_.pageNumberText = text.left(240);
    // Kept in the caller's measurement and converted by WritePageNumber. An empty text switches
    // the page number off.
    s_.pageNumberY = float(y);
    s_.pageNumberAlignment = alignment;
    s_.pageNumberFont = font;
    ShowTotalPages = showTotal;
    s_.showTotalPages = showTotal;
    Record(std::make_unique<TMWPageNumber>(float(y), s_.pageNumberText, alignment, font, showTotal));
}

void TMWPrintObject::SetZoom(double zoom) {
    // A zoom of zero or less would leave nothing to draw and is divided by in WriteText, so it
    // becomes full size.
    zoom_ = zoom > 0 ? zoom : 1.0;
    RefreshMetrics();
}

// ---- page furniture

void TMWPrintObject::WriteArea(TMWArea& area, bool footer) {
    if (!Live()) return;
    const bool paging = AutomaticPaging;
    // With paging off, a footer line placed by a negative y code cannot start another page while
    // this one is being finished. The field is set directly, so no paging command is recorded.
    if (footer) {
        SaveFont();
        AutomaticPaging = false;
    }
    if (area.box) {
        if (IsShade(area.shade))
            DrawShadedBox(area.lineWidth, area.shade, area.left, area.top, area.right, area.bottom);
        else
            DrawBox(area.lineWidth, area.left, area.top, area.right, area.bottom);
    }
    // The footer has saved its font above, so both ways save once and match the single RestoreFont
    // below.
    if (!footer) SaveFont();
    for (const TMWHeaderLine& line : area.lines) {
        if (line.text.isEmpty()) continue;
        // The font must be set before the width is taken, as GetTextWidth measures with the
        // current font.
        SetFont(line.font);
        const double w = GetTextWidth(line.text);  // in the measurement
        // Alignment 1 centres and 2 sets right. In an area from 1 to 7, a text 2 wide starts at 3
        // or at 5.
        double x = area.left;
        if (line.alignment == 1)
            x = area.left + (area.right - area.left) / 2 - w / 2;
        else if (line.alignment == 2)
            x = area.right - w;
        // A text wider than its area could give a negative x, which WriteText would take for the
        // left margin code.
        WriteAt(line.text, std::max(0.0, x), line.y);
    }
    RestoreFont();
    if (footer) AutomaticPaging = paging;
}

bool TMWPrintObject::FormatPageNumber(const QString& format, int page, int count, QString& out) const {
    // Without the total just one value is passed, so a format with two plain specifiers fails; it
    // needs ShowTotalPages.
    return ShowTotalPages ? FormatPageNumberText(format, {page, count}, out)
                          : FormatPageNumberText(format, {page}, out);
}

void TMWPrintObject::WritePageNumber() {
    if (!Live() || !PrintPageNumbers || s_.pageNumberText.isEmpty() || !pages_) return;
    QString text;
    // The total is not known yet, so the page count so far serves for both numbers: the third page
    // reads "3 of 3". ReplayPageNumber puts in the real ones.
    if (!FormatPageNumber(s_.pageNumberText, pages_->PageCount(), pages_->PageCount(), text)) {
        InfoMessage(QStringLiteral("Error in page number formatting."));
        return;
    }
    SaveFont();
    SetFont(s_.pageNumberFont);
    const bool paging = AutomaticPaging;
    SetAutomaticPaging(false);
    // Marks the next text on the page as the page number, so the marker must be recorded before
    // WriteText. The font is set ahead of the marker and is therefore replayed as an ordinary
    // command.
    Record(std::make_unique<TMWPrintCommand>(ckPageNumberMarker));
    const double y = s_.pageNumberY > -0.01 ? ToInchesY(s_.pageNumberY) : s_.pageNumberY;
    const double w = TextWidthInches(s_.font, text);
    if (s_.pageNumberAlignment == 1)
        WriteText(text, std::max(0.0, s_.marginLeft + (s_.marginRight - s_.marginLeft - w) / 2), y, false, w);
    else if (s_.pageNumberAlignment == 2)
        WriteText(text, std::max(0.0, s_.marginRight - w), y, false, w);
    else
        WriteText(text, s_.marginLeft, y, true);
    SetAutomaticPaging(paging);
    RestoreFont();
}

// ---- output

void TMWPrintObject::RenderPage(TMWCanvas& canvas, int n) {
    // Pages count from 1; without such a page, or after the job was aborted, nothing is drawn.
    TMWPageList* page = pages_ ? pages_->GetPage(n) : nullptr;
    if (!page || !running_) return;
    const bool wasRecording = recording_;
    recording_ = false;
    canvas_ = &canvas;
    const bool paging = AutomaticPaging;
    if (page->startState) {
        // Starting from the page's own copy lets pages be drawn in any order and more than once,
        // without replaying those before them.
        s_ = *page->startState;
        AutomaticPaging = s_.automaticPaging;
    }
    // Comes after the canvas and the state are set: it takes the canvas's device data and holds
    // the restored margins to that device's printable area.
    RefreshMetrics();
    if (AutoPageFeed) TopOfPage();
    // The index goes by reference because ReplayPageNumber moves it past the commands it has dealt
    // with.
    for (int i = 1; i <= page->Count(); ++i) ReplayCommand(*page, i, n);
    AutomaticPaging = paging;
    canvas_ = nullptr;
    recording_ = wasRecording;
}

// Sends one command back through the method that recorded it. The kind picks the cast, so a
// command's kind and its class must agree. Values in inches rely on Measurement being inches, as
// EndJob sets it; shapes in screen dots switch it to pixels for their own call.
void TMWPrintObject::ReplayCommand(TMWPageList& page, int& index, int pageNumber) {
    TMWPrintCommand* c = page.GetCommand(index);
    try {
        switch (c->kind) {
            case ckLine: {
                auto* l = static_cast<TMWLine*>(c);
                DrawLineInches(l->width, l->x1, l->y1, l->x2, l->y2);
                break;
            }
            case ckNextLine: NextLine(); break;
            case ckGraphic: {
                auto* g = static_cast<TMWGraphic*>(c);
                const MeasureType m = Measurement;
                // The -1 codes survive the trip through float exactly, so centring and own size
                // still work here.
                Measurement = mtInches;
                DrawGraphic(g->picture, g->x, g->y, g->w, g->h);
                Measurement = m;
                break;
            }
            case ckPageNumberMarker: ReplayPageNumber(page, index, pageNumber); break;
            case ckDetail: {
                auto* d = static_cast<TMWDetail*>(c);
                SetDetailTopBottom(d->top, d->bottom);
                break;
            }
            case ckFont: SetFont(static_cast<TMWFont*>(c)->font); break;
            case ckFooterDim:
            case ckHeaderDim: {
                auto* a = static_cast<TMWAreaDim*>(c);
                SetArea(c->kind == ckFooterDim, a->left, a->top, a->right, a->bottom, a->box, a->lineWidth, a->shade);
                break;
            }
            case ckFooterInf:
            case ckHeaderInf: {
                auto* a = static_cast<TMWAreaInf*>(c);
                SetAreaLine(c->kind == ckFooterInf, a->line, a->text, a->y, a->alignment, a->font);
                break;
            }
            case ckLineWidth: SetLineWidth(static_cast<TMWLineWidth*>(c)->width); break;
            case ckMargins: {
                auto* m = static_cast<TMWMargins*>(c);
                SetMargins(m->top, m->bottom, m->left, m->right);
                break;
            }
            case ckPageNumber: {
                auto* p = static_cast<TMWPageNumber*>(c);
                SetPageNumberInformation(p->text, p->y, p->alignment, p->font, p->showTotal);
                break;
            }
            case ckTab: SetTab(static_cast<TMWValue*>(c)->value); break;
            case ckTopOfPage: TopOfPage(); break;
            case ckSetY: SetYPosition(static_cast<TMWValue*>(c)->value); break;
            case ckText: {
                auto* t = static_cast<TMWText*>(c);
                const QColor brush = s_.brushColor;
                // The text's background at the time of recording is lent to s_ for this call and
                // then put back.
                s_.brushColor = t->brush;
                WriteText(t->text, t->x, t->y, t->tabbed, t->width);
                s_.brushColor = brush;
                break;
            }
            case ckColumn: {
                auto* col = static_cast<TMWColumn*>(c);
                SetColumn(col->column, col->left, col->width);
                break;
            }
            case ckPagingOn: SetAutomaticPaging(true); break;
            case ckPagingOff: SetAutomaticPaging(false); break;
            case ckSavePosition: SavePosition(); break;
            case ckRestorePosition: RestorePosition(); break;
            case ckFontColor: SetFontColor(static_cast<TMWColor*>(c)->color); break;
            case ckBrushColor: SetBrushColor(static_cast<TMWColor*>(c)->color); break;
            case ckPenColor: SetPenColor(static_cast<TMWColor*>(c)->color); break;
            case ckMoveTo:
            case ckLineTo: {
                auto* p = static_cast<TMWGraphicPoint*>(c);
                const MeasureType m = Measurement;
                // In pixels ShapeX returns whole numbers unchanged, so the recorded dots are not
                // scaled a second time.
                Measurement = mtPixels;
                c->kind == ckMoveTo ? MoveTo(p->x, p->y) : LineTo(p->x, p->y);
                Measurement = m;
                break;
            }
            case ckEllipse:
            case ckFillRect:
            case ckFrameRect: {
                auto* r = static_cast<TMWRect*>(c);
                const MeasureType m = Measurement;
                Measurement = mtPixels;
                ShapeCommand(c->kind, {double(r->x1), double(r->y1), double(r->x2), double(r->y2)});
                Measurement = m;
                break;
            }
            case ckArc:
            case ckPie: {
                auto* p = static_cast<TMWPieArc*>(c);
                const MeasureType m = Measurement;
                Measurement = mtPixels;
                const int* v = p->values;
                ShapeCommand(c->kind, {double(v[0]), double(v[1]), double(v[2]), double(v[3]), double(v[4]),
                                       double(v[5]), double(v[6]), double(v[7])});
                Measurement = m;
                break;
            }
            case ckBrushStyle: SetBrushStyle(static_cast<TMWByte*>(c)->value); break;
            case ckFloodFill: {
                auto* f = static_cast<TMWFloodFill*>(c);
                const MeasureType m = Measurement;
                Measurement = mtPixels;
                FloodFill(f->x, f->y, f->color, f->style);
                Measurement = m;
                break;
            }
            case ckPolyLine:
            case ckPolygon: {
                auto* p = static_cast<TMWPolygon*>(c);
                QVector<double> v;
                v.reserve(p->values.size());
                for (int x : p->values) v.append(x);
                const MeasureType m = Measurement;
                Measurement = mtPixels;
                // PolyCommand wants the last index, so an empty list passes -1 and comes out as no
                // points.
                PolyCommand(c->kind, v, int(v.size()) - 1);
                Measurement = m;
                break;
            }
            case ckMeasure: break;  // the recorded values are inches
            case ckPenStyle: SetPenStyle(static_cast<TMWByte*>(c)->value); break;
            case ckPenMode: SetPenMode(static_cast<TMWByte*>(c)->value); break;
            case ckFontAngle: SetFontAngle(static_cast<TMWFontAngle*>(c)->degrees); break;
            case ckColumnRight: {
                auto* r = static_cast<TMWColRight*>(c);
                WriteColumnRight(r->column, r->text, r->y);
                break;
            }
            case ckWriteRight: {
                auto* r = static_cast<TMWWriteRight*>(c);
                WriteRight(r->text, r->y);
                break;
            }
            default: break;
        }
    } catch (...) {
        // A command that throws costs its own drawing only; the page goes on with the next one.
        if (const char* message = ReplayMessage(c->kind)) InfoMessage(QString::fromLatin1(message));
    }
}

// Replaces the number recorded after the marker with the final one, in the same place and style.
void TMWPrintObject::ReplayPageNumber(TMWPageList& page, int& index, int pageNumber) {
    int textAt = 0;
    for (int i = index + 1; i <= page.Count(); ++i)
        if (page.GetCommand(i)->kind == ckText) {
            textAt = i;
            break;
        }
    if (textAt == 0) return;  // no text follows: no number
    for (int i = index + 1; i < textAt; ++i) {
        const quint8 kind = page.GetCommand(i)->kind;
        // Between the marker and its text, these three kinds are replayed and the others are
        // passed over.
        if (kind == ckTab || kind == ckSetY || kind == ckWriteRight) ReplayCommand(page, i, pageNumber);
    }
    // Moves the caller's loop onto the recorded text, so it is not drawn as well. This holds even
    // when the format fails, and the page then has no number.
    index = textAt;
    auto* t = static_cast<TMWText*>(page.GetCommand(textAt));
    QString text;
    if (!FormatPageNumber(s_.pageNumberText, pageNumber, pages_->PageCount(), text)) {
        InfoMessage(QStringLiteral("Error in page number formatting."));
        return;
    }
    // Placed as recorded: a centred or right-aligned number is placed again for its own width.
    double x = t->x;
    // "3 of 12" is wider than the recorded "3 of 3", so its start is worked out again. With the
    // right margin at 8 and a width of 0.9 it starts at 7.1.
    if (!t->tabbed && s_.pageNumberAlignment != 0) {
        const double w = TextWidthInches(s_.font, text);
        x = s_.pageNumberAlignment == 1 ? s_.marginLeft + (s_.marginRight - s_.marginLeft - w) / 2 : s_.marginRight - w;
        x = std::max(0.0, x);
    }
    const QColor brush = s_.brushColor;
    s_.brushColor = t->brush;
    // No width is passed, since the recorded one belongs to the old text.
    WriteText(text, x, t->y, t->tabbed);
    s_.brushColor = brush;
}

QImage TMWPrintObject::RenderPreviewImage(int n, double zoom) {
    const QSizeF inches = PaperInches();
    // Half size on a 96 dots per inch screen makes a letter page 408 by 528 pixels.
    QImage image(int(std::lround(zoom * screenPpi_ * inches.width())),
                 int(std::lround(zoom * screenPpi_ * inches.height())), QImage::Format_RGB32);
    // Qt gives a null image for an empty size or when memory runs out; it goes back to the caller
    // as it is.
    if (image.isNull()) return image;
    // The zoom goes into the font resolution, while dpiX and dpiY below stay unzoomed because
    // XDots and YDots multiply by zoom_. Putting it in both would scale positions twice.
    const int fontPpi = int(std::trunc(zoom * screenPpi_));
    image.setDotsPerMeterX(int(std::lround(fontPpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(fontPpi / 0.0254)));
    image.fill(Qt::white);
    TMWDeviceInfo info;
    info.dpiX = info.dpiY = screenPpi_;
    info.physical = QSize(int(std::trunc(screenPpi_ * inches.width())), int(std::trunc(screenPpi_ * inches.height())));
    info.fontPixelsPerInch = fontPpi;
    const double saved = zoom_;
    zoom_ = zoom;
    {
        // The inner block ends the painter before the image is returned, as an image should not be
        // handed on while it is painted on.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Passing the image is what enables flood fills and pen modes on this canvas.
        TMWPainterCanvas canvas(painter, info, &image);
        RenderPage(canvas, n);
    }
    zoom_ = saved;
    return image;
}

void TMWPrintObject::UpdateProgressBar(int position) {
    if (progress_) progress_->SetPosition(position);
}

// Prints the recorded range and returns false when a dialog is cancelled or the output cannot be
// written. The pages are kept, so the preview can print again.
bool TMWPrintObject::PrintRecordedPages() {
    if (!pages_ || !printer_ || !running_) return false;
    AutomaticPaging = false;
    const int count = pages_->PageCount();
    if (ShowPrintDialog) {
        int from = 1, to = count;
        if (!RunPrintDialog(*printer_, 1, count, from, to, preview_)) return false;
        pages_->PrintFrom = std::clamp(from, 1, count);
        // The end is held to the start already corrected: from 7 to 3 in a ten-page report prints
        // page 7 alone.
        pages_->PrintTo = std::clamp(to, pages_->PrintFrom, count);
        const QPageLayout layout = printer_->pageLayout();
        Orientation = layout.orientation() == QPageLayout::Portrait ? poPortrait : poLandscape;
        PaperSizes paper;
        // A paper without a Windows number in the table leaves PaperSize as it was.
        if (PaperSizeOfWindowsNumber(layout.pageSize().windowsId(), paper)) PaperSize = paper;
    } else if (IsPdfFilePrinter(*printer_)) {
        QString file = Title.isEmpty() ? QStringLiteral("reporte.pdf") : Title + QStringLiteral(".pdf");
        if (!AskSaveFileName(QStringLiteral("Imprimir en archivo PDF"), QStringLiteral("pdf"), file)) return false;
        printer_->setOutputFileName(file);
    }
    TPdfPrintTarget pdfFile;
    QString failure;
    // Has to come after the output file name is settled and before the painter starts on the
    // printer; Finish follows once the painter has ended.
    if (!pdfFile.Redirect(*printer_, &failure)) {
        ErrorMessage(failure);
        return false;
    }

    // Tells ConfirmAbort to stop this print and not the whole job.
    printing_ = true;
    // A print cancelled earlier from the same preview must not stop this one.
    printAborted_ = false;
    if (ShowProgress) {
        delete progress_.data();
        progress_ = new TPrintBarForm(*this);
        progress_->SetCancelVisible(true);
        progress_->SetMaximum(100);
        // A third of the free space from the active window's corner: in a window 1000 wide, a bar
        // 400 wide sits 200 from its left edge.
        if (QWidget* main = QApplication::activeWindow())
            progress_->move(main->x() + (main->width() - progress_->width()) / 3,
                            main->y() + (main->height() - progress_->height()) / 3);
        progress_->show();
        progress_->SetCaption(QStringLiteral("Imprimiendo reporte..."));
        progress_->SetPosition(0);
    }
    Fire(BeforePrint);
    // The document name has to be set before the painter starts the print job.
    printer_->setDocName(Title);
    QPainter painter;
    if (!painter.begin(printer_.get())) {
        // The flag and the progress window are put right before throwing, as nothing below will
        // run. EndJob catches the exception when it prints without a preview.
        printing_ = false;
        CloseProgress();
        throw std::runtime_error("the printer did not start");
    }
    const TDeviceMetrics m = JobPrinterMetrics(*printer_);
    TMWDeviceInfo info;
    info.dpiX = m.dpiX;
    info.dpiY = m.dpiY;
    info.physical = m.physicalSize;
    info.offset = m.physicalOffset;
    // What is left of the sheet after the left offset and the printable width: 5100 - 100 - 4900 =
    // 100 dots.
    info.rightEdge = m.physicalSize.width() - m.physicalOffset.x() - m.printableSize.width();
    info.bottomEdge = m.physicalSize.height() - m.physicalOffset.y() - m.printableSize.height();
    info.fontPixelsPerInch = m.dpiY;
    info.isPrinter = true;
    TMWPainterCanvas canvas(painter, info);
    // RenderPage overwrites dev_ with the printer's data, so the preview page's is kept to be put
    // back.
    const TMWDeviceInfo previewDevice = dev_;
    const double savedZoom = zoom_;
    // Paper is printed at full size, whatever zoom the preview has.
    zoom_ = 1.0;
    Fire(OnFirstPage);
    double sum = 0;
    const int from = pages_->PrintFrom, to = pages_->PrintTo;
    for (int p = from; p <= to; ++p) {
        // A new sheet before each page but the first, so that an abort after a page
        // leaves no blank sheet behind it.
        if (p != from && AutoPageFeed) {
            printer_->newPage();
            TopOfPage();
        }
        RenderPage(canvas, p);
        // Four pages add 25 each. The sum stays fractional and is rounded just for display, so
        // three pages show 33, 67 and 100.
        sum += 100.0 / (to - from + 1);
        UpdateProgressBar(int(std::nearbyint(sum)));
        // Lets a click on Cancel reach ConfirmAbort, which sets the flag tested next. A print can
        // therefore stop between pages, not within one.
        ProcessPendingMessages();
        if (printAborted_) break;
    }
    Fire(OnLastPage);
    UpdateProgressBar(100);
    s_.fontAngle = 0;
    painter.end();
    // The painter must have ended by now, since ending it is what completes the output.
    const bool written = pdfFile.Finish(&failure);
    // printer_ lives until EndJob and may print again from the preview, so its output name is set
    // to the target's.
    if (pdfFile.Active()) printer_->setOutputFileName(pdfFile.Target());
    if (written) Fire(AfterPrint);
    zoom_ = savedZoom;
    dev_ = previewDevice;  // the preview page is the output again
    // canvas_ is null again, so this works out page size and margins from the preview device just
    // put back.
    RefreshMetrics();
    CloseProgress();
    printing_ = false;
    if (!written) {
        ErrorMessage(failure);
        return false;
    }
    return true;
}

// EndJob frees the pages as soon as this returns, so a presenter has to block until the user is
// done with the preview, as exec does.
void TMWPrintObject::ShowPreview() {
    if (Presenter()) {
        Presenter()(*this);
    } else if (preview_) {
        preview_->exec();
    }
    Fire(AfterCancelPreview);
    Fire(AfterClosePreview);
}

void TMWPrintObject::ConfirmAbort() {
    // Hidden so that the progress window does not cover the question, and shown again below if it
    // still exists.
    if (progress_) progress_->hide();
    if (ConfirmMessage(QStringLiteral("Abort printing?"), true)) {
        if (printing_) {
            printAborted_ = true;  // this print only: the pages stay for the preview
        } else {
            // While recording, this ends the job itself: the writing methods find it no longer
            // live, and EndJob goes straight to the cleanup.
            running_ = false;
            Fire(OnCancel);
        }
    }
    if (progress_) progress_->show();
}

}  // namespace tarvelo
