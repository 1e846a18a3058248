#pragma once
// The printers of this workstation, one list shared by every print engine: the CUPS
// queues in the order CUPS gives them, then the PDF file printer. One of them is the
// current printer (documents print on it unless they name another); the default queue,
// else the first printer, is current when the list is first read and is remembered as
// the start-up printer. Each printer has a sheet (size, unprintable edges, pixels per
// inch) from which its device metrics follow. Main thread only.
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

#include "Platform/Print/PrinterSource.h"

class QPrinter;

namespace tarvelo {

// The unprintable edge of each side of the PDF file printer's sheet, in millimetres: a
// common laser printer's (a sixth of an inch), so a page printed from the file later
// keeps everything the program drew.
inline constexpr double kPdfPrinterMarginMm = 25.4 / 6;

// What a painter sees of a printer, in device pixels.
struct TDeviceMetrics {
    int dpiX = 0;
    int dpiY = 0;
    QSize physicalSize;     // the whole sheet
    QPoint physicalOffset;  // unprintable left and top edges
    QSize printableSize;    // the sheet less the unprintable edges of all four sides

    bool IsValid() const { return dpiX > 0 && dpiY > 0 && !physicalSize.isEmpty(); }
    double WidthInches() const { return dpiX > 0 ? double(physicalSize.width()) / dpiX : 0.0; }
    double HeightInches() const { return dpiY > 0 ? double(physicalSize.height()) / dpiY : 0.0; }
    static TDeviceMetrics FromPage(const TPrinterPage& page);
};

class TPrinters {
public:
    static TPrinters& Instance();

    // The name under which the PDF file printer is listed.
    static QString PdfPrinterName();

    // Where the queues come from (nullptr: CUPS; the caller keeps ownership). Reads the
    // list again and starts over: the default printer is current and the start-up one.
    void SetSource(IPrinterSource* source);
    // Reads the list again; the current printer stays when it is still there, else the
    // default becomes current. The start-up printer is kept.
    void Refresh();

    const QList<TPrinterInfo>& List();
    QStringList Names();
    int Count();
    int IndexOf(const QString& name);  // exact name; -1 when not there
    bool IsInstalled(const QString& name) { return IndexOf(name) >= 0; }

    int CurrentIndex();  // -1 only with no printer at all
    QString CurrentName();
    void SetCurrentIndex(int index);       // ignored outside the list
    bool SetCurrent(const QString& name);  // false (nothing changes) when not installed
    QString StartupName();
    void RestoreStartupPrinter();

    TPrinterPage PageOf(const QString& name);
    TDeviceMetrics MetricsOf(const QString& name);
    TDeviceMetrics CurrentMetrics() { return MetricsOf(CurrentName()); }

    // Points a painter's printer at one of ours: its queue (or PDF output to `pdfFile`),
    // its sheet, full-page coordinates and our pixels per inch, so that what the painter
    // measures is what MetricsOf answers.
    void ConfigureQPrinter(QPrinter& printer, const QString& name, const QString& pdfFile = QString());

private:
    TPrinters();
    void EnsureLoaded();
    void Load(bool keepCurrent);
    IPrinterSource& Source();

    std::unique_ptr<IPrinterSource> cups_;
    IPrinterSource* source_ = nullptr;
    bool loaded_ = false;
    QList<TPrinterInfo> list_;
    int current_ = -1;
    QString startup_;
};

inline TPrinters& Printers() { return TPrinters::Instance(); }

// The screen's logical pixels per inch (96 without a screen); tests set their own.
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int pixelsPerInch);  // 0 goes back to the screen's

}  // namespace tarvelo
