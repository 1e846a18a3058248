/*
 * Keeps the workstation's printer list and turns a printer's sheet into device pixels. The
 * accessors load the list on first use; Load rebuilds it from the source in force, appends the PDF
 * file printer and picks the current index. Printers are looked up by name through IndexOf, and
 * both MetricsOf and ConfigureQPrinter take their sheet from PageOf, which keeps measuring and
 * painting in step. SetSource forgets the start-up printer, whereas Refresh keeps it.
 */
#include "Platform/Print/Printers.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <cmath>

#include "Platform/Print/CupsPrinters.h"

namespace tarvelo {

namespace {

// Rounds to the nearest pixel: a margin of 25.4 / 6 mm at 600 dpi gives exactly 100.
int ToPixels(double millimetres, int dpi) { return int(std::lround(millimetres * dpi / 25.4)); }

// Overrides the screen's own value while above 0.
int g_screenPixelsPerInch = 0;

}  // namespace

TDeviceMetrics TDeviceMetrics::FromPage(const TPrinterPage& page) {
    TDeviceMetrics m;
    const int dpi = page.dpi > 0 ? page.dpi : kDefaultPrinterDpi;
    const QPageSize size = page.size.isValid() ? page.size : QPageSize(QPageSize::Legal);
    m.dpiX = m.dpiY = dpi;
    // The same rounding a painter's printer applies to the sheet.
    m.physicalSize = size.sizePixels(dpi);
    const int left = ToPixels(page.margins.left(), dpi);
    const int top = ToPixels(page.margins.top(), dpi);
    const int right = ToPixels(page.margins.right(), dpi);
    const int bottom = ToPixels(page.margins.bottom(), dpi);
    m.physicalOffset = QPoint(left, top);
    // Clamped at 0 so that margins wider than the sheet give an empty area, not a negative size.
    // Legal at 600 dpi is 5100 by 8400 pixels; with 100 pixels off each side, 4900 by 8200 remain.
    m.printableSize =
        QSize(std::max(0, m.physicalSize.width() - left - right), std::max(0, m.physicalSize.height() - top - bottom));
    return m;
}

TPrinters::TPrinters() = default;

TPrinters& TPrinters::Instance() {
    static TPrinters instance;
    return instance;
}

QString TPrinters::PdfPrinterName() { return QStringLiteral("Archivo PDF"); }

IPrinterSource& TPrinters::Source() {
    // An installed source wins; the CUPS one is built only when first asked for and then kept.
    if (source_) return *source_;
    if (!cups_) cups_ = std::make_unique<TCupsPrinterSource>();
    return *cups_;
}

void TPrinters::SetSource(IPrinterSource* source) {
    source_ = source;
    // Load fills startup_ only when it is empty, so without this the old source's printer would
    // stay the start-up one.
    startup_.clear();
    Load(false);
}

void TPrinters::Refresh() { Load(true); }

void TPrinters::EnsureLoaded() {
    if (!loaded_) Load(false);
}

void TPrinters::Load(bool keepCurrent) {
    // Remembered by name, taken before list_ is replaced: the same index may mean another queue in
    // the new list.
    const QString previous = keepCurrent && current_ >= 0 && current_ < list_.size() ? list_[current_].name : QString();
    list_ = Source().Queues();
    list_.append(TPrinterInfo{PdfPrinterName(), false, true});
    loaded_ = true;
    current_ = previous.isEmpty() ? -1 : IndexOf(previous);
    if (current_ < 0) {
        // Index 0 exists even without queues, since the PDF file printer was just appended. It
        // stays current when no entry is flagged as default.
        current_ = 0;
        for (int i = 0; i < list_.size(); ++i)
            if (list_[i].isDefault) {
                current_ = i;
                break;
            }
    }
    if (startup_.isEmpty()) startup_ = list_[current_].name;
}

const QList<TPrinterInfo>& TPrinters::List() {
    EnsureLoaded();
    return list_;
}

QStringList TPrinters::Names() {
    QStringList names;
    for (const TPrinterInfo& p : List()) names.append(p.name);
    return names;
}

int TPrinters::Count() { return List().size(); }

int TPrinters::IndexOf(const QString& name) {
    const auto& list = List();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].name == name) return i;
    return -1;
}

int TPrinters::CurrentIndex() {
    EnsureLoaded();
    return current_;
}

QString TPrinters::CurrentName() {
    EnsureLoaded();
    return current_ >= 0 && current_ < list_.size() ? list_[current_].name : QString();
}

void TPrinters::SetCurrentIndex(int index) {
    EnsureLoaded();
    if (index >= 0 && index < list_.size()) current_ = index;
}

bool TPrinters::SetCurrent(const QString& name) {
    const int index = IndexOf(name);
    if (index < 0) return false;
    current_ = index;
    return true;
}

QString TPrinters::StartupName() {
    EnsureLoaded();
    return startup_;
}

// When the start-up printer has left the list since, SetCurrent refuses it and the current printer
// stays.
void TPrinters::RestoreStartupPrinter() { SetCurrent(StartupName()); }

TPrinterPage TPrinters::PageOf(const QString& name) {
    const int index = IndexOf(name);
    if (index < 0) return TPrinterPage{};
    if (list_[index].isPdfFile)
        return TPrinterPage{
            QPageSize(QPageSize::A4),
            QMarginsF(kPdfPrinterMarginMm, kPdfPrinterMarginMm, kPdfPrinterMarginMm, kPdfPrinterMarginMm),
            kDefaultPrinterDpi};
    return Source().PageOf(name);
}

TDeviceMetrics TPrinters::MetricsOf(const QString& name) {
    // Checked here because FromPage would turn the empty page of an unknown name into a Legal
    // sheet at 600 dpi. The metrics returned instead fail IsValid.
    if (IndexOf(name) < 0) return TDeviceMetrics{};
    return TDeviceMetrics::FromPage(PageOf(name));
}

void TPrinters::ConfigureQPrinter(QPrinter& printer, const QString& name, const QString& pdfFile) {
    const int index = IndexOf(name);
    const TPrinterPage page = PageOf(name);
    if (index >= 0 && list_[index].isPdfFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
    } else {
        // An unknown name comes here too and is handed to Qt as it is, with a Legal sheet at 600
        // dpi and no margins.
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
    }
    printer.setResolution(page.dpi > 0 ? page.dpi : kDefaultPrinterDpi);
    // Puts the painter's origin at the corner of the sheet instead of the printable area, to agree
    // with physicalOffset.
    printer.setFullPage(true);
    printer.setPageSize(page.size.isValid() ? page.size : QPageSize(QPageSize::Legal));
    printer.setPageMargins(page.margins, QPageLayout::Millimeter);
}

int ScreenPixelsPerInch() {
    if (g_screenPixelsPerInch > 0) return g_screenPixelsPerInch;
    // The cast gives null without an application and in a program with only a QCoreApplication;
    // both end at 96.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return int(std::lround(screen->logicalDotsPerInch()));
    return 96;
}

// A negative value counts as 0 and so also goes back to the screen's.
void SetScreenPixelsPerInch(int pixelsPerInch) { g_screenPixelsPerInch = std::max(0, pixelsPerInch); }

}  // namespace tarvelo
