#pragma once
// The recorded document of the page-command printer: pages of commands, one command per
// drawing call, replayed when the pages are previewed or printed. Positions are inches
// (single precision) unless a command says shape pixels. Each page keeps the settings it
// starts from.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QVector>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace tarvelo {

enum TMWCommandKind : quint8 {
    ckLine = 0,
    ckNextLine = 1,
    ckGraphic = 3,
    ckPageNumberMarker = 4,
    ckDetail = 5,
    ckFont = 6,
    ckFooterDim = 7,
    ckFooterInf = 8,
    ckHeaderDim = 10,
    ckHeaderInf = 11,
    ckLineWidth = 12,
    ckMargins = 13,
    ckPageNumber = 15,
    ckTab = 16,
    ckTopOfPage = 17,
    ckSetY = 18,
    ckText = 19,
    ckColumn = 20,
    ckPagingOn = 25,
    ckPagingOff = 26,
    ckSavePosition = 27,
    ckRestorePosition = 28,
    ckFontColor = 29,
    ckBrushColor = 30,
    ckPenColor = 31,
    ckMoveTo = 32,
    ckLineTo = 33,
    ckEllipse = 34,
    ckBrushStyle = 35,
    ckFloodFill = 36,
    ckFillRect = 37,
    ckFrameRect = 38,
    ckArc = 39,
    ckPie = 40,
    ckPolyLine = 41,
    ckPolygon = 42,
    ckMeasure = 43,
    ckPenStyle = 44,
    ckPenMode = 45,
    ckFontAngle = 46,
    ckColumnRight = 47,
    ckWriteRight = 48,
};

enum TMWFontStyle : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as the engine keeps it: name, size in points, style bits and colour.
struct TMWFontData {
    QString name = QStringLiteral("Arial");
    int size = 10;
    quint8 style = 0;  // TMWFontStyle bits
    QColor color = Qt::black;

    bool operator==(const TMWFontData&) const = default;
    // The font with its size in pixels of a device of `pixelsPerInch`.
    QFont ToQFont(double pixelsPerInch) const;
};

class TMWPrintCommand {
public:
    explicit TMWPrintCommand(quint8 kind) : kind(kind) {}
    virtual ~TMWPrintCommand() = default;
    const quint8 kind;
};

struct TMWLine : TMWPrintCommand {
    TMWLine(float x1, float y1, float x2, float y2, qint16 width)
        : TMWPrintCommand(ckLine), x1(x1), y1(y1), x2(x2), y2(y2), width(width) {}
    float x1, y1, x2, y2;
    qint16 width;
};

struct TMWGraphic : TMWPrintCommand {
    TMWGraphic(float x, float y, float w, float h, const QImage& picture)
        : TMWPrintCommand(ckGraphic), x(x), y(y), w(w), h(h), picture(picture) {}
    float x, y, w, h;
    QImage picture;  // a copy of the caller's picture
};

struct TMWDetail : TMWPrintCommand {
    TMWDetail(float top, float bottom) : TMWPrintCommand(ckDetail), top(top), bottom(bottom) {}
    float top, bottom;
};

struct TMWFont : TMWPrintCommand {
    explicit TMWFont(const TMWFontData& font) : TMWPrintCommand(ckFont), font(font) {}
    TMWFontData font;
};

// Kinds 7 (footer) and 10 (header).
struct TMWAreaDim : TMWPrintCommand {
    TMWAreaDim(quint8 kind, float l, float t, float r, float b, bool box, qint16 lineWidth, QColor shade)
        : TMWPrintCommand(kind), left(l), top(t), right(r), bottom(b), box(box), lineWidth(lineWidth), shade(shade) {}
    float left, top, right, bottom;  // as given, in the measurement of the call
    bool box;
    qint16 lineWidth;
    QColor shade;
};

// Kinds 8 (footer) and 11 (header).
struct TMWAreaInf : TMWPrintCommand {
    TMWAreaInf(quint8 kind, int line, float y, const QString& text, int alignment, const TMWFontData& font)
        : TMWPrintCommand(kind), line(line), y(y), text(text), alignment(alignment), font(font) {}
    int line;
    float y;
    QString text;
    int alignment;
    TMWFontData font;
};

struct TMWLineWidth : TMWPrintCommand {
    explicit TMWLineWidth(qint16 width) : TMWPrintCommand(ckLineWidth), width(width) {}
    qint16 width;
};

struct TMWMargins : TMWPrintCommand {
    TMWMargins(float t, float b, float l, float r) : TMWPrintCommand(ckMargins), top(t), bottom(b), left(l), right(r) {}
    float top, bottom, left, right;
};

struct TMWPageNumber : TMWPrintCommand {
    TMWPageNumber(float y, const QString& text, int alignment, const TMWFontData& font, bool showTotal)
        : TMWPrintCommand(ckPageNumber), y(y), text(text), alignment(alignment), font(font), showTotal(showTotal) {}
    float y;
    QString text;
    int alignment;
    TMWFontData font;
    bool showTotal;
};

// Kinds 16 (tab) and 18 (vertical position).
struct TMWValue : TMWPrintCommand {
    TMWValue(quint8 kind, float value) : TMWPrintCommand(kind), value(value) {}
    float value;
};

struct TMWText : TMWPrintCommand {
    TMWText(float x, float y, const QString& text, QColor brush)
        : TMWPrintCommand(ckText), x(x), y(y), text(text), brush(brush) {}
    float x, y;  // x as passed (inches, or its marker); y the resolved line
    QString text;
    QColor brush;
    // False for the centred and right-aligned writes, whose X already is where the text
    // starts on paper: the tab in force when the page is replayed must not move them.
    bool tabbed = true;
    double width = -1;  // inches on paper, as measured when recorded
};

struct TMWColumn : TMWPrintCommand {
    TMWColumn(int column, float left, float width)
        : TMWPrintCommand(ckColumn), column(column), left(left), width(width) {}
    int column;
    float left, width;
};

// Kinds 29, 30 and 31: font, brush and pen colours.
struct TMWColor : TMWPrintCommand {
    TMWColor(quint8 kind, QColor color) : TMWPrintCommand(kind), color(color) {}
    QColor color;
};

// Kinds 32 and 33.
struct TMWGraphicPoint : TMWPrintCommand {
    TMWGraphicPoint(quint8 kind, int x, int y) : TMWPrintCommand(kind), x(x), y(y) {}
    int x, y;
};

// Kinds 34, 37 and 38.
struct TMWRect : TMWPrintCommand {
    TMWRect(quint8 kind, int x1, int y1, int x2, int y2) : TMWPrintCommand(kind), x1(x1), y1(y1), x2(x2), y2(y2) {}
    int x1, y1, x2, y2;
};

// Kinds 35, 44 and 45 (brush style, pen style, pen mode) and 43 (measurement).
struct TMWByte : TMWPrintCommand {
    TMWByte(quint8 kind, quint8 value) : TMWPrintCommand(kind), value(value) {}
    quint8 value;
};

struct TMWFloodFill : TMWPrintCommand {
    TMWFloodFill(int x, int y, QColor color, quint8 style)
        : TMWPrintCommand(ckFloodFill), x(x), y(y), color(color), style(style) {}
    int x, y;
    QColor color;
    quint8 style;
};

// Kinds 39 (arc) and 40 (pie).
struct TMWPieArc : TMWPrintCommand {
    TMWPieArc(quint8 kind, const int (&v)[8]) : TMWPrintCommand(kind) { std::copy(v, v + 8, values); }
    int values[8];
};

// Kinds 41 (poly line) and 42 (polygon); every point is kept.
struct TMWPolygon : TMWPrintCommand {
    TMWPolygon(quint8 kind, QVector<int> values) : TMWPrintCommand(kind), values(std::move(values)) {}
    QVector<int> values;
};

struct TMWFontAngle : TMWPrintCommand {
    explicit TMWFontAngle(int degrees) : TMWPrintCommand(ckFontAngle), degrees(degrees) {}
    int degrees;
};

struct TMWColRight : TMWPrintCommand {
    TMWColRight(float y, const QString& text, int column)
        : TMWPrintCommand(ckColumnRight), y(y), text(text), column(column) {}
    float y;
    QString text;
    int column;
};

struct TMWWriteRight : TMWPrintCommand {
    TMWWriteRight(float y, const QString& text) : TMWPrintCommand(ckWriteRight), y(y), text(text) {}
    float y;
    QString text;
};

// Brush styles, pen styles and pen modes as the canvas knows them.
enum TMWBrushStyle : quint8 {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum TMWPenStyle : quint8 { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TMWPenMode : quint8 { pmCopy, pmNot, pmXor, pmMerge, pmMask, pmNotCopy };
enum TMWFillStyle : quint8 { fsBorder, fsSurface };

// The settings a page starts from; each recorded page keeps its own copy so that any
// page replays alike whatever was shown or printed before it.
struct TMWHeaderLine {
    QString text;
    float y = 0;
    int alignment = 0;
    TMWFontData font;
};
struct TMWArea {
    float left = 0, top = 0, right = 0, bottom = 0;  // as given
    bool box = false;
    qint16 lineWidth = 0;
    QColor shade = Qt::black;
    std::array<TMWHeaderLine, 10> lines;
};
struct TMWPageState {
    TMWFontData font;
    QColor brushColor = Qt::white;
    quint8 brushStyle = bsSolid;
    QColor penColor = Qt::black;
    quint8 penStyle = psSolid;
    quint8 penMode = pmCopy;
    int penWidth = 1;  // printer dots
    int fontAngle = 0;
    double tab = 0;
    double marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
    double detailTop = 0, detailBottom = 0;
    std::array<std::pair<double, double>, 20> columns{};
    TMWArea header, footer;
    QString pageNumberText;
    float pageNumberY = 0;
    int pageNumberAlignment = 0;
    TMWFontData pageNumberFont;
    bool showTotalPages = true;
    double currentY = 0, currentX = 0;
    bool automaticPaging = false;
    QPoint penPosition;
};

// The commands of one page in recording order, and the engine's state at its start.
class TMWPageList {
public:
    TMWPageList();
    ~TMWPageList();
    void Add(std::unique_ptr<TMWPrintCommand> command) { commands_.push_back(std::move(command)); }
    // 1-based; nullptr beyond the last.
    TMWPrintCommand* GetCommand(int n) const;
    int Count() const { return int(commands_.size()); }
    QList<int> Kinds() const;

    std::unique_ptr<TMWPageState> startState;

private:
    std::vector<std::unique_ptr<TMWPrintCommand>> commands_;
};

class TMWPages {
public:
    TMWPageList& AddPage();
    // Appends to the last page; nothing without a page.
    void AddCommand(std::unique_ptr<TMWPrintCommand> command);
    TMWPageList* GetPage(int n) const;  // 1-based; nullptr beyond the last
    int PageCount() const { return int(pages_.size()); }
    int PrintFrom = 1;
    int PrintTo = 1;

private:
    std::vector<std::unique_ptr<TMWPageList>> pages_;
};

}  // namespace tarvelo
