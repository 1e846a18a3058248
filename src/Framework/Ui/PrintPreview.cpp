/*
 * Shows a report on screen and lets the operator change its paper and printer, search it, print it
 * or export it to PDF. The tool bar, menu and combos lead to the handlers through RunGuarded.
 * Handlers that change the layout prepare the report again, show it and then reapply the zoom
 * chosen in the combo. SetReport has to come first: without a report the handlers that need one
 * return early. The filling_ flag separates the window's own writes to the combos from the
 * operator's choices.
 */
#include "Framework/Ui/PrintPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/ControlEvents.h"
#include "Framework/Ui/FileDialogs.h"
#include "Framework/Ui/Glyphs.h"
#include "Platform/Print/JobPrinter.h"
#include "Platform/Print/PrinterSetupDialogs.h"
#include "Platform/Print/Printers.h"
#include "Platform/Report/ExportPack.h"
#include "Platform/Report/Report.h"
#include "Platform/Report/ReportPreview.h"

namespace tarvelo {

namespace {

// Replacements for the export and find dialogs. While one is empty, the built-in dialog is used.
std::function<bool(TReportExportChoice&)> g_exportDialog;
std::function<bool(QString&)> g_findDialog;

// The texts double as keys: cmbZoomChange compares the first three by position and reads the
// others as a number followed by a percent sign. A new named mode therefore needs its own branch
// there.
const QStringList kZoomItems = {QStringLiteral("Ancho"), QStringLiteral("1 Página"), QStringLiteral("2 Páginas"),
                                QStringLiteral("200%"),  QStringLiteral("150%"),     QStringLiteral("100%"),
                                QStringLiteral("75%"),   QStringLiteral("50%"),      QStringLiteral("10%")};

// The results are positions in cmbPaper, so they must follow the order in which the constructor
// adds A4, Carta and Legal. -1 means the combo has no entry for the paper.
int PaperIndex(int paper) {
    switch (paper) {
        case kPaperA4: return 0;
        case kPaperLetter: return 1;
        case kPaperLegal: return 2;
        default: return -1;
    }
}

}  // namespace

void SetReportExportDialog(std::function<bool(TReportExportChoice&)> dialog) { g_exportDialog = std::move(dialog); }

// The file name in the choice is the suggestion going in and the answer coming out. When the
// built-in dialog is cancelled the choice stays as it was; an installed dialog decides everything
// itself.
bool RunReportExportDialog(TReportExportChoice& choice, QWidget* parent) {
    if (g_exportDialog) return g_exportDialog(choice);
    const QString name = AskFileToSave(parent, QStringLiteral("Guardar documento"), choice.fileName,
                                       QStringLiteral("Adobe Acrobat PDF (*.pdf)"));
    if (name.isEmpty()) return false;
    choice.fileName = name;
    return true;
}

void SetReportFindDialog(std::function<bool(QString&)> dialog) { g_findDialog = std::move(dialog); }

// Builds the controls first, then the preview and the exporter, and connects the signals after
// that, so no handler can run on a control that does not exist yet. The report arrives later
// through SetReport.
TfrmPrintPreview::TfrmPrintPreview(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Impresión"));
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Menu = new QMenuBar(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    QMenu* edit = Menu->addMenu(QStringLiteral("Edición"));
    layout->setMenuBar(Menu);

    ControlBar = new QWidget(this);
    ControlBar->setObjectName(QStringLiteral("ControlBar"));
    auto* bar = new QHBoxLayout(ControlBar);
    bar->setContentsMargins(0, 0, 0, 0);
    DefaultToolbar = new QToolBar(QStringLiteral("DefaultToolbar"), ControlBar);
    DefaultToolbar->setObjectName(QStringLiteral("DefaultToolbar"));
    // Without an actions manager the style counts as 0, which gives small icons with the text
    // beside them. Styles 2 and 3 use 32 pixel icons; 3 also puts the text below and so needs 56
    // pixels of height instead of 50.
    const int style = ActionsManager() ? ActionsManager()->ToolbarStyle() : 0;
    if (style == 2 || style == 3) {
        DefaultToolbar->setIconSize(QSize(32, 32));
        DefaultToolbar->setToolButtonStyle(style == 3 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        DefaultToolbar->setFixedHeight(style == 3 ? 56 : 50);
        ControlBar->setFixedHeight(style == 3 ? 56 : 50);
    } else {
        DefaultToolbar->setIconSize(QSize(16, 16));
        DefaultToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    bar->addWidget(DefaultToolbar, 1);
    layout->addWidget(ControlBar);

    btPrint = AddCommand(QStringLiteral("Imprimir"), QStringLiteral("Imprimir (Ctrl+P)"),
                         QStringLiteral("JVOBJECTLISTPRINT"), QStringLiteral("btPrint"));
    btConfigPrinter = AddCommand(QStringLiteral("Configurar"), QStringLiteral("Configurar la impresora"),
                                 QStringLiteral("CONFIG"), QStringLiteral("btConfigPrinter"));
    btFind = AddCommand(QStringLiteral("Buscar"), QStringLiteral("Buscar información en el reporte (F4)"),
                        QStringLiteral("VIEW"), QStringLiteral("btFind"));
    btExport = AddCommand(QStringLiteral("Exportar"), QStringLiteral("Exportar"), QStringLiteral("JVOBJECTLISTEXPORT"),
                          QStringLiteral("btExport"));
    btClose = AddCommand(QStringLiteral("Cerrar"), QStringLiteral("Cerrar (Esc)"), QStringLiteral("CANCEL"),
                         QStringLiteral("btClose"));
    for (QAction* a : {btPrint, btConfigPrinter, btFind, btExport, btClose}) DefaultToolbar->addAction(a);

    // The buddy makes the label's underlined letter move the focus to its combo, for example Alt+Z
    // to the zoom.
    auto addLabel = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, DefaultToolbar);
        label->setBuddy(buddy);
        DefaultToolbar->addWidget(label);
        DefaultToolbar->addWidget(buddy);
    };
    cmbZoom = new QComboBox(DefaultToolbar);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->setToolTip(QStringLiteral("Modo de visualización de la presentación preliminar"));
    cmbZoom->addItems(kZoomItems);
    addLabel(QStringLiteral("&Zoom:"), cmbZoom);
    cmbPaper = new QComboBox(DefaultToolbar);
    cmbPaper->setObjectName(QStringLiteral("cmbPaper"));
    cmbPaper->setToolTip(QStringLiteral("Tamaño del papel en el que se va a imprimir"));
    cmbPaper->addItems({QStringLiteral("A4"), QStringLiteral("Carta"), QStringLiteral("Legal")});
    addLabel(QStringLiteral("&Hoja:"), cmbPaper);
    cmbOrientation = new QComboBox(DefaultToolbar);
    cmbOrientation->setObjectName(QStringLiteral("cmbOrientation"));
    cmbOrientation->setToolTip(QStringLiteral("Orientación de la impresión"));
    cmbOrientation->addItems({QStringLiteral("Vertical"), QStringLiteral("Apaisado")});
    // Landscape is only the starting value; TakePaperFromReport replaces it once a prepared page
    // is known.
    cmbOrientation->setCurrentIndex(1);
    DefaultToolbar->addWidget(cmbOrientation);
    pnlPrinter = new QWidget(DefaultToolbar);
    pnlPrinter->setObjectName(QStringLiteral("pnlPrinter"));
    auto* printerLayout = new QHBoxLayout(pnlPrinter);
    printerLayout->setContentsMargins(4, 0, 0, 0);
    cmbPrinter = new QComboBox(pnlPrinter);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    cmbPrinter->setToolTip(QStringLiteral("Impresora por la que se va a imprimir el trabajo"));
    auto* printerLabel = new QLabel(QStringLiteral("&Impresora:"), pnlPrinter);
    printerLabel->setBuddy(cmbPrinter);
    printerLayout->addWidget(printerLabel);
    printerLayout->addWidget(cmbPrinter, 1);
    DefaultToolbar->addWidget(pnlPrinter);

    // The menu has its own actions beside those of the tool bar. Only these carry shortcuts:
    // giving the same key to both twins would make it ambiguous, and Qt would then trigger
    // neither.
    mnuPrint = AddCommand(QStringLiteral("Imprimir"), QStringLiteral("Imprimir (Ctrl+P)"),
                          QStringLiteral("JVOBJECTLISTPRINT"), QStringLiteral("mnuPrint"));
    mnuPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuConfigPrinter = AddCommand(QStringLiteral("Configurar Impresora"), QStringLiteral("Configurar la impresora"),
                                  QStringLiteral("CONFIG"), QStringLiteral("mnuConfigPrinter"));
    mnuFind = AddCommand(QStringLiteral("Buscar información en el reporte"),
                         QStringLiteral("Buscar información en el reporte (F4)"), QStringLiteral("VIEW"),
                         QStringLiteral("mnuFind"));
    mnuFind->setShortcut(QKeySequence(Qt::Key_F4));
    mnuClose = AddCommand(QStringLiteral("Cerrar"), QStringLiteral("Cerrar (Esc)"), QStringLiteral("CANCEL"),
                          QStringLiteral("mnuClose"));
    mnuClose->setShortcut(QKeySequence(Qt::Key_Escape));
    edit->addAction(mnuPrint);
    edit->addAction(mnuConfigPrinter);
    edit->addAction(mnuFind);
    edit->addSeparator();
    edit->addAction(mnuClose);
    // The shortcut context looks at the widgets an action belongs to, hence addAction on the
    // window itself. mnuConfigPrinter is left out because it has no key.
    for (QAction* a : {mnuPrint, mnuFind, mnuClose}) {
        // the keys work while the menu is merged into the main window's
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }

    frPreview = new TReportPreview(this);
    layout->addWidget(frPreview, 1);
    PDFExport = new TExportFR(ErrorMessage, this);

    // Makes a slot without parameters from a handler, so the same helper fits both the checked
    // flag of triggered and the index of activated. The handler runs inside RunGuarded.
    auto guarded = [this](void (TfrmPrintPreview::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    for (QAction* a : {btPrint, mnuPrint})
        connect(a, &QAction::triggered, this, guarded(&TfrmPrintPreview::btPrintClick));
    for (QAction* a : {btConfigPrinter, mnuConfigPrinter})
        connect(a, &QAction::triggered, this, guarded(&TfrmPrintPreview::btConfigPrinterClick));
    for (QAction* a : {btFind, mnuFind}) connect(a, &QAction::triggered, this, guarded(&TfrmPrintPreview::btFindClick));
    connect(btExport, &QAction::triggered, this, [this] { RunGuarded([this] { btExportPreviewClick(); }); });
    for (QAction* a : {btClose, mnuClose})
        connect(a, &QAction::triggered, this, guarded(&TfrmPrintPreview::btCloseClick));
    // activated comes only from the operator's choice, even when the same entry is picked again;
    // setCurrentIndex in the code does not emit it.
    connect(cmbZoom, &QComboBox::activated, this, guarded(&TfrmPrintPreview::cmbZoomChange));
    connect(cmbPaper, &QComboBox::activated, this, guarded(&TfrmPrintPreview::cmbPaperChange));
    connect(cmbOrientation, &QComboBox::activated, this, guarded(&TfrmPrintPreview::cmbPaperChange));
    connect(cmbPrinter, &QComboBox::activated, this, guarded(&TfrmPrintPreview::cmbPrinterChange));
    FillPrinters();
}

TfrmPrintPreview::~TfrmPrintPreview() = default;

QAction* TfrmPrintPreview::AddCommand(const QString& caption, const QString& hint, const QString& glyph,
                                      const QString& name) {
    auto* a = new QAction(Glyph(glyph), caption, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    return a;
}

// Rebuilds the list from Printers() and selects its current printer. The flag makes
// cmbPrinterChange return at once should it be called meanwhile, when the combo is empty or half
// filled.
void TfrmPrintPreview::FillPrinters() {
    filling_ = true;
    cmbPrinter->clear();
    cmbPrinter->addItems(Printers().Names());
    cmbPrinter->setCurrentIndex(Printers().CurrentIndex());
    filling_ = false;
}

// The printers are read again at each show, so a change made while the window was hidden appears
// in the combo.
void TfrmPrintPreview::showEvent(QShowEvent* event) {
    TfrmBase::showEvent(event);
    FillPrinters();
}

// Starts at page width. The paper combos follow the report only if it already has prepared pages;
// otherwise they keep their values.
void TfrmPrintPreview::SetReport(TReport* report) {
    report_ = report;
    frPreview->SetReport(report);
    frPreview->SetZoom(TPreviewZoom::PageWidth);
    TakePaperFromReport();
}

// The first prepared page speaks for the whole report. With a paper the combo does not list, its
// entry stays unchanged but the orientation is still taken.
void TfrmPrintPreview::TakePaperFromReport() {
    if (!report_ || report_->PageCount() == 0) return;
    const TPreparedPage& first = report_->PreparedPages().Page(0);
    filling_ = true;
    const int paper = PaperIndex(first.paper);
    if (paper >= 0) cmbPaper->setCurrentIndex(paper);
    cmbOrientation->setCurrentIndex(first.landscape ? 1 : 0);
    filling_ = false;
}

void TfrmPrintPreview::cmbZoomChange() {
    const QString choice = cmbZoom->currentText();
    if (choice == kZoomItems[0])
        frPreview->SetZoom(TPreviewZoom::PageWidth);
    else if (choice == kZoomItems[1])
        frPreview->SetZoom(TPreviewZoom::OnePage);
    else if (choice == kZoomItems[2])
        frPreview->SetZoom(TPreviewZoom::TwoPages);
    else
        frPreview->SetZoom(TPreviewZoom::Percent, QString(choice).remove(QLatin1Char('%')).toInt());
}

// The preview is refreshed even when the preparation fails, and only then is the error reported.
// The result tells ExportPdf whether there are pages worth writing.
bool TfrmPrintPreview::PrepareAndShow() {
    if (!report_) return false;
    const bool prepared = report_->PrepareReport();
    frPreview->ShowReport();
    if (!prepared) ErrorMessage(report_->LastError());
    return prepared;
}

// Serves both the paper and the orientation combo and reads the two together: "Carta" with
// "Apaisado" gives kPaperLetter and landscape. Text other than Carta or Legal means A4.
void TfrmPrintPreview::cmbPaperChange() {
    if (filling_ || !report_) return;
    const QString paper = cmbPaper->currentText();
    const int code = paper == QLatin1String("Carta")   ? kPaperLetter
                     : paper == QLatin1String("Legal") ? kPaperLegal
                                                       : kPaperA4;
    const bool landscape = cmbOrientation->currentText() != QLatin1String("Vertical");
    report_->Page.SetPaper(code, landscape);
    // The owner rebuilds after the new paper is set and before the preparation, so its layout can
    // use the new page size.
    if (OnRebuild) OnRebuild(*this);
    PrepareAndShow();
    cmbZoomChange();
}

void TfrmPrintPreview::cmbPrinterChange() {
    if (filling_) return;
    const QString previous = Printers().CurrentName();
    const QString chosen = cmbPrinter->currentText();
    // The previous name is taken before the refresh, so that it is still known if the chosen
    // printer is refused. In that case the combo is filled again to show the restored printer and
    // the report is not prepared anew.
    Printers().Refresh();
    if (!Printers().SetCurrent(chosen)) {
        ErrorMessage(QStringLiteral("La impresora seleccionada no está disponible."));
        Printers().SetCurrent(previous);
        FillPrinters();
        return;
    }
    PrepareAndShow();
    cmbZoomChange();
}

// Cancelling the setup changes nothing here. The paper is taken after the preparation because it
// is read from the prepared pages, which before that still have the old format.
void TfrmPrintPreview::btConfigPrinterClick() {
    if (!PrinterSetupDialogs().PrinterSetup()) return;
    FillPrinters();
    PrepareAndShow();
    TakePaperFromReport();
    cmbZoomChange();
}

// Prints the pages as already prepared, without a new preparation. Each cancelled dialog or failed
// step ends the method, so OnPrint is called only once the output is complete.
void TfrmPrintPreview::btPrintClick() {
    if (!report_ || report_->PageCount() == 0) return;
    QPrinter printer;
    const QString name = Printers().CurrentName();
    Printers().ConfigureQPrinter(printer, name);
    printer.setDocName(report_->Title);
    // Pages count from 1 and both ends are included: a report of 5 pages starts as 1 to 5, and the
    // dialog may narrow that.
    int from = 1, to = report_->PageCount();
    if (!RunPrintDialog(printer, 1, report_->PageCount(), from, to, this)) return;
    // A PDF printer without a file name needs one from the operator. The title "Ventas" suggests
    // "Ventas.pdf"; an untitled report suggests "reporte.pdf".
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        QString file = (report_->Title.isEmpty() ? QStringLiteral("reporte") : report_->Title) + QStringLiteral(".pdf");
        if (!AskSaveFileName(QStringLiteral("Imprimir en archivo PDF"), QStringLiteral("pdf"), file)) return;
        printer.setOutputFileName(file);
    }
    // a PDF file reaches its name whole, through the program's file writer
    TPdfPrintTarget pdfFile;
    QString failure;
    // Redirect has to come before Print, since it changes where the printer writes, and Finish
    // only after a successful Print.
    if (!pdfFile.Redirect(printer, &failure)) {
        ErrorMessage(failure);
        return;
    }
    if (!report_->Print(printer, from, to)) {
        ErrorMessage(QStringLiteral("No se pudo imprimir el reporte en \"%1\".").arg(name));
        return;
    }
    if (!pdfFile.Finish(&failure)) {
        ErrorMessage(failure);
        return;
    }
    if (OnPrint) OnPrint(*this);
}

// A cancelled dialog and an empty text both leave the preview as it is.
void TfrmPrintPreview::btFindClick() {
    QString text;
    bool asked = false;
    if (g_findDialog)
        asked = g_findDialog(text);
    else
        text = QInputDialog::getText(this, QStringLiteral("Buscar"), QStringLiteral("Texto a buscar:"),
                                     QLineEdit::Normal, QString(), &asked);
    if (asked && !text.isEmpty()) FindText(text);
}

bool TfrmPrintPreview::FindText(const QString& text) { return frPreview->Find(text); }

// Returns the name of the written file, or an empty string when there is no report or its
// preparation fails. The exporter receives the address of the prepared pages before they are
// prepared again, so it relies on the report keeping that same object.
QString TfrmPrintPreview::ExportPdf(const TReportExportChoice& choice, bool palette) {
    if (!report_) return QString();
    PDFExport->SetReport(&report_->PreparedPages());
    if (!PrepareAndShow()) return QString();
    // under the name as typed
    const QString written = PDFExport->ExportToPDF(choice.fileName, palette, report_->Title);
    // The document opens in the system's viewer only if a file was really written and the choice
    // asks for it.
    if (!written.isEmpty() && choice.view) QDesktopServices::openUrl(QUrl::fromLocalFile(written));
    return written;
}

// Cancelling the dialog ends this before the rebuild and before OnExport. The owner's rebuild
// comes first because ExportPdf prepares the report again and writes that result, not the pages
// seen until then.
void TfrmPrintPreview::btExportPreviewClick() {
    TReportExportChoice choice;
    if (!RunReportExportDialog(choice, this)) return;
    if (report_) {
        if (OnRebuild) OnRebuild(*this);
        ExportPdf(choice, true);
    }
    if (OnExport) OnExport(*this);
}

void TfrmPrintPreview::btCloseClick() { close(); }

}  // namespace tarvelo
