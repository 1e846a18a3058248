#pragma once
// The work-area window that shows a prepared report ("Impresión"): print it, choose the
// printer, the paper and the orientation, zoom, search its texts and export it to PDF.
// It does not own the report: whoever opens it attaches a report it keeps alive for the
// window's life and sets the events.
#include <QString>
#include <functional>

#include "Framework/Ui/FormBase.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QToolBar;

namespace tarvelo {

class TExportFR;
class TReport;
class TReportPreview;

// What the export dialog answers: the file chosen and whether to open it afterwards.
struct TReportExportChoice {
    QString fileName;
    bool view = false;
};
// The export dialog (PDF only); tests answer it. An empty function restores the dialog.
void SetReportExportDialog(std::function<bool(TReportExportChoice&)> dialog);
bool RunReportExportDialog(TReportExportChoice& choice, QWidget* parent);
// The search dialog's text; tests answer it.
void SetReportFindDialog(std::function<bool(QString&)> dialog);

class TfrmPrintPreview : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmPrintPreview(QWidget* parent = nullptr);
    ~TfrmPrintPreview() override;

    // Attaches the report and shows it; the lists take its first page's paper and
    // orientation (a paper other than A4, Letter or Legal leaves the list alone).
    void SetReport(TReport* report);
    TReport* Report() const { return report_; }

    // After the paper or the orientation changed and before a PDF export: the owner
    // rebuilds the report's contents.
    std::function<void(TfrmPrintPreview&)> OnRebuild;
    std::function<void(TfrmPrintPreview&)> OnExport;  // after the export dialog was confirmed
    std::function<void(TfrmPrintPreview&)> OnPrint;   // after the report was printed

    void cmbZoomChange();
    void cmbPaperChange();  // either list
    void cmbPrinterChange();
    void btConfigPrinterClick();
    void btPrintClick();  // Ctrl+P
    void btFindClick();   // F4
    bool FindText(const QString& text);
    virtual void btExportPreviewClick();
    void btCloseClick();  // Esc

    // ---- controls
    TReportPreview* frPreview = nullptr;
    QWidget* ControlBar = nullptr;
    QToolBar* DefaultToolbar = nullptr;
    QMenuBar* Menu = nullptr;
    QAction* btPrint = nullptr;
    QAction* btConfigPrinter = nullptr;
    QAction* btFind = nullptr;
    QAction* btExport = nullptr;
    QAction* btClose = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuConfigPrinter = nullptr;
    QAction* mnuFind = nullptr;
    QAction* mnuClose = nullptr;
    QComboBox* cmbZoom = nullptr;
    QComboBox* cmbPaper = nullptr;
    QComboBox* cmbOrientation = nullptr;
    QComboBox* cmbPrinter = nullptr;
    QWidget* pnlPrinter = nullptr;
    TExportFR* PDFExport = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Prepares the report again and shows it: false (error told, no pages) when it fails.
    bool PrepareAndShow();
    // Exports `report` to the chosen file with indexed or JPEG pictures; opens it when
    // asked. Answers the file written, empty when nothing was.
    QString ExportPdf(const TReportExportChoice& choice, bool palette);
    void TakePaperFromReport();
    void FillPrinters();
    QAction* AddCommand(const QString& caption, const QString& hint, const QString& glyph, const QString& name);

    TReport* report_ = nullptr;
    bool filling_ = false;
};

}  // namespace tarvelo
