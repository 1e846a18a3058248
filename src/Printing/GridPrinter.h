#pragma once
// The character-grid print job through which vouchers print: a document of pages, each
// holding text writes on a grid of character columns and rows, and horizontal and
// vertical lines (boxes are four lines). It prints in fast mode (plain text with the
// escape codes of a dot-matrix printer model, as a raw job) or in Windows mode (each
// page drawn and scaled to the printer), optionally after a preview.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Print/CodePages.h"
#include "Printing/GridPage.h"
#include "Printing/PrinterModels.h"
#include "Printing/PrinterTable.h"

namespace tarvelo {

// Font letters of stored layouts: N Negrita, I Italica, S Subrayado, C Comprimido,
// D DobleAncho; any other character is ignored.
TFuente FontLettersToFuente(const QString& letters);
QString FuenteToFontLetters(TFuente font);  // in the order C, D, N, I, S

enum TPrinterMode { pmFast, pmWindows };
enum TQmPrinterPreview { ppGrid, ppYes, ppNo };
enum TQmPrinterSpooler { psInternal, psSystem };
enum TInitialZoom { zReal, zWidth, zHeight, zPercent };

// A failure of printing that reaches the caller of Execute; the text is the operator's.
class TQmPrinterError : public std::runtime_error {
public:
    explicit TQmPrinterError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

class TQmPrinter;
class TQmPrintGrid;  // the grid view's fill interface, built with the preview
class TPrintSpooler;
struct TPrintJob;

using TGridEvent = std::function<void(QObject* sender)>;
using TFillGridEvent = std::function<void(TQmPrintGrid& grid)>;

// What Execute and PrintDocument reach beyond fast mode: the preview windows and the
// Windows-mode printing (defined with them, in the preview and the page drawing), which
// tests may replace.
class IQmPrintPreview {
public:
    virtual ~IQmPrintPreview() = default;
    // The page preview: 1 when it closed with OK (after printing), else 2.
    virtual int ShowPreview(TQmPrinter& printer) = 0;
    // The grid view filled by OnFillGrid: 1 when it closed with OK, else 2.
    virtual int ShowGrid(TQmPrinter& printer, const TGridEvent& onGridDblClick) = 0;
};

class IQmWindowsPrinting {
public:
    virtual ~IQmWindowsPrinting() = default;
    // Every page, Copies times or once with the driver's copies: 1 when at least one copy
    // was completed, else 0 (the failure already shown).
    virtual int PrintDocument(TQmPrinter& printer) = 0;
    // Page Number (from 1), one document per copy: false when printing failed.
    virtual bool PrintPage(TQmPrinter& printer, int number) = 0;
};

IQmPrintPreview& QmPrintPreview();
void SetQmPrintPreview(IQmPrintPreview* preview);  // nullptr restores the preview windows
IQmWindowsPrinting& QmWindowsPrinting();
void SetQmWindowsPrinting(IQmWindowsPrinting* printing);

class TQmPrinter : public QObject {
    Q_OBJECT
public:
    // With a window as owner, closing it asks first while jobs are still printing.
    explicit TQmPrinter(QObject* owner = nullptr);
    ~TQmPrinter() override;

    // ---- the document
    void NewDocument();
    int NewPage();  // index of the new page, from 0
    void Write(quint8 Col, quint8 Row, const QString& Text, TFuente Font);
    void WriteDefaultFont(quint8 Col, quint8 Row, const QString& Text);
    // The row after the last one written (256 when the grid's last row was filled).
    int WriteLines(quint8 Col, quint8 Row, quint8 RightCol, quint8 MaxRow, const QStringList& Lines, bool WordWrap,
                   bool PageBreak, TFuente Font);
    void HorizontalLine(quint8 ColFrom, quint8 ColTo, quint8 Row, quint8 Double);
    void VerticalLine(quint8 Col, quint8 RowFrom, quint8 RowTo, quint8 Double);
    void Box(quint8 Col1, quint8 Row1, quint8 Col2, quint8 Row2, quint8 Double);
    void Clear();

    int Paginas() const { return int(pages_.size()); }
    const std::vector<TPrintPage>& Pages() const { return pages_; }
    int CurrentPage() const { return current_; }

    // ---- printing
    // When a printer of that name is installed it becomes the current printer; the name
    // is remembered in every case as the one to print on.
    void SelectPrinter(const QString& Name);
    const QString& PrinterName() const { return printerName_; }
    // Shows, previews or prints by Preview: 1 printed or confirmed, 2 cancelled, 0 failed.
    // A fast-mode spooler failure raises TQmPrinterError.
    int Execute(const TGridEvent& OnGridDblClick = {});
    int PrintDocument();         // fast mode: 1 once the job was written or queued
    bool PrintPage(int Number);  // from 1
    int ShowPreview() { return QmPrintPreview().ShowPreview(*this); }
    int ShowGrid(const TGridEvent& onGridDblClick) { return QmPrintPreview().ShowGrid(*this, onGridDblClick); }
    // Reads the current printer's sheet: page size in inches, printing size and
    // LinesPerPage; false (nothing changed) when there is no printer.
    bool ReadPrinterPage();

    // ---- fast mode
    TModelo FastPrinter() const { return fastPrinter_; }
    void SetFastPrinter(TModelo model);  // loads the model's escapes; Custom keeps them
    QString ModelName() const { return tarvelo::ModelName(fastPrinter_); }
    void SetModelByName(const QString& Name);
    const TEscapes& Escapes() const { return escapes_; }
    void SetEscapes(const TEscapes& escapes) { escapes_ = escapes; }
    TOemCodePage OemCodePage() const { return oemPage_; }
    void SetOemCodePage(TOemCodePage page) { oemPage_ = page; }

    // ---- the printer table
    void LoadPrinters();
    void ClearPrinterTable() { printerTable_.clear(); }
    int PrinterCount() const { return int(printerTable_.size()); }
    const TQmPrn* GetPrinterRecord(int Index) const;
    void UsePrinter(int Index);
    void EditPrinter(int Index);
    int PrinterInUse() const { return printerInUse_; }
    QList<TQmPrn>& PrinterTable() { return printerTable_; }

    // ---- properties
    TPrinterMode Mode() const { return mode_; }
    void SetMode(TPrinterMode mode) { mode_ = mode; }
    TQmPrinterPreview Preview() const { return preview_; }
    void SetPreview(TQmPrinterPreview preview) { preview_ = preview; }
    const QString& Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    int Copies() const { return copies_; }
    void SetCopies(int copies) { copies_ = copies; }
    bool UsePrinterCopies() const { return usePrinterCopies_; }
    void SetUsePrinterCopies(bool value) { usePrinterCopies_ = value; }
    TFuente FastFont() const { return fastFont_; }
    void SetFastFont(TFuente font) { fastFont_ = font; }
    const QString& FastPort() const { return fastPort_; }
    void SetFastPort(const QString& port) { fastPort_ = port; }
    TPageSize PageSize() const { return pageSize_; }
    void SetPageSize(TPageSize size) { pageSize_ = size; }
    quint8 PageLength() const { return pageLength_; }
    void SetPageLength(quint8 length) { pageLength_ = length; }
    quint8 PageContinuousJump() const { return pageContinuousJump_; }
    void SetPageContinuousJump(quint8 lines) { pageContinuousJump_ = lines; }
    TQmPrinterSpooler Spooler() const { return spooler_; }
    void SetSpooler(TQmPrinterSpooler spooler) { spooler_ = spooler; }
    bool Transliterate() const { return transliterate_; }
    void SetTransliterate(bool value) { transliterate_ = value; }
    const QString& WinFont() const { return winFont_; }
    void SetWinFont(const QString& font) { winFont_ = font; }
    int WinMarginTop() const { return winMarginTop_; }
    void SetWinMarginTop(int units) { winMarginTop_ = units; }
    int WinMarginBottom() const { return winMarginBottom_; }
    void SetWinMarginBottom(int units) { winMarginBottom_ = units; }
    TInitialZoom Zoom() const { return zoom_; }
    void SetZoom(TInitialZoom zoom) { zoom_ = zoom; }
    int ZoomPercent() const { return zoomPercent_; }
    void SetZoomPercent(int percent) { zoomPercent_ = percent, zoom_ = zPercent; }
    TQmSaveMode PrintersSaveMode() const { return printersSaveMode_; }
    void SetPrintersSaveMode(TQmSaveMode mode) { printersSaveMode_ = mode; }
    const QString& PrintersSaveTo() const { return printersSaveTo_; }
    void SetPrintersSaveTo(const QString& to) { printersSaveTo_ = to; }
    TQmSaveMode GridColWidthsSaveMode() const { return gridSaveMode_; }
    void SetGridColWidthsSaveMode(TQmSaveMode mode) { gridSaveMode_ = mode; }
    const QString& GridColWidthsSaveTo() const { return gridSaveTo_; }
    void SetGridColWidthsSaveTo(const QString& to) { gridSaveTo_ = to; }
    quint8 LinesPerPage() const { return linesPerPage_; }
    void SetLinesPerPage(quint8 lines) { linesPerPage_ = lines; }
    // The current printer's sheet in inches (the preview keeps its taller page to itself).
    double PageWidthInches() const { return pageWidthInches_; }
    double PageHeightInches() const { return pageHeightInches_; }
    void SetPageInches(double width, double height) { pageWidthInches_ = width, pageHeightInches_ = height; }
    int PrintingWidth() const { return printingWidth_; }
    int PrintingHeight() const { return printingHeight_; }

    // Handlers a caller may set; this system sets none.
    TFillGridEvent OnFillGrid;
    TGridEvent OnExcel;
    std::function<void()> OnRebuild;

    // ---- internal spooler
    bool SpoolerRunning() const;
    TPrintSpooler* InternalSpooler() { return spoolerThread_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A job of every page, or of page `onlyPage`; `ownPages` copies them for a job that
    // outlives this call.
    std::unique_ptr<TPrintJob> BuildJob(int onlyPage, bool ownPages) const;
    void SpoolJob(std::unique_ptr<TPrintJob> job);
    void QueueJob(std::unique_ptr<TPrintJob> job);
    void AddWrite(quint8 col, quint8 row, const QByteArray& text, TFuente font);
    TPrintPage* Current();

    std::vector<TPrintPage> pages_;
    int current_ = 0;

    TPrinterMode mode_ = pmFast;
    TQmPrinterPreview preview_ = ppGrid;
    QString title_;
    int copies_ = 1;
    bool usePrinterCopies_ = false;
    TModelo fastPrinter_ = Epson_FX;
    TEscapes escapes_;
    TOemCodePage oemPage_ = TOemCodePage::Cp850;
    TFuente fastFont_;
    QString fastPort_ = QStringLiteral("LPT1");
    TPageSize pageSize_ = pzLegal;
    quint8 pageLength_ = 0;
    quint8 pageContinuousJump_ = 5;
    TQmPrinterSpooler spooler_ = psSystem;
    bool transliterate_ = true;
    QString winFont_ = QStringLiteral("Courier New");
    int winMarginTop_ = 0;
    int winMarginBottom_ = 0;
    TInitialZoom zoom_ = zWidth;
    int zoomPercent_ = 0;
    TQmSaveMode printersSaveMode_ = smRegistry;
    QString printersSaveTo_ = QStringLiteral("SOFTWARE\\Quillmar\\MyApp\\Printers");
    TQmSaveMode gridSaveMode_ = smRegistry;
    QString gridSaveTo_ = QStringLiteral("SOFTWARE\\Quillmar\\MyApp\\Grids\\");

    quint8 linesPerPage_ = 0;
    double pageWidthInches_ = 0;
    double pageHeightInches_ = 0;
    int printingWidth_ = 0;
    int printingHeight_ = 0;
    QString printerName_;

    QList<TQmPrn> printerTable_;
    int printerInUse_ = 0;

    QPointer<QObject> ownerWindow_;
    std::unique_ptr<TPrintSpooler> spoolerThread_;
};

}  // namespace tarvelo
