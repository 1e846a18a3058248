/*
 * Shows the recorded pages of a print job in a modal preview, and a small progress window while
 * they print. Both windows hold only a reference to the job engine, which must outlive them; the
 * engine renders pages, keeps the zoom and does the printing. In the preview every page change
 * ends in one method that reads the page box, limits the number, redraws and updates the buttons,
 * and every zoom change ends in another that passes the zoom to the engine before redrawing. The
 * progress window is driven from outside through its setters, and its cancel button only asks the
 * engine to abort.
 */
#include "Printing/PageCommandWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/WindowHelpers.h"
#include "Printing/PageCommandJob.h"

namespace tarvelo {

namespace {
// Percent of full size drawn for each entry of the zoom list, in the same order. The labels are
// nominal: "60 %" draws at 52 and "80 %" at 78; only "100 %" matches. A new entry needs a change
// here, in the list and in the limits of 0 to 4.
constexpr int kZoomTable[5] = {52, 64, 78, 94, 100};
}

TPreviewForm::TPreviewForm(IPageCommandJob& engine) : engine_(engine) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Presentación Preliminar"));
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(Panel2);
    CloseBtn = new QPushButton(QStringLiteral("&Cerrar"), Panel2);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    PrintBtn = new QPushButton(QStringLiteral("Imprimir"), Panel2);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    // As the dialog's default button it also answers Enter, which is why the page box has to keep
    // that key to itself.
    PrintBtn->setDefault(true);
    ZoomLabel = new QLabel(QStringLiteral("ZOOM"), Panel2);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    ZoomFactor = new QComboBox(Panel2);
    ZoomFactor->setObjectName(QStringLiteral("ZoomFactor"));
    ZoomFactor->addItems({QStringLiteral("60 %"), QStringLiteral("70 %"), QStringLiteral("80 %"),
                          QStringLiteral("90 %"), QStringLiteral("100 %")});
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(Panel2);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        return b;
    };
    FirstPage = button("FirstPage", QStringLiteral("|<"));
    PrevPage = button("PrevPage", QStringLiteral("<"));
    PgNumb = new QLineEdit(QStringLiteral("1"), Panel2);
    PgNumb->setObjectName(QStringLiteral("PgNumb"));
    PgNumb->setMaximumWidth(60);
    // The filter sees the box's keys before the box does, so it can accept digits and turn Enter
    // into a page change.
    PgNumb->installEventFilter(this);
    NextPage = button("NextPage", QStringLiteral(">"));
    LastPage = button("LastPage", QStringLiteral(">|"));
    for (QWidget* w : std::initializer_list<QWidget*>{CloseBtn, PrintBtn, ZoomLabel, ZoomFactor, FirstPage, PrevPage,
                                                      PgNumb, NextPage, LastPage})
        bar->addWidget(w);
    bar->addStretch();
    layout->addWidget(Panel2);
    PreviewPane = new QScrollArea(this);
    PreviewPane->setObjectName(QStringLiteral("PreviewPane"));
    PreviewPane->setBackgroundRole(QPalette::Dark);
    PreviewPane->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    DisplayPage = new QLabel;
    DisplayPage->setObjectName(QStringLiteral("DisplayPage"));
    DisplayPage->setMargin(10);
    // The scroll area takes ownership of the label. It does not resize its widget by default, so
    // the label's own size sets the scroll range and must be adjusted after each new picture.
    PreviewPane->setWidget(DisplayPage);
    layout->addWidget(PreviewPane, 1);

    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PrintBtn, &QPushButton::clicked, this, &TPreviewForm::PrintBtnClick);
    // This signal comes only from a choice by the user. Code that calls setCurrentIndex must call
    // ApplyZoom itself, as showEvent and the + and - keys do.
    connect(ZoomFactor, &QComboBox::activated, this, [this] { ApplyZoom(); });
    connect(FirstPage, &QToolButton::clicked, this, [this] { GoTo(1); });
    connect(LastPage, &QToolButton::clicked, this, [this] { GoTo(engine_.PageCount()); });
    connect(PrevPage, &QToolButton::clicked, this, [this] {
        if (page_ > 1) GoTo(page_ - 1);
    });
    connect(NextPage, &QToolButton::clicked, this, [this] {
        if (page_ < engine_.PageCount()) GoTo(page_ + 1);
    });
    connect(PgNumb, &QLineEdit::editingFinished, this, &TPreviewForm::PageEditExit);
    // the size of the other previews: maximised, the work area without a window manager
    MaximizeInWorkArea(this);
}

void TPreviewForm::SetJobTexts() {
    setWindowTitle(QStringLiteral("Presentación Preliminar"));
    CloseBtn->setText(QStringLiteral("&Cerrar"));
    CloseBtn->setToolTip(QStringLiteral("Cerrar presentación preliminar"));
    PrintBtn->setText(QStringLiteral("Im&primir"));
    PrintBtn->setToolTip(QStringLiteral("Imprimir documento"));
    ZoomLabel->setText(QStringLiteral("ZOOM"));
    FirstPage->setToolTip(QStringLiteral("Primer página"));
    PrevPage->setToolTip(QStringLiteral("Página anterior"));
    NextPage->setToolTip(QStringLiteral("Página siguiente"));
    LastPage->setToolTip(QStringLiteral("Última página"));
}

// The index is -1 when nothing is selected, so it is clamped before the table is read. Index 2
// gives 78 / 100.0 = 0.78.
double TPreviewForm::Zoom() const { return kZoomTable[std::clamp(ZoomFactor->currentIndex(), 0, 4)] / 100.0; }

// Each show starts over at page 1 with the job's own starting zoom. The page count is read here
// because the job's pages may not have been recorded when the window was built.
void TPreviewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ZoomFactor->setCurrentIndex(std::clamp(engine_.StartZoomIndex(), 0, 4));
    page_ = 1;
    PgNumb->setText(QStringLiteral("1"));
    LastPage->setToolTip(QStringLiteral("last page (%1)").arg(engine_.PageCount()));
    ApplyZoom();
    UpdateButtons();
}

void TPreviewForm::ApplyZoom() {
    engine_.SetZoom(Zoom());
    ShowCurrentPage();
    Relayout();
}

// Nothing may be thrown out of a Qt event handler, so every failure ends in a message. When
// rendering throws, neither the image nor the label has been touched and the earlier picture
// stays.
void TPreviewForm::ShowCurrentPage() {
    try {
        image_ = engine_.RenderPreviewImage(page_, Zoom());
        DisplayPage->setPixmap(QPixmap::fromImage(image_));
        DisplayPage->adjustSize();
    } catch (...) {
        InfoMessage(QStringLiteral("There was an error displaying the page."));
    }
}

void TPreviewForm::Relayout() {
    // The pane centres a page narrower than itself; scroll positions stay.
    DisplayPage->adjustSize();
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Relayout();
}

// With no pages or just one, page_ is 1 and all four buttons are off. On page 2 of 3 all four are
// on.
void TPreviewForm::UpdateButtons() {
    const int count = engine_.PageCount();
    FirstPage->setEnabled(page_ > 1);
    PrevPage->setEnabled(page_ > 1);
    NextPage->setEnabled(page_ < count);
    LastPage->setEnabled(page_ < count);
}

// Goes through the page box so that buttons and typed numbers share the same limits. With no pages
// the last-page target is 0, which PageEditExit raises to 1.
void TPreviewForm::GoTo(int page) {
    PgNumb->setText(QString::number(page));
    PageEditExit();
}

// Takes the page from the box and shows it, writing the limited number back: in a job of 5 pages
// "0" becomes 1 and "99" becomes 5. An empty box means page 1.
void TPreviewForm::PageEditExit() {
    QString text = PgNumb->text().trimmed();
    if (text.isEmpty()) text = QStringLiteral("1");
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    // Any number of 18 digits fits a qlonglong, so a failed conversion of longer text is taken as
    // an overflow rather than a typing error.
    if (!ok && text.size() > 18) {
        // more digits than a number holds: past the last page
        page_ = std::max(1, engine_.PageCount());
    } else if (!ok) {
        // Text can also arrive by pasting, which the key filter does not see. The current page
        // stays as it was and nothing is redrawn.
        InfoMessage(QStringLiteral("Error in page number.") + QChar(u'\r') + text);
        return;
    } else {
        // The inner maximum keeps the upper limit at 1 or more when there are no pages; std::clamp
        // requires the limits to be in order. Clamping before the cast also keeps the value within
        // an int.
        page_ = int(std::clamp<qlonglong>(n, 1, std::max(1, engine_.PageCount())));
    }
    PgNumb->setText(QString::number(page_));
    ShowCurrentPage();
    UpdateButtons();
    Relayout();
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PgNumb && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed here; passed on, it would reach the dialog and press the default print
        // button. Moving the focus on then leaves the page box.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            PageEditExit();
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
        // Window keys pass to the window; of the characters only digits are typed.
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            keyPressEvent(key);
            return true;
        }
        const QString text = key->text();
        if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9') return false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Keys work by clicking the buttons, so the page limits hold here too: click does nothing on a
// disabled button.
void TPreviewForm::keyPressEvent(QKeyEvent* event) {
    QScrollBar* v = PreviewPane->verticalScrollBar();
    switch (event->key()) {
        case Qt::Key_Escape: CloseBtn->click(); return;
        case Qt::Key_PageUp: NextPage->click(); return;
        case Qt::Key_PageDown: PrevPage->click(); return;
        case Qt::Key_Up: v->setValue(std::max(0, v->value() - 10)); return;
        case Qt::Key_Down: v->setValue(std::min(v->maximum(), v->value() + 10)); return;
        default: break;
    }
    // Compared by text, not key code, so the sign works from the main keys and the keypad. At
    // index 3 it moves to 4 (0.94 to 1.00); at the last entry the page is just redrawn.
    if (event->text() == QLatin1String("+")) {
        if (ZoomFactor->currentIndex() < ZoomFactor->count() - 1)
            ZoomFactor->setCurrentIndex(ZoomFactor->currentIndex() + 1);
        ApplyZoom();
        return;
    }
    if (event->text() == QLatin1String("-")) {
        if (ZoomFactor->currentIndex() > 0) ZoomFactor->setCurrentIndex(ZoomFactor->currentIndex() - 1);
        ApplyZoom();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Prints at zoom 1 and then gives the engine back the zoom it had. Since the catch takes every
// exception, the window, zoom and cursor are restored after a failure as well. A false result,
// meaning nothing was printed, shows no message here.
void TPreviewForm::PrintBtnClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const double zoom = engine_.GetZoom();
    engine_.SetZoom(1.0);
    // While pages print only the progress window's Cancel is served.
    setEnabled(false);
    try {
        engine_.PrintRecordedPages();
    } catch (...) {
        InfoMessage(QStringLiteral("Error showing/printing final report."));
    }
    setEnabled(true);
    engine_.SetZoom(zoom);
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- progress window

TPrintBarForm::TPrintBarForm(IPageCommandJob& engine)
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint), engine_(engine) {
    setObjectName(QStringLiteral("PrintBarForm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PrintPanel = new QFrame(this);
    PrintPanel->setObjectName(QStringLiteral("PrintPanel"));
    PrintPanel->setFrameShape(QFrame::Panel);
    PrintPanel->setFrameShadow(QFrame::Sunken);
    PrintPanel->setAutoFillBackground(true);
    outer->addWidget(PrintPanel);
    auto* layout = new QVBoxLayout(PrintPanel);
    PrintCaption = new QLabel(PrintPanel);
    PrintCaption->setObjectName(QStringLiteral("PrintCaption"));
    PrintCaption->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    PrintCaption->setFont(f);
    layout->addWidget(PrintCaption);
    auto* barPanel = new QFrame(PrintPanel);
    barPanel->setFrameShape(QFrame::Panel);
    barPanel->setFrameShadow(QFrame::Sunken);
    barPanel->setAutoFillBackground(true);
    QPalette white = barPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    barPanel->setPalette(white);
    auto* barLayout = new QVBoxLayout(barPanel);
    PrintBar = new QProgressBar(barPanel);
    PrintBar->setObjectName(QStringLiteral("PrintBar"));
    PrintBar->setRange(0, 100);
    barLayout->addWidget(PrintBar);
    layout->addWidget(barPanel);
    CancelBtn = new QPushButton(QStringLiteral("Cancelar"), PrintPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Hidden until SetCancelVisible turns it on.
    CancelBtn->setVisible(false);
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    SetColors(QColor(0xFF, 0xFF, 0xE1), Qt::black);
    resize(320, 110);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { engine_.ConfirmAbort(); });
}

// Only the panel's background and the caption's text change; the white strip behind the bar keeps
// its own palette. The panel shows its colour because it fills its background automatically.
void TPrintBarForm::SetColors(const QColor& panel, const QColor& text) {
    QPalette p = PrintPanel->palette();
    p.setColor(QPalette::Window, panel);
    PrintPanel->setPalette(p);
    QPalette c = PrintCaption->palette();
    c.setColor(QPalette::WindowText, text);
    PrintCaption->setPalette(c);
}

void TPrintBarForm::SetCancelVisible(bool visible) { CancelBtn->setVisible(visible); }

// A range of 0 to 0 would turn the bar into Qt's endless busy indicator, so the maximum is at
// least 1.
void TPrintBarForm::SetMaximum(int maximum) { PrintBar->setMaximum(std::max(1, maximum)); }

// Printing keeps the main thread busy, so the text is painted at once and waiting events, such as
// a click on cancel, get their turn. Callers must expect an abort to be requested during this
// call.
void TPrintBarForm::SetCaption(const QString& text) {
    PrintCaption->setText(text);
    repaint();
    ProcessPendingMessages();
}

// QProgressBar ignores a value outside its range, so a position of 130 with a maximum of 100 is
// drawn as a full bar instead of leaving the old value. Set the maximum before the position, or
// the old limit applies.
void TPrintBarForm::SetPosition(int position) {
    PrintBar->setValue(std::clamp(position, PrintBar->minimum(), PrintBar->maximum()));
    repaint();
    ProcessPendingMessages();
}

}  // namespace tarvelo
