/*
 * Implements the conversation panel and its one-line input, without touching the database or the
 * presence service. User actions leave through the OnSend, OnActivate and OnClose callbacks, which
 * the owning window assigns after construction, and text comes back in through AddLine. Enter in
 * the input is turned into a click on the send button, so both take one path. The panel lives in
 * the conversation area's layout or floats as a window of its own, and ToggleFloating moves it
 * between the two.
 */
#include "Collaboration/Chat/ChatRoomForm.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvelo {

const QColor TfrmChatRoom::kOwnColour = QColor(0, 0, 255);
const QColor TfrmChatRoom::kPartnerColour = QColor(128, 0, 0);

namespace {
const QColor kActiveCaption(153, 180, 209);
const QColor kInactiveCaption(191, 205, 219);
}  // namespace

// ---------------------------------------------------------------- input

TChatInput::TChatInput(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("mmoChat"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of typing a tab character.
    setTabChangesFocus(true);
    // Catches text that bypasses the two overrides below, such as input-method text or a
    // setPlainText call.
    connect(this, &QPlainTextEdit::textChanged, this, &TChatInput::Clip);
}

// Return and Enter are swallowed even when no OnEnter is set. At the limit only printable
// characters are refused, so Backspace and the arrow keys still work, and typing over a selection
// is allowed because it replaces text.
void TChatInput::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (OnEnter) OnEnter();
        return;  // never a line break
    }
    const bool full = toPlainText().size() >= kMaxLength && !textCursor().hasSelection();
    if (full && !event->text().isEmpty() && event->text().at(0).isPrint()) return;
    QPlainTextEdit::keyPressEvent(event);
}

// The pair "\r\n" is replaced first, so such a break becomes one space and not two. The selected
// text is about to be replaced, so its length counts as free: 140 characters with 5 selected leave
// 150 - 140 + 5 = 15.
void TChatInput::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    const int room =
        kMaxLength - static_cast<int>(toPlainText().size()) + static_cast<int>(textCursor().selectedText().size());
    insertPlainText(text.left(qMax(0, room)));
}

// Turns breaks into spaces and cuts at the end: 153 characters keep the first 150. Text that
// already fits returns early, which leaves cursor and undo history alone.
void TChatInput::Clip() {
    const QString text = toPlainText();
    QString clean = text;
    clean.replace(u'\n', u' ').replace(QChar::ParagraphSeparator, u' ');
    clean = clean.left(kMaxLength);
    if (clean == text) return;
    // setPlainText would emit textChanged and call Clip again. It also puts the cursor at the
    // start, hence the move to the end.
    const QSignalBlocker block(this);
    setPlainText(clean);
    moveCursor(QTextCursor::End);
}

// ---------------------------------------------------------------- panel

TfrmChatRoom::TfrmChatRoom(QWidget* conversationArea) : QWidget(conversationArea), area_(conversationArea) {
    setObjectName(QStringLiteral("frmChatRoom"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedWidth(kDockedWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);

    title_ = new QFrame(this);
    title_->setObjectName(QStringLiteral("Title"));
    // Without this the frame would not paint the palette colour that SetActiveCaption sets.
    title_->setAutoFillBackground(true);
    title_->setFocusPolicy(Qt::ClickFocus);
    auto* titleLayout = new QHBoxLayout(title_);
    titleLayout->setContentsMargins(4, 1, 1, 1);
    caption_ = new QLabel(title_);
    caption_->setObjectName(QStringLiteral("lblTitle"));
    restore_ = new QToolButton(title_);
    restore_->setObjectName(QStringLiteral("btnRestore"));
    restore_->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    restore_->setAutoRaise(true);
    close_ = new QToolButton(title_);
    close_->setObjectName(QStringLiteral("btnClose"));
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setAutoRaise(true);
    titleLayout->addWidget(caption_, 1);
    titleLayout->addWidget(restore_);
    titleLayout->addWidget(close_);
    layout->addWidget(title_);

    log_ = new QTextEdit(this);
    log_->setObjectName(QStringLiteral("ChatLog"));
    log_->setReadOnly(true);
    log_->setAcceptRichText(false);
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(log_, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    input_ = new TChatInput(bottom);
    input_->setFixedHeight(48);
    send_ = new QPushButton(QStringLiteral("&Enviar"), bottom);
    send_->setObjectName(QStringLiteral("btnEnviar"));
    send_->setDefault(true);
    bottomLayout->addWidget(input_);
    bottomLayout->addWidget(send_);
    layout->addWidget(bottom);

    input_->OnEnter = [this] { send_->click(); };
    // The callbacks are tested at click time, so they may be assigned after construction or left
    // empty.
    connect(send_, &QPushButton::clicked, this, [this] {
        if (OnSend) OnSend(this);
    });
    connect(close_, &QToolButton::clicked, this, [this] {
        if (OnClose) OnClose(this);
    });
    connect(restore_, &QToolButton::clicked, this, &TfrmChatRoom::ToggleFloating);
    // One filter watches the four widgets through which the user enters the panel; eventFilter
    // turns their events into OnActivate.
    for (QWidget* w : {static_cast<QWidget*>(title_), static_cast<QWidget*>(caption_), static_cast<QWidget*>(log_),
                       static_cast<QWidget*>(input_)})
        w->installEventFilter(this);
    SetActiveCaption(false);
}

// The caption label serves the docked panel and the window title the floating one.
void TfrmChatRoom::SetPartner(const QString& uuid, const QString& caption) {
    partner_ = uuid;
    caption_->setText(caption);
    setWindowTitle(caption);
}

QString TfrmChatRoom::Caption() const { return caption_->text(); }

// Writes through a cursor of its own, so a selection the user has made in the log is kept.
void TfrmChatRoom::AddLine(const QString& text, const QColor& colour) {
    QTextCursor cursor(log_->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    format.setBackground(Qt::white);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    format.setFont(font);
    // An empty document already has one block; starting another would leave a blank first line.
    if (!log_->document()->isEmpty()) cursor.insertBlock();
    // typed text is shown as typed: never read as markup
    cursor.insertText(text, format);
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

QString TfrmChatRoom::LogText() const { return log_->toPlainText(); }

// The flag is kept besides the colour because TfrmChat::CloseRoom asks for it to decide whether
// another room must take over.
void TfrmChatRoom::SetActiveCaption(bool active) {
    active_ = active;
    QPalette p = title_->palette();
    p.setColor(QPalette::Window, active ? kActiveCaption : kInactiveCaption);
    title_->setPalette(p);
}

void TfrmChatRoom::ToggleFloating() {
    if (!floating_) {
        // Position and size are read before setParent, which turns the widget into a top-level
        // window and changes what its coordinates mean.
        const QPoint at = mapToGlobal(QPoint(0, 0));
        const QSize size = this->size();
        floating_ = true;
        setParent(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        // Lifts the fixed docked width so the floating window can be resized.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        // Moves up 20 pixels and grows by 25: a panel at y = 100 and 400 high becomes y = 80 and
        // 425. The show() after it is needed because setParent hides the widget.
        setGeometry(at.x(), at.y() - 20, size.width(), size.height() + 25);
        show();
        return;
    }
    floating_ = false;
    setParent(area_, Qt::Widget);
    setFixedWidth(kDockedWidth);
    // Returns as the leftmost room, wherever it stood before; the owner's list keeps its opening
    // order.
    if (auto* box = qobject_cast<QHBoxLayout*>(area_->layout())) box->insertWidget(0, this);
    show();
}

// Only observes: the base call lets the event go on to its widget. A click on the caption also
// sends the focus to the input, ready to type.
bool TfrmChatRoom::eventFilter(QObject* watched, QEvent* event) {
    const bool clicked = (watched == title_ || watched == caption_) && event->type() == QEvent::MouseButtonPress;
    if (event->type() == QEvent::FocusIn || clicked) {
        if (OnActivate) OnActivate(this);
        if (clicked) input_->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// Covers activating the floating window without a focus event in a watched widget. The event also
// comes on deactivation, hence the isActiveWindow test.
void TfrmChatRoom::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && floating_ && isActiveWindow() && OnActivate) OnActivate(this);
    QWidget::changeEvent(event);
}

}  // namespace tarvelo
