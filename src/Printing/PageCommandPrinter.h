#pragma once
// The page-command printer: a report drawn with explicit coordinates (millimetres,
// inches or screen pixels): texts, lines, boxes, shapes and pictures, with up to ten
// header and ten footer lines and a page number drawn as each page closes. Every call
// is recorded on the current page; EndJob previews the pages (from which they can be
// printed) or prints them at once. Main thread only; one job at a time.
//
//   TMWPrintObject p;
//   p.Measurement = mtMM; p.PaperSize = PAPER_A4; p.Preview = true;
//   if (p.BeginJob()) { p.SetFontName("Tahoma"); p.WriteAt("Hola", 10, 10); p.EndJob(); }
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "Platform/Print/Printers.h"
#include "Printing/PageCommandDocument.h"
#include "Printing/PageCommandJob.h"

class QPrinter;

namespace tarvelo {

enum MeasureType : quint8 { mtInches, mtMM, mtPixels };
enum Percentages : quint8 { P2_Sixty, P3_Seventy, P4_Eighty, P5_Ninety, P6_Full };
enum TPrinterOrientation : quint8 { poPortrait, poLandscape };

enum PaperSizes : quint8 {
    PAPER_LETTER,
    PAPER_LETTERSMALL,
    PAPER_TABLOID,
    PAPER_LEDGER,
    PAPER_LEGAL,
    PAPER_STATEMENT,
    PAPER_EXECUTIVE,
    PAPER_A3,
    PAPER_A4,
    TBA1,
    PAPER_A5,
    PAPER_B4,
    PAPER_B5,
    PAPER_FOLIO,
    PAPER_QUARTO,
    PAPER_10X14,
    PAPER_11X17,
    PAPER_NOTE,
    PAPER_ENV_9,
    PAPER_ENV_10,
    PAPER_ENV_11,
    PAPER_ENV_12,
    PAPER_ENV_14,
    TBA2,
    TBA3,
    TBA4,
    PAPER_ENV_DL,
    PAPER_ENV_C3,
    PAPER_ENV_C4,
    PAPER_ENV_C5,
    PAPER_ENV_C6,
    PAPER_ENV_C65,
    PAPER_ENV_B4,
    PAPER_ENV_B5,
    PAPER_ENV_B6,
    PAPER_ENV_ITALY,
    PAPER_ENV_MONARCH,
    PAPER_ENV_PERSONAL,
    PAPER_CUSTOM,
};

struct TPaperSizeRow {
    const char* name;
    int windowsNumber;  // what the printer is told; 0 for the custom paper
    float width;        // inches, single precision as the table gives them
    float height;
};
inline constexpr int kPaperSizeCount = 39;
extern const std::array<TPaperSizeRow, kPaperSizeCount> kPaperSizeTable;
// The sheet of a paper (PAPER_CUSTOM: width and length in tenths of a millimetre).
QPageSize PaperSizeToPageSize(PaperSizes paper, int customWidth = 0, int customLength = 0);
// The paper whose Windows number is `number`; false when no row has it.
bool PaperSizeOfWindowsNumber(int number, PaperSizes& paper);

// What a drawing surface is in device dots: resolution, the whole sheet, the unprintable
// edges. The preview page has no edges; a printer's origin is its printable corner.
struct TMWDeviceInfo {
    int dpiX = 96;
    int dpiY = 96;
    QSize physical;     // the sheet
    QPoint offset;      // unprintable left and top edges
    int rightEdge = 0;  // unprintable right and bottom edges
    int bottomEdge = 0;
    int fontPixelsPerInch = 96;  // what a font's points become pixels with (zoom included)
    bool isPrinter = false;
};

// Where pages are drawn. The engine hands positions in device dots, already less the
// printing offsets, and fonts sized for the device.
class TMWCanvas {
public:
    virtual ~TMWCanvas() = default;
    virtual TMWDeviceInfo Info() const = 0;
    virtual void Text(QPoint topLeft, const QString& text, const QFont& font, const QColor& color, int angle,
                      bool opaque, const QColor& background) = 0;
    virtual void Line(QPoint from, QPoint to, const QPen& pen) = 0;
    virtual void FillRect(const QRect& rect, const QBrush& brush) = 0;
    virtual void FrameRect(const QRect& rect, const QBrush& brush) = 0;
    virtual void Ellipse(const QRect& rect, const QPen& pen, const QBrush& brush) = 0;
    virtual void ArcOrPie(const QRect& box, QPoint start, QPoint end, const QPen& pen, const QBrush& brush,
                          bool pie) = 0;
    virtual void Poly(const QPolygon& points, const QPen& pen, const QBrush& brush, bool closed) = 0;
    virtual void Image(const QRect& target, const QImage& image) = 0;
    // Only a surface that can read itself back (the preview page) floods and mixes pens.
    virtual void FloodFill(QPoint at, const QColor& color, TMWFillStyle style, const QBrush& brush) = 0;
    virtual void SetPenMode(TMWPenMode mode) = 0;
};

// A canvas on a QPainter: the preview page (a QImage) or a printer.
class TMWPainterCanvas : public TMWCanvas {
public:
    TMWPainterCanvas(QPainter& painter, const TMWDeviceInfo& info, QImage* readable = nullptr)
        : painter_(painter), info_(info), image_(readable) {}
    TMWDeviceInfo Info() const override { return info_; }
    void Text(QPoint topLeft, const QString& text, const QFont& font, const QColor& color, int angle, bool opaque,
              const QColor& background) override;
    void Line(QPoint from, QPoint to, const QPen& pen) override;
    void FillRect(const QRect& rect, const QBrush& brush) override;
    void FrameRect(const QRect& rect, const QBrush& brush) override;
    void Ellipse(const QRect& rect, const QPen& pen, const QBrush& brush) override;
    void ArcOrPie(const QRect& box, QPoint start, QPoint end, const QPen& pen, const QBrush& brush, bool pie) override;
    void Poly(const QPolygon& points, const QPen& pen, const QBrush& brush, bool closed) override;
    void Image(const QRect& target, const QImage& image) override;
    void FloodFill(QPoint at, const QColor& color, TMWFillStyle style, const QBrush& brush) override;
    void SetPenMode(TMWPenMode mode) override;

private:
    QPainter& painter_;
    TMWDeviceInfo info_;
    QImage* image_;
    QFont font_;
    int ascent_ = 0;
};

class TMWPrintObject;
class TPreviewForm;
class TPrintBarForm;

// Shows a finished job's pages (the modal preview by default); tests hand their own.
using TMWPreviewPresenter = std::function<void(TMWPrintObject&)>;
void SetPreviewPresenter(TMWPreviewPresenter presenter);  // empty restores the preview window

class TMWPrintObject : public IPageCommandJob {
public:
    using TNotifyEvent = std::function<void(TMWPrintObject*)>;

    TMWPrintObject();
    ~TMWPrintObject() override;
    TMWPrintObject(const TMWPrintObject&) = delete;
    TMWPrintObject& operator=(const TMWPrintObject&) = delete;

    // ---- published properties
    bool AutomaticPaging = false;
    QString Title;
    bool Preview = false;
    bool ShowProgress = true;
    bool ShowPrintDialog = true;
    TPrinterOrientation Orientation = poPortrait;
    qint16 Copies = 0;
    bool ShowTotalPages = true;
    bool PrintPageNumbers = false;
    quint16 ProgressBarMax = 100;
    bool Transparent = false;
    Percentages StartPercent = P6_Full;
    int StartZoomIndex() const override { return int(StartPercent); }
    PaperSizes PaperSize = PAPER_LETTER;
    bool ShowCancelBtn = false;
    MeasureType Measurement = mtInches;
    QColor ProgressFormColor = QColor(0xFF, 0xFF, 0xE1);  // the tooltip yellow
    QColor ProgressTextColor = Qt::black;
    bool AutoPageFeed = true;
    int CustomPaperWidth = 0;  // tenths of a millimetre, for PAPER_CUSTOM
    int CustomPaperLength = 0;
    QString Version() const { return QStringLiteral("Version 3.3"); }
    void SetVersion(const QString&) {}  // read-only

    TNotifyEvent OnNewPage, AfterNewPage, OnCancel, BeforePrint, AfterPrint, OnLastPage, OnFirstPage, PrintDone,
        AfterClosePreview, AfterCancelPreview;

    // ---- the job
    bool BeginJob();
    void NewPage();
    void EndJob();
    bool Running() const { return running_; }

    // ---- texts
    void WriteAt(const QString& text, double x, double y);
    void WriteCenteredAt(const QString& text, double x, double y);
    void WriteRightAt(const QString& text, double x, double y);
    void WriteCentered(const QString& text, double y);
    void WriteRight(const QString& text, double y);
    void WriteColumnRight(int column, const QString& text, double y);
    void NextLine();
    void TopOfPage();
    void SetYPosition(double y);
    double GetYPosition() const;
    void SavePosition();
    void RestorePosition();
    void SetTab(double x);
    void SetColumn(int column, double left, double width);
    double GetColumnRight(int column) const;
    double GetLineHeight() const;                    // inches
    double GetTextWidth(const QString& text) const;  // dots, inches or millimetres
    // A text's width on paper, measured at 1200 dots per inch.
    static double TextWidthInches(const TMWFontData& font, const QString& text);
    // Texts are measured once per font; this drops what was measured (a benchmark's cold start).
    static void ForgetTextWidths();

    // ---- fonts and colours
    void SetFontName(const QString& name);
    void SetFontSize(int points);
    void SetFontStyle(quint8 style);
    void SetFontColor(const QColor& color);
    void SetFont(const TMWFontData& font);
    const TMWFontData& Font() const { return s_.font; }
    void SaveFont();
    void RestoreFont();
    void SetFontAngle(int degrees);
    void SetPenColor(const QColor& color);
    QColor GetPenColor() const { return s_.penColor; }
    void SetPenStyle(quint8 style);
    void SetPenMode(quint8 mode);
    void SetLineWidth(int width);
    void SetBrushColor(const QColor& color);
    void SetBrushStyle(quint8 style);

    // ---- lines, boxes, shapes, pictures
    void DrawLine(int penWidth, double x1, double y1, double x2, double y2);
    void DrawBox(int lineWidth, double x1, double y1, double x2, double y2);
    void DrawShadedBox(int lineWidth, const QColor& shade, double x1, double y1, double x2, double y2);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Ellipse(double x1, double y1, double x2, double y2);
    void FillRect(double x1, double y1, double x2, double y2);
    void FrameRect(double x1, double y1, double x2, double y2);
    void FloodFill(double x, double y, const QColor& color, quint8 fillStyle);
    void PolyLine(const QVector<double>& values, int lastIndex);
    void Polygon(const QVector<double>& values, int lastIndex);
    void DrawGraphic(const QImage& picture, double x, double y, double width, double height);

    // ---- page layout
    void SetMargins(double top, double bottom, double left, double right);
    double MarginTop() const { return s_.marginTop; }  // inches
    double MarginBottom() const { return s_.marginBottom; }
    double MarginLeft() const { return s_.marginLeft; }
    double MarginRight() const { return s_.marginRight; }
    void SetDetailTopBottom(double top, double bottom);
    void SetAutomaticPaging(bool on);
    void SetMeasurement(MeasureType measure);
    void SetHeaderDimensions(double left, double top, double right, double bottom, bool box, qint16 lineWidth,
                             const QColor& shade);
    void SetFooterDimensions(double left, double top, double right, double bottom, bool box, qint16 lineWidth,
                             const QColor& shade);
    void SetHeaderInformation(int line, const QString& text, double y, int alignment, const TMWFontData& font);
    void SetFooterInformation(int line, const QString& text, double y, int alignment, const TMWFontData& font);
    void SetPageNumberInformation(const QString& text, double y, int alignment, const TMWFontData& font,
                                  bool showTotal);
    void SetZoom(double zoom) override;
    double GetZoom() const override { return zoom_; }

    // ---- output of the recorded pages
    TMWPages* Pages() const { return pages_.get(); }
    int PageCount() const override { return pages_ ? pages_->PageCount() : 0; }
    // Paper of the job in inches (exchanged for landscape).
    QSizeF PaperInches() const;
    // Replays page `n` on `canvas` (the output until the next call).
    void RenderPage(TMWCanvas& canvas, int n);
    // Replays page `n` on a white preview image at `zoom`.
    QImage RenderPreviewImage(int n, double zoom) override;
    // Prints PrintFrom to PrintTo on the job's printer; false when nothing printed.
    bool PrintRecordedPages() override;
    void ShowPreview();
    void ConfirmAbort() override;
    TPreviewForm* PreviewForm() const;
    TPrintBarForm* ProgressForm() const;
    QPrinter* JobPrinter() const { return printer_.get(); }
    // The screen's pixels per inch the preview page and the shape pixels use.
    int ScreenPpi() const { return screenPpi_; }

private:
    bool Live() const { return running_; }
    void Record(std::unique_ptr<TMWPrintCommand> command);
    double ToInchesX(double v) const;
    double ToInchesY(double v) const;
    double FromInches(double inches, bool vertical) const;
    int XDots(double inches) const;
    int YDots(double inches) const;
    int ShapeX(double v) const;
    int ShapeY(double v) const;
    QPoint ShapeOut(int x, int y) const;
    int PenDots(int width) const;
    QPen MakePen(int width) const;
    QBrush MakeBrush() const;
    void RefreshMetrics();
    void ClampMargins();
    double LineHeightDots() const;  // at zoom 1, as a whole number of dots
    double TextWidthDots(const QString& text, const TMWFontData& font) const;
    double TextWidthDots(const QString& text) const { return TextWidthDots(text, s_.font); }
    void WriteText(const QString& text, double xInches, double y, bool tabbed, double knownWidth = -1);
    const QFont& DeviceFont() const;
    void WriteTextAtDots(const QString& text, int startDots, double y, bool tabbed);
    void DrawLineInches(int width, double x1, double y1, double x2, double y2);
    void WriteArea(TMWArea& area, bool footer);
    void WriteHeader() { WriteArea(s_.header, false); }
    void WriteFooter() { WriteArea(s_.footer, true); }
    void WritePageNumber();
    void DoNewPage();
    void DoAfterNewPage();
    void Fire(const TNotifyEvent& event);
    void ReplayCommand(TMWPageList& page, int& index, int pageNumber);
    void ReplayPageNumber(TMWPageList& page, int& index, int pageNumber);
    void SetArea(bool footer, double l, double t, double r, double b, bool box, qint16 width, const QColor& shade);
    void SetAreaLine(bool footer, int line, const QString& text, double y, int alignment, const TMWFontData& font);
    void ShapeCommand(quint8 kind, std::initializer_list<double> xy);
    void PolyCommand(quint8 kind, const QVector<double>& values, int lastIndex);
    void CloseProgress();
    void UpdateProgressBar(int position);
    bool FormatPageNumber(const QString& format, int page, int count, QString& out) const;

    TMWPageState s_;
    std::unique_ptr<TMWPages> pages_;
    bool running_ = false;
    bool started_ = false;
    bool recording_ = false;
    bool printing_ = false;
    double zoom_ = 1.0;
    int screenPpi_ = 96;
    QSizeF paper_;  // inches, portrait
    TMWCanvas* canvas_ = nullptr;
    TMWDeviceInfo dev_;
    double pageWidthIn_ = 0, pageHeightIn_ = 0;  // the output's sheet
    int printerPrintableWidth_ = 0;              // of the job's printer, its own dots
    int printerPageWidth_ = 0;
    std::array<TMWFontData, 10> fontStack_;
    int fontCount_ = 0;
    std::array<double, 10> positionStack_{};
    int positionCount_ = 0;
    double lastHorizontalEnd_ = 0;
    std::unique_ptr<QPrinter> printer_;
    QPointer<TPreviewForm> preview_;
    QPointer<TPrintBarForm> progress_;
    bool printAborted_ = false;
    mutable QFont deviceFont_;
    mutable TMWFontData deviceFontKey_;
    mutable int deviceFontPpi_ = -1;
};

// Formats a page-number text: %d, %u, %x with an optional index ("%1:d"), '-', width
// and precision, and %%. False when the format asks for anything else or for an
// argument that is not there.
bool FormatPageNumberText(const QString& format, std::initializer_list<int> args, QString& out);

}  // namespace tarvelo
