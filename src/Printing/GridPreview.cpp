/*
 * Shows a print job's pages in a dialog and prints them from there. LoadPage draws a page through
 * RenderPage or takes its compressed picture from a cache keyed by page number; zooming just
 * stretches that picture again. The controls exist twice, in a top and a side panel, and changes
 * are copied to both through ForBoth, so code may read either. Prepare must run before the dialog
 * is executed, as it fills the lists and sets ready_. Whatever changes how pages look has to empty
 * the cache before the page is drawn again.
 */
#include "Printing/GridPreview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <zlib.h>

#include "Framework/Core/ShellServices.h"
#include "Platform/Base/Rounding.h"
#include "Platform/Print/Printers.h"
#include "Framework/Ui/FlowLayout.h"
#include "Framework/Ui/WindowHelpers.h"
#include "Printing/GridPageDrawing.h"
#include "Printing/GridView.h"

namespace tarvelo {

namespace {

const QString kCaption = QStringLiteral("Presentacion Preliminar");
const QString kDriverFailure = QStringLiteral(
    "El controlador de la impresora seleccionada no funciona adecuadamente. Se recomienda reinstalar el "
    "controlador de la impresora.");
// Added to the sheet's height for the preview alone: an 11 inch sheet is drawn as 11.3, so
// trunc(67.8) = 67 rows instead of 66.
constexpr double kPreviewExtraInches = 0.3;
constexpr int kMinZoom = 20;
constexpr int kMaxZoom = 400;

// Zero means not set: ScreenWidth then asks the primary screen, and falls back to 1024 when there
// is none.
int g_screenWidth = 0;

int ScreenWidth() {
    if (g_screenWidth > 0) return g_screenWidth;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}


// Fastest deflate of a page picture, and its way back.
QByteArray Deflate(const QByteArray& data) {
    // compressBound gives the largest size the result can take, so one call is enough. size goes
    // in as the room and comes back as the length used. An empty result means zlib failed.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), Z_BEST_SPEED) != Z_OK)
        return QByteArray();
    out.truncate(qsizetype(size));
    return out;
}

QByteArray Inflate(const QByteArray& stored) {
    // The stored bytes do not carry the original length, so it is guessed at three times their
    // size and doubled while zlib reports too little room: 1000 stored bytes are tried with 3000,
    // 6000, then 12000.
    qsizetype guess = std::max<qsizetype>(stored.size() * 3, 64);
    for (;;) {
        QByteArray out(guess, Qt::Uninitialized);
        uLongf size = uLongf(out.size());
        const int code = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                    reinterpret_cast<const Bytef*>(stored.constData()), uLong(stored.size()));
        if (code == Z_OK) {
            out.truncate(qsizetype(size));
            return out;
        }
        if (code != Z_BUF_ERROR || guess > (qsizetype(1) << 30))
            throw TQmPrinterError(QStringLiteral("Error Decompressing Buffer (Len = %1):\r\n%2")
                                      .arg(stored.size())
                                      .arg(QString::fromLatin1(zError(code))));
        guess *= 2;
    }
}

}  // namespace

// The preview every document shows unless a test installs its own.
namespace {
TQmPreviewWindows g_previewWindows;
IQmPrintPreview* g_preview = &g_previewWindows;
}  // namespace

IQmPrintPreview& QmPrintPreview() { return *g_preview; }
void SetQmPrintPreview(IQmPrintPreview* preview) { g_preview = preview ? preview : &g_previewWindows; }

QString PaperSizeText(double widthInches, double heightInches) {
    // Sizes are compared in hundredths of an inch, smaller side first, so a sheet of 11 x 8.5 gets
    // the same name as one of 8.5 x 11.
    const auto hundredths = [](double v) { return std::round(v * 100) / 100; };
    const double w = hundredths(std::min(widthInches, heightInches));
    const double h = hundredths(std::max(widthInches, heightInches));
    const auto is = [](double a, double b) { return std::abs(a - b) < 0.001; };
    if (is(w, 8.5) && is(h, 14)) return QStringLiteral("Oficio (8,5\" x 14\")");
    if (is(w, 8.5) && is(h, 11)) return QStringLiteral("Carta (8,5\" x 11\")");
    if (is(w, 7.25) && is(h, 10.5)) return QStringLiteral("Ejecutivo (7,25\" x 10,5\")");
    if (is(w, 5.83) && is(h, 8.27)) return QStringLiteral("A5 (5,83\" x 8,27\")");
    if (is(w, 4.33) && is(h, 8.66)) return QStringLiteral("Sobre europeo (4,33\" x 8,66\")");
    // With h in hundredths the bounds admit 11.67, 11.68 and 11.69, so small rounding differences
    // in the height still give the name.
    if (is(w, 8.27) && h > 11.665 && h < 11.695) return QStringLiteral("A4 (8,27\" x 11,68\")");
    if (is(w, 4.13) && is(std::round(h * 10) / 10, 9.5)) return QStringLiteral("Sobre americano (4,13\" x 9,5\")");
    const QLocale locale;
    return QStringLiteral("Otro (%1\" x %2\")").arg(locale.toString(w, 'f', 2), locale.toString(h, 'f', 2));
}

int RealZoomForScreen(int screenWidth) {
    switch (screenWidth) {
        case 640: return 88;
        case 800: return 110;
        case 1024: return 138;
        default: return 154;
    }
}

// The page at the zoom: a paint box inside the scroll box.
class TPreviewPage : public QWidget {
public:
    explicit TPreviewPage(TPrintPreview& owner) : QWidget(nullptr), owner_(owner) {
        setObjectName(QStringLiteral("Shower"));
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QRect frame = owner_.picture_.boundingRect();
        if (frame.isEmpty()) return;
        const int pw = RoundHalfEvenToInt(frame.width() * owner_.zoom_ / 100);
        const int ph = RoundHalfEvenToInt(frame.height() * owner_.zoom_ / 100);
        QPainter painter(this);
        // The widget is 10 pixels larger than pw and ph, as set in SizePage. A page 640 wide at
        // 100% covers pixels 10 to 640 of 650, which leaves a border on all four sides.
        DrawPagePicture(painter, owner_.picture_, QRect(QPoint(10, 10), QPoint(pw, ph)));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The twin buttons are kept equal, so asking one is enough. In move mode a left press
        // starts the drag and other buttons do nothing; in zoom mode left enlarges and right
        // reduces.
        if (owner_.top_.runMove->isChecked()) {
            if (event->button() == Qt::LeftButton) {
                owner_.moving_ = true;
                // Global coordinates are needed: scrolling shifts this widget under the mouse, so
                // local ones would change through the drag itself.
                owner_.lastMouse_ = event->globalPosition().toPoint();
            }
            return;
        }
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            owner_.ZoomClick(event->position().toPoint(), event->button() == Qt::LeftButton);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!owner_.moving_) return;
        const QPoint now = event->globalPosition().toPoint();
        // Last minus current: moving the mouse 5 pixels left scrolls 5 to the right, and the page
        // follows the hand.
        owner_.Scroll(owner_.lastMouse_.x() - now.x(), owner_.lastMouse_.y() - now.y());
        owner_.lastMouse_ = now;
    }
    void mouseReleaseEvent(QMouseEvent*) override { owner_.moving_ = false; }

private:
    TPrintPreview& owner_;
};

void TPrintPreview::SetScreenWidth(int pixels) { g_screenWidth = pixels; }

TPrintPreview::TPrintPreview(TQmPrinter& job, QWidget* parent) : QDialog(parent), job_(job) {
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(kCaption);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* middle = new QHBoxLayout;
    // Both panels are built before the scroller and the page exist. That works because Build sets
    // its controls' first values before it connects them, so no handler runs yet.
    Build(top_, true);
    Build(side_, false);
    outer->addWidget(top_.panel);
    outer->addLayout(middle, 1);
    middle->addWidget(side_.panel);
    side_.panel->hide();
    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("Scroller"));
    scroller_->setBackgroundRole(QPalette::Dark);
    page_ = new TPreviewPage(*this);
    scroller_->setWidget(page_);
    middle->addWidget(scroller_, 1);
    // Has to come after the controls are made, since findChildren returns the ones that exist now.
    // Through the filter, keys reach HandleKey before the focused control uses them.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    MaximizeInWorkArea(this);
}

TPrintPreview::~TPrintPreview() = default;

QWidget* TPrintPreview::Shower() const { return page_; }

void TPrintPreview::Build(TPreviewControls& c, bool top) {
    const QString s = top ? QStringLiteral("H") : QStringLiteral("V");
    // The top layout wraps onto more rows when the screen is narrower than its controls;
    // the side layout scrolls when the screen is lower.
    QWidget* holder = nullptr;
    QLayout* box = nullptr;
    if (top) {
        // holder is the widget that gets the controls, c.panel the one shown and hidden. On top
        // they are the same; at the side the panel is a scroll area around the holder.
        c.panel = new QFrame(this);
        holder = c.panel;
        box = new TFlowLayout(holder);
    } else {
        auto* scroller = new QScrollArea(this);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setWidgetResizable(true);
        scroller->setFrameShape(QFrame::NoFrame);
        holder = new QWidget(scroller);
        holder->setObjectName(QStringLiteral("PanelVContents"));
        box = new QVBoxLayout(holder);
        scroller->setWidget(holder);
        c.panel = scroller;
    }
    c.panel->setObjectName(QStringLiteral("Panel") + s);
    const auto named = [&](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name) + s);
        return w;
    };
    // controls that stand together, in a box of their own
    const auto grouped = [&](QBoxLayout* inner) {
        auto* group = new QWidget(holder);
        inner->setContentsMargins(0, 0, 0, 0);
        group->setLayout(inner);
        box->addWidget(group);
        return group;
    };
    c.ModoImpresion = new QGroupBox(QStringLiteral(" Modo de impresión "), holder);
    named(c.ModoImpresion, "ModoImpresion");
    auto* modes = new QVBoxLayout(c.ModoImpresion);
    c.modoRapida = new QRadioButton(QStringLiteral("Rápida"), c.ModoImpresion);
    c.modoWindows = new QRadioButton(QStringLiteral("Windows"), c.ModoImpresion);
    modes->addWidget(c.modoRapida);
    modes->addWidget(c.modoWindows);
    box->addWidget(c.ModoImpresion);

    auto* printerBox = new QVBoxLayout;
    QWidget* printerGroup = grouped(printerBox);
    c.ActualPrinter = new QComboBox(printerGroup);
    named(c.ActualPrinter, "ActualPrinter");
    c.ActualModel = new QComboBox(printerGroup);
    named(c.ActualModel, "ActualModel");
    c.LSize = new QLabel(printerGroup);
    c.LSize->setObjectName(top ? QStringLiteral("LSize") : QStringLiteral("LSizeV"));
    printerBox->addWidget(c.ActualPrinter);
    printerBox->addWidget(c.ActualModel);
    printerBox->addWidget(c.LSize);

    auto* copiesBox = new QVBoxLayout;
    QWidget* copiesGroup = grouped(copiesBox);
    c.Copias = new QSpinBox(copiesGroup);
    named(c.Copias, "Copias");
    // Set before the signal is connected: the range moves the value from 0 to 1, which would
    // otherwise reach job_.SetCopies.
    c.Copias->setRange(1, 500);
    c.BtnPropiedades = new QPushButton(QStringLiteral("Propiedade&s"), copiesGroup);
    named(c.BtnPropiedades, "BtnPropiedades");
    copiesBox->addWidget(c.Copias);
    copiesBox->addWidget(c.BtnPropiedades);

    auto* pageBox = new QHBoxLayout;
    QWidget* pageGroup = grouped(pageBox);
    c.LPag = new QLabel(QStringLiteral("Página:"), pageGroup);
    named(c.LPag, "LPag");
    c.LPagN = new QLabel(pageGroup);
    named(c.LPagN, "LPagN");
    c.LTotPag = new QLabel(pageGroup);
    named(c.LTotPag, "LTotPag");
    pageBox->addWidget(c.LPag);
    pageBox->addWidget(c.LPagN);
    pageBox->addWidget(c.LTotPag);

    auto* zoomBox = new QHBoxLayout;
    QWidget* zoomGroup = grouped(zoomBox);
    zoomBox->addWidget(new QLabel(QStringLiteral("Zoom:"), zoomGroup));
    c.ZoomShower = new QSpinBox(zoomGroup);
    named(c.ZoomShower, "ZoomShower");
    c.ZoomShower->setRange(kMinZoom, kMaxZoom);
    c.ZoomShower->setSingleStep(20);
    zoomBox->addWidget(c.ZoomShower);

    const auto button = [&](QPushButton*& b, const QString& text, const char* name) {
        b = new QPushButton(text, holder);
        named(b, name);
        box->addWidget(b);
    };
    button(c.BtnReal, QStringLiteral("&100%"), "BtnReal");
    button(c.BtnAncho, QStringLiteral("&Ancho"), "BtnAncho");
    button(c.BtnCompleta, QStringLiteral("Co&mpleta"), "BtnCompleta");
    button(c.BtnPagPri, QStringLiteral("&Primera"), "BtnPagPri");
    button(c.BtnPagAnt, QStringLiteral("Prev&ia"), "BtnPagAnt");
    button(c.BtnPagSig, QStringLiteral("Pr&oxima"), "BtnPagSig");
    button(c.BtnPagUlt, QStringLiteral("&Ultima"), "BtnPagUlt");

    c.grpImprimir = new QGroupBox(QStringLiteral(" Imprimir... "), holder);
    named(c.grpImprimir, "grpImprimir");
    auto* which = new QVBoxLayout(c.grpImprimir);
    c.imprimirTodo = new QRadioButton(QStringLiteral("Todo"), c.grpImprimir);
    c.imprimirRango = new QRadioButton(QStringLiteral("Rango"), c.grpImprimir);
    c.imprimirActual = new QRadioButton(QStringLiteral("Página actual"), c.grpImprimir);
    c.txtRango = new QLineEdit(c.grpImprimir);
    named(c.txtRango, "txtRango");
    which->addWidget(c.imprimirTodo);
    which->addWidget(c.imprimirRango);
    which->addWidget(c.txtRango);
    which->addWidget(c.imprimirActual);
    c.imprimirTodo->setChecked(true);
    c.txtRango->setEnabled(false);
    box->addWidget(c.grpImprimir);

    button(c.BtnImprimir, QStringLiteral("&Imprimir"), "BtnImprimir");
    button(c.BtnCancelar, QStringLiteral("&Cancelar"), "BtnCancelar");
    button(c.BtnExcel, QStringLiteral("A &Excel"), "BtnExcel");
    button(c.BtnVista, QStringLiteral("&Vista"), "BtnVista");
    c.runZoom = new QToolButton(holder);
    named(c.runZoom, "runZoom");
    c.runMove = new QToolButton(holder);
    named(c.runMove, "runMove");
    c.runZoom->setText(QStringLiteral("Zoom"));
    c.runMove->setText(QStringLiteral("Mover"));
    for (QToolButton* t : {c.runZoom, c.runMove}) {
        t->setCheckable(true);
        t->setAutoExclusive(true);
        box->addWidget(t);
    }
    c.runZoom->setChecked(true);
    if (!top) {
        static_cast<QVBoxLayout*>(box)->addStretch(1);
        // as wide as its controls, the scroll bar beside them
        auto* scroller = static_cast<QScrollArea*>(c.panel);
        scroller->setFixedWidth(holder->sizeHint().width() + scroller->verticalScrollBar()->sizeHint().width());
    }

    // Every change is copied to the twin, and acted on once.
    connect(c.modoRapida, &QRadioButton::toggled, this, [this](bool on) {
        // Picking a button toggles two, one off and one on; acting on the one turned on runs
        // ChangeMode once.
        if (on) ChangeMode(false);
    });
    connect(c.modoWindows, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ChangeMode(true);
    });
    connect(c.ActualPrinter, qOverload<int>(&QComboBox::activated), this, [this](int index) { ChangePrinter(index); });
    connect(c.ActualModel, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        ForBoth([&](TPreviewControls& t) {
            const QSignalBlocker block(t.ActualModel);
            t.ActualModel->setCurrentIndex(index);
        });
        TModelo model;
        // Both lists were filled alike from ModelNames, so the index fits the top one whichever
        // sent it. A name ModelByName does not know leaves the job's model as it was.
        if (ModelByName(top_.ActualModel->itemText(index), &model)) job_.SetFastPrinter(model);
    });
    connect(c.Copias, qOverload<int>(&QSpinBox::valueChanged), this, [this](int copies) {
        ForBoth([&](TPreviewControls& t) {
            const QSignalBlocker block(t.Copias);
            t.Copias->setValue(copies);
        });
        job_.SetCopies(copies);
    });
    connect(c.ZoomShower, qOverload<int>(&QSpinBox::valueChanged), this, [this](int percent) { SetZoom(percent); });
    connect(c.BtnReal, &QPushButton::clicked, this, [this] { SetZoom(RealZoomForScreen(ScreenWidth())); });
    connect(c.BtnAncho, &QPushButton::clicked, this, [this] {
        const QRect frame = picture_.boundingRect();
        // This is 100 * (width - 30) / page width, so 30 pixels stay free: a scroller 1000 wide
        // and a page 640 wide give 97000 / 640 = 151.6, so 152.
        if (frame.width() > 0) SetZoom(RoundHalfEvenToInt((scroller_->width() * 100.0 - 3000) / frame.width()));
    });
    connect(c.BtnCompleta, &QPushButton::clicked, this, [this] {
        const QRect frame = picture_.boundingRect();
        if (frame.isEmpty()) return;
        // the whole page in sight: the page's box (10 pixels of border) no higher than the room
        const QSize client = scroller_->viewport()->size();
        // The tighter fit wins, cut down because rounding up could make the page too high. With
        // 1000 x 700 pixels and a page of 640 x 804, width allows 151.6 and height 85.8: zoom 85,
        // which is 693 pixels high with the border.
        SetZoom(std::floor(std::min((client.width() * 100.0 - 3000) / frame.width(),
                                    (client.height() - 10) * 100.0 / frame.height())));
    });
    connect(c.BtnPagPri, &QPushButton::clicked, this, [this] { GoToPage(1); });
    connect(c.BtnPagAnt, &QPushButton::clicked, this, [this] { GoToPage(current_ - 1); });
    connect(c.BtnPagSig, &QPushButton::clicked, this, [this] { GoToPage(current_ + 1); });
    connect(c.BtnPagUlt, &QPushButton::clicked, this, [this] { GoToPage(job_.Paginas()); });
    connect(c.BtnPropiedades, &QPushButton::clicked, this, [this] { Properties(); });
    connect(c.BtnImprimir, &QPushButton::clicked, this, [this] { PrintChosen(); });
    connect(c.BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(c.BtnExcel, &QPushButton::clicked, this, [this] {
        if (job_.OnExcel) job_.OnExcel(this);
    });
    connect(c.BtnVista, &QPushButton::clicked, this, [this] {
        const bool topShown = top_.panel->isVisible();
        top_.panel->setVisible(!topShown);
        side_.panel->setVisible(topShown);
    });
    const auto which_ = [this](int choice) {
        ForBoth([&](TPreviewControls& t) {
            // Checking b turns off its neighbours in the same box. The handlers below ignore their
            // toggled(false), and b's own signal is blocked, so the copy does not start another.
            QRadioButton* b = choice == 0 ? t.imprimirTodo : choice == 1 ? t.imprimirRango : t.imprimirActual;
            const QSignalBlocker block(b);
            b->setChecked(true);
            t.txtRango->setEnabled(choice == 1);
        });
    };
    connect(c.imprimirTodo, &QRadioButton::toggled, this, [which_](bool on) {
        if (on) which_(0);
    });
    connect(c.imprimirRango, &QRadioButton::toggled, this, [which_](bool on) {
        if (on) which_(1);
    });
    connect(c.imprimirActual, &QRadioButton::toggled, this, [which_](bool on) {
        if (on) which_(2);
    });
    connect(c.txtRango, &QLineEdit::textEdited, this, [this](const QString& text) {
        ForBoth([&](TPreviewControls& t) {
            // The field being typed in already has the text and is skipped, since setText would
            // move its cursor to the end. textEdited is not sent for setText, so the twin does not
            // answer.
            if (t.txtRango->text() != text) t.txtRango->setText(text);
        });
    });
    // Connecting runZoom covers both tools: picking runMove turns runZoom off, which arrives here
    // with on = false.
    connect(c.runZoom, &QToolButton::toggled, this, [this](bool on) {
        ForBoth([&](TPreviewControls& t) {
            const QSignalBlocker a(t.runZoom), b(t.runMove);
            t.runZoom->setChecked(on);
            t.runMove->setChecked(!on);
        });
        page_->setCursor(on ? Qt::CrossCursor : Qt::OpenHandCursor);
    });
}

// The order matters: sheet and lists come before the first page is drawn, and the zoom after it,
// as the fitting zooms need the size of picture_. RenderCurrent does nothing until ready_ is set
// at the end.
void TPrintPreview::Prepare() {
    // Printer facts first: the preview's sheet is 0.3 inch taller; LinesPerPage stays.
    ReadPrinterSheet();
    current_ = 1;
    ForBoth([&](TPreviewControls& c) {
        const QSignalBlocker block(c.ActualModel);
        c.ActualModel->clear();
        c.ActualModel->addItems(ModelNames());
    });
    FillPrinterLists();
    ShowPaperSize();
    ForBoth([&](TPreviewControls& c) {
        c.BtnExcel->setEnabled(bool(job_.OnExcel));
        const QSignalBlocker block(c.Copias);
        // Held to the spin box's range for display; the signal is blocked, so the job keeps its
        // own number.
        c.Copias->setValue(std::clamp(job_.Copies(), 1, 500));
    });
    SetNavigation();
    ShowPageLabels();
    try {
        LoadPage(1, true);
    } catch (const TQmPrinterError& e) {
        ErrorMessage(e.Message());
    }
    const QRect frame = picture_.boundingRect();
    double zoom = 100;
    // Taken from the screen's width, not the scroller's as in BtnAncho. A 1024 screen and a page
    // of 666 units give 99400 / 666 = 149.2, so 149 for zWidth.
    const double byWidth = frame.width() > 0 ? (ScreenWidth() * 100.0 - 3000) / frame.width() : 100;
    switch (job_.Zoom()) {
        case zPercent: zoom = job_.ZoomPercent(); break;
        case zReal: zoom = RealZoomForScreen(ScreenWidth()); break;
        case zWidth: zoom = RoundHalfEvenToInt(byWidth); break;
        case zHeight:
            zoom = RoundHalfEvenToInt(std::min(
                byWidth, frame.height() > 0 ? scroller_->viewport()->height() * 111.0 / frame.height() : byWidth));
            break;
    }
    SetZoom(zoom);
    ready_ = true;
    (top_.panel->isVisible() || !side_.panel->isVisible() ? top_ : side_).BtnImprimir->setFocus();
    setWindowTitle(kCaption);
}

int TPrintPreview::Run() {
    Prepare();
    return exec();
}

// On false, the job and previewHeight_ keep their earlier values. ChangePrinter uses the result to
// reject a printer that gives no valid metrics.
bool TPrintPreview::ReadPrinterSheet() {
    const TDeviceMetrics metrics = Printers().CurrentMetrics();
    if (!metrics.IsValid()) return false;
    // The job keeps the printer's own height: print-form pages do not depend on whether
    // the preview was shown.
    job_.SetPageInches(metrics.WidthInches(), metrics.HeightInches());
    previewHeight_ = metrics.HeightInches() + kPreviewExtraInches;
    return true;
}

void TPrintPreview::SetLinesPerPageFromSheet() {
    // Rows of the preview sheet less the margins, at 12 units a row, and four more: 11 inches give
    // trunc(11.3 * 6) = 67, and margins of 24 units at both ends leave 67 - 2 - 2 - 4 = 59.
    // RenderPage does not draw rows beyond this number.
    const int lines = int(std::trunc(previewHeight_ * 6)) - job_.WinMarginTop() / 12 - job_.WinMarginBottom() / 12 - 4;
    // The count is passed as one byte; without the clamp a sheet 50 inches high would go past 255
    // and wrap around.
    job_.SetLinesPerPage(quint8(std::clamp(lines, 0, 255)));
}

void TPrintPreview::FillPrinterLists() {
    // The list has two sources: the job's own table of printers when it has one, else the
    // installed printers. ChangePrinter takes a pick as a table row in the first case and goes by
    // its name in the second.
    const bool table = job_.PrinterCount() > 0;
    if (table) {
        const TQmPrn* entry = job_.GetPrinterRecord(job_.PrinterInUse());
        // The entry's Windows printer becomes the current one, if installed, since the sheet
        // metrics are read from the current printer.
        if (entry && Printers().IsInstalled(entry->WinModel)) Printers().SetCurrent(entry->WinModel);
    }
    ForBoth([&](TPreviewControls& c) {
        const QSignalBlocker block(c.ActualPrinter);
        c.ActualPrinter->clear();
        if (table) {
            for (int i = 0; i < job_.PrinterCount(); ++i) c.ActualPrinter->addItem(job_.GetPrinterRecord(i)->Name);
            c.ActualPrinter->setCurrentIndex(job_.PrinterInUse());
        } else {
            c.ActualPrinter->addItems(Printers().Names());
            const int at = Printers().IndexOf(job_.PrinterName());
            c.ActualPrinter->setCurrentIndex(at >= 0 ? at : Printers().CurrentIndex());
        }
        // In table mode the entry decides the model, so the list is disabled and just shows it. A
        // name that is not in the list leaves no model selected.
        c.ActualModel->setEnabled(!table);
        const QSignalBlocker blockModel(c.ActualModel);
        const TQmPrn* entry = table ? job_.GetPrinterRecord(job_.PrinterInUse()) : nullptr;
        c.ActualModel->setCurrentIndex(c.ActualModel->findText(entry ? entry->FastModel : job_.ModelName()));
    });
    SyncMode();
}

void TPrintPreview::SyncMode() {
    ForBoth([&](TPreviewControls& c) {
        // Unblocked, setting the buttons would call ChangeMode, which calls back here and draws
        // the page again.
        const QSignalBlocker a(c.modoRapida), b(c.modoWindows);
        c.modoRapida->setChecked(job_.Mode() == pmFast);
        c.modoWindows->setChecked(job_.Mode() == pmWindows);
    });
}

void TPrintPreview::ShowPaperSize() {
    const TDeviceMetrics metrics = Printers().CurrentMetrics();
    const QString text = metrics.IsValid() ? PaperSizeText(metrics.WidthInches(), metrics.HeightInches()) : QString();
    ForBoth([&](TPreviewControls& c) { c.LSize->setText(text); });
}

void TPrintPreview::ShowPageLabels() {
    ForBoth([&](TPreviewControls& c) {
        c.LPagN->setText(QStringLiteral("%1").arg(current_, 3, 10, QLatin1Char('0')));
        c.LTotPag->setText(QStringLiteral("/ %1").arg(job_.Paginas(), 3, 10, QLatin1Char('0')));
    });
}

void TPrintPreview::SetNavigation() {
    ForBoth([&](TPreviewControls& c) {
        c.BtnPagPri->setEnabled(current_ > 1);
        c.BtnPagAnt->setEnabled(current_ > 1);
        c.BtnPagSig->setEnabled(current_ < job_.Paginas());
        c.BtnPagUlt->setEnabled(current_ < job_.Paginas());
    });
}

// Makes a page the one shown, from the cache or by drawing it. The cache key is the number alone,
// so ClearCache must come first when printer, mode or contents changed. Throws TQmPrinterError
// when a stored page cannot be read; Prepare, RenderCurrent and GoToPage report it.
void TPrintPreview::LoadPage(int Number, bool FirstShow) {
    const auto cached = cache_.constFind(Number);
    if (cached == cache_.constEnd()) {
        if (!FirstShow) setWindowTitle(kCaption + QStringLiteral(" - Generando página "));
        QPicture picture;
        // The first page gets the wait window with its cancel button; later ones are announced in
        // the title and cannot be cancelled.
        const bool complete = RenderPage(job_, Number, picture, TRenderOptions{false, FirstShow, previewHeight_});
        ++renders_;
        if (!FirstShow) setWindowTitle(kCaption);
        // Set even when the drawing was cut short: the operator sees the part that was drawn, and
        // the next visit draws the page again.
        picture_ = picture;
        // A page cut short by the operator is not kept as if it were whole.
        if (complete) cache_.insert(Number, Deflate(QByteArray(picture.data(), qsizetype(picture.size()))));
    } else {
        const QByteArray bytes = Inflate(*cached);
        picture_.setData(bytes.constData(), uint(bytes.size()));
        if (picture_.boundingRect().isEmpty())
            throw TQmPrinterError(QStringLiteral("Error Decompressing Buffer (Len = %1):\r\n%2")
                                      .arg(cached->size())
                                      .arg(QStringLiteral("la página guardada no se puede leer")));
    }
    SizePage();
}

void TPrintPreview::SizePage() {
    // The paint box takes the page's size at the zoom, with a 10-pixel border.
    const QRect frame = picture_.boundingRect();
    page_->setFixedSize(RoundHalfEvenToInt(frame.width() * zoom_ / 100) + 10,
                        RoundHalfEvenToInt(frame.height() * zoom_ / 100) + 10);
    page_->update();
}

void TPrintPreview::ClearCache() { cache_.clear(); }

void TPrintPreview::RenderCurrent() {
    // Until Prepare has finished, the first drawing is its own task, so a change made meanwhile
    // does not draw here.
    if (!ready_) return;
    try {
        LoadPage(current_, false);
    } catch (const TQmPrinterError& e) {
        ErrorMessage(e.Message());
    }
}

void TPrintPreview::GoToPage(int number) {
    if (number < 1 || number > job_.Paginas() || number == current_) return;
    current_ = number;
    // RenderPage handles window messages while it draws, so an enabled window could take another
    // page change in the middle of this one. The printer error is caught below, so the window is
    // enabled again after it too.
    setEnabled(false);
    try {
        LoadPage(number, false);
    } catch (const TQmPrinterError& e) {
        ErrorMessage(e.Message());
    }
    setEnabled(true);
    ShowPageLabels();
    SetNavigation();
}

void TPrintPreview::SetZoom(double percent) {
    // zoom_ keeps the exact value, while the spin boxes show it rounded and within their range.
    // The picture is not drawn again, just sized and repainted.
    zoom_ = percent;
    ForBoth([&](TPreviewControls& c) {
        const QSignalBlocker block(c.ZoomShower);
        c.ZoomShower->setValue(RoundHalfEvenToInt(percent));
    });
    SizePage();
}

void TPrintPreview::ZoomClick(const QPoint& point, bool leftButton) {
    const double old = zoom_;
    // Steps of 40 stop at the ends of the range: 380 goes to 400, and 50 goes to 20.
    double zoom = leftButton ? (zoom_ + 40 <= kMaxZoom ? zoom_ + 40 : kMaxZoom)
                             : (zoom_ - 40 >= kMinZoom ? zoom_ - 40 : kMinZoom);
    // Zoom first: the scroll bars need the new page's range before they are set, or the position
    // would be cut to the old one.
    SetZoom(zoom);
    // The clicked point in the middle of what is seen (0 when it lies in the first half).
    const QSize seen = scroller_->viewport()->size();
    // From 150% to 190%, a click at x = 300 moves to 380; in a view 500 wide the bar goes to 380 -
    // 250 = 130.
    const int x = RoundHalfEvenToInt(point.x() * zoom / old) - seen.width() / 2;
    const int y = RoundHalfEvenToInt(point.y() * zoom / old) - seen.height() / 2;
    scroller_->horizontalScrollBar()->setValue(std::max(x, 0));
    scroller_->verticalScrollBar()->setValue(std::max(y, 0));
}

void TPrintPreview::Scroll(int dx, int dy) {
    scroller_->horizontalScrollBar()->setValue(scroller_->horizontalScrollBar()->value() + dx);
    scroller_->verticalScrollBar()->setValue(scroller_->verticalScrollBar()->value() + dy);
}

void TPrintPreview::ChangeMode(bool windows) {
    job_.SetMode(windows ? pmWindows : pmFast);
    SyncMode();
    ClearCache();
    RenderCurrent();
}

void TPrintPreview::ChangePrinter(int index) {
    ForBoth([&](TPreviewControls& c) {
        const QSignalBlocker block(c.ActualPrinter);
        c.ActualPrinter->setCurrentIndex(index);
    });
    if (job_.PrinterCount() > 0) {
        // UsePrinter moves the job to the table entry; sheet and line count are refreshed before
        // the redraw, because RenderPage uses both. The lists come last, to show the entry's model
        // and the mode.
        job_.UsePrinter(index);
        if (ReadPrinterSheet()) SetLinesPerPageFromSheet();
        ShowPaperSize();
        ClearCache();
        RenderCurrent();
        FillPrinterLists();
        return;
    }
    // Kept so that the choice of a printer without a valid sheet can be undone.
    const QString old = Printers().CurrentName();
    const QString chosen = top_.ActualPrinter->itemText(index);
    if (Printers().SetCurrent(chosen) && ReadPrinterSheet()) {
        job_.SelectPrinter(chosen);
        SetLinesPerPageFromSheet();
        ShowPaperSize();
    } else {
        ErrorMessage(kDriverFailure);
        // Puts the former printer back in each place that holds the choice: the current printer,
        // the job, the sheet and both lists.
        Printers().SetCurrent(old);
        job_.SelectPrinter(old);
        ReadPrinterSheet();
        ForBoth([&](TPreviewControls& c) {
            const QSignalBlocker block(c.ActualPrinter);
            c.ActualPrinter->setCurrentIndex(c.ActualPrinter->findText(old));
        });
    }
    job_.SetModelByName(top_.ActualPrinter->currentText());
    ClearCache();
    RenderCurrent();
}

void TPrintPreview::Properties() {
    const bool table = job_.PrinterCount() > 0;
    // In fast mode with a table, the settings are those of the table entry: no driver dialog opens
    // and the page is not redrawn.
    if (table && job_.Mode() == pmFast) {
        job_.EditPrinter(job_.PrinterInUse());
        FillPrinterLists();
        return;
    }
    // With a table the dialog is for the current printer's document properties; without one it is
    // the printer setup, after which the list and the job are matched to the current printer.
    // Cancelling either returns before anything is updated here.
    if (table ? !PrinterSetupDialogs().DocumentProperties(Printers().CurrentName())
              : !PrinterSetupDialogs().PrinterSetup())
        return;
    if (!table && job_.Mode() == pmWindows)
        ForBoth([&](TPreviewControls& c) {
            const QSignalBlocker block(c.ActualPrinter);
            c.ActualPrinter->setCurrentIndex(Printers().CurrentIndex());
        });
    ReadPrinterSheet();
    job_.SelectPrinter(Printers().CurrentName());
    ShowPaperSize();
    // The 4 undoes the four rows SetLinesPerPageFromSheet takes off: without margins, a sheet of
    // 67 rows goes with 63 lines, and an unchanged height skips the rebuild.
    if (int(std::trunc(previewHeight_ * 6)) != job_.LinesPerPage() + 4) {
        SetLinesPerPageFromSheet();
        if (job_.OnRebuild) {
            try {
                job_.OnRebuild();
            } catch (...) {
            }
            // The rebuilt document may have fewer pages; the page shown then moves back to the
            // last one, or to 1 when there are none.
            if (current_ > job_.Paginas()) current_ = std::max(job_.Paginas(), 1);
            ShowPageLabels();
            SetNavigation();
        }
    }
    ClearCache();
    RenderCurrent();
    page_->update();
}

void TPrintPreview::AskPage() {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CambioDePagina"));
    dialog.setWindowTitle(QStringLiteral("Cambio de página"));
    dialog.setLabelText(QStringLiteral("Ingrese el número de página al que desea saltar:"));
    dialog.setTextValue(QString::number(current_));
    if (dialog.exec() != QDialog::Accepted) return;
    bool ok = false;
    const int number = dialog.textValue().trimmed().toInt(&ok);
    // Text that is not a number is ignored here, a number outside the document in GoToPage.
    if (ok) GoToPage(number);
}

void TPrintPreview::PrintRange(const QString& text) {
    const int count = job_.Paginas();
    // Parts are printed in the order typed, repeats included: "1-3;5" prints 1, 2, 3 and 5.
    for (const QString& raw : text.split(u';')) {
        const QString part = raw.trimmed();
        int from = 0, to = 0;
        bool ok1 = false, ok2 = false;
        // A dash at the very start does not split the part: "-3" is read as one number and dropped
        // below for being under 1. "2-" has an empty end, which fails as a number.
        if (const qsizetype dash = part.indexOf(u'-'); dash > 0) {
            from = part.left(dash).trimmed().toInt(&ok1);
            to = part.mid(dash + 1).trimmed().toInt(&ok2);
        } else {
            from = to = part.toInt(&ok1);
            ok2 = ok1;
        }
        // A part outside the document, reversed or not a number prints nothing.
        if (!ok1 || !ok2 || from < 1 || to > count || from > to) continue;
        for (int n = from; n <= to; ++n) {
            job_.PrintPage(n);
            QEventLoop pause;
            QTimer::singleShot(100, &pause, &QEventLoop::quit);
            pause.exec();
        }
    }
}

void TPrintPreview::PrintChosen() {
    try {
        // The top panel speaks for both. Printing the whole document closes the preview with
        // accept; a page or a range leaves it open for more.
        if (top_.imprimirTodo->isChecked()) {
            setEnabled(false);
            job_.PrintDocument();
            setEnabled(true);
            accept();
        } else if (top_.imprimirActual->isChecked()) {
            job_.PrintPage(current_);
        } else if (top_.txtRango->text().trimmed().isEmpty()) {
            (top_.panel->isVisible() ? top_ : side_).txtRango->setFocus();
        } else {
            PrintRange(top_.txtRango->text());
        }
    } catch (const TQmPrinterError& e) {
        // The spooler's failure: told here, the preview stays for another try.
        setEnabled(true);
        ErrorMessage(e.Message());
    }
}

bool TPrintPreview::eventFilter(QObject* watched, QEvent* event) {
    // Labels send no clicks of their own, so a press on the page labels of either panel is caught
    // here and asks for a page.
    if (event->type() == QEvent::MouseButtonPress) {
        for (TPreviewControls* c : {&top_, &side_})
            if (watched == c->LPag || watched == c->LPagN || watched == c->LTotPag) {
                AskPage();
                return true;
            }
    }
    // Keys typed into an edit stay there ('-' in a range, digits in the copies).
    if (event->type() == QEvent::KeyPress && !qobject_cast<QLineEdit*>(watched) &&
        !qobject_cast<QAbstractSpinBox*>(watched) && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Keys sent to the dialog itself come here, as the filter sits on its children. Those not handled
// go on to QDialog, which closes on Esc.
void TPrintPreview::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

bool TPrintPreview::HandleKey(QKeyEvent* event) {
    const auto click = [](QPushButton* b) {
        // A disabled button still counts as handled, so Page Down on the last page does nothing
        // instead of passing to the focused control.
        if (b->isEnabled()) b->click();
        return true;
    };
    QScrollBar* v = scroller_->verticalScrollBar();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
            case Qt::Key_PageUp: Scroll(0, -20); return true;
            case Qt::Key_PageDown: Scroll(0, 20); return true;
            case Qt::Key_End: v->setValue(v->maximum()); return true;
            case Qt::Key_Home: v->setValue(0); return true;
            default: return false;
        }
    }
    if (mods != Qt::NoModifier) return false;
    switch (event->key()) {
        case Qt::Key_PageDown: return click(top_.BtnPagSig);
        case Qt::Key_PageUp: return click(top_.BtnPagAnt);
        case Qt::Key_Home: return click(top_.BtnPagPri);
        case Qt::Key_End: return click(top_.BtnPagUlt);
        case Qt::Key_Down: Scroll(0, 20); return true;
        case Qt::Key_Up: Scroll(0, -20); return true;
        case Qt::Key_Right: Scroll(20, 0); return true;
        case Qt::Key_Left: Scroll(-20, 0); return true;
        // The zoom keys go through the spin box: its range stops them at 20 and 400, and its
        // valueChanged calls SetZoom.
        case Qt::Key_Plus: top_.ZoomShower->setValue(top_.ZoomShower->value() + 20); return true;
        case Qt::Key_Minus: top_.ZoomShower->setValue(top_.ZoomShower->value() - 20); return true;
        default: return false;
    }
}

int TQmPreviewWindows::ShowPreview(TQmPrinter& printer) {
    TPrintPreview preview(printer);
    // 1 follows accept, which PrintChosen calls after the whole document; closing with Cancelar
    // gives 2, even when single pages were printed.
    return preview.Run() == QDialog::Accepted ? 1 : 2;
}

int TQmPreviewWindows::ShowGrid(TQmPrinter& printer, const TGridEvent& onGridDblClick) {
    return ShowGridForm(printer, onGridDblClick);
}

}  // namespace tarvelo
