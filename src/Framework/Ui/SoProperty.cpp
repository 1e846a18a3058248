/*
 * Gives the controls their common frame: a label, a panel holding the main editor, and further
 * widgets at the right edge, tied to a property through tag_. An editor is passed to SetEditor,
 * then ArrangeControls fixes the sizes and leaves the placing to LayoutChildren, which also runs
 * on resizing. Application-wide focus changes become one enter and one exit for the whole control,
 * and leaving reports input errors to the property. Its error message appears in the caption and,
 * while the focus is inside, in a floating label. The key helpers let handlers change or swallow a
 * key before the editor uses it.
 */
#include "Framework/Ui/SoProperty.h"

#include <QApplication>
#include <algorithm>
#include <QFontMetrics>
#include <QMouseEvent>

#include "Framework/Ui/ControlRules.h"
#include "Framework/Ui/Editors.h"

namespace tarvelo {

// The caption "Name" with the message "is required" gives "Name - is required"; without a message
// no dash is added.
QString CaptionWithMessage(const QString& caption, const QString& message) {
    if (message.isEmpty()) return caption;
    return caption + QStringLiteral(" - ") + message;
}

// ---------------------------------------------------------------- TsoLabel

TsoLabel::TsoLabel(QWidget* parent) : QWidget(parent) {
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_->setAttribute(Qt::WA_TranslucentBackground);
    // The inner label covers the whole widget, so double clicks reach it first and have to be
    // caught there.
    label_->installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);
}

QString TsoLabel::Caption() const { return caption_; }

void TsoLabel::SetCaption(const QString& caption) {
    caption_ = caption;
    label_->setGeometry(0, 0, width(), height());
    if (autoSize_) SizeToText();
    ShowCaption();
}

void TsoLabel::ShowCaption() {
    // A caption wider than the label shows its start and ends in "…": a right-aligned
    // text cut at its left edge would hide what a failed field's message begins with.
    QString shown = caption_;
    if (!autoSize_ && !label_->wordWrap()) {  // a wrapped caption takes more lines instead
        const QFontMetrics fm(label_->font());
        // the trailing blank of a control's caption is no ink: it may be cut; two pixels
        // kept clear, so the first letter's ink is never on the label's edge
        QString ink = QString(caption_).remove(QChar('&'));
        while (ink.endsWith(QChar(' '))) ink.chop(1);
        // The ampersand marking the shortcut letter is not drawn and so not measured. At width
        // 100, a caption of 100 pixels stays whole and one of 110 is shortened to fit 98.
        if (fm.horizontalAdvance(ink) > width())
            shown = fm.elidedText(caption_, Qt::ElideRight, qMax(0, width() - 2), Qt::TextShowMnemonic);
    }
    if (label_->text() != shown) label_->setText(shown);
}

void TsoLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_) SizeToText();
    ShowCaption();
}

QWidget* TsoLabel::FocusControl() const { return label_->buddy(); }

void TsoLabel::SetFocusControl(QWidget* control) { label_->setBuddy(control); }

void TsoLabel::SetAlignment(TsoTextAlignment alignment) {
    alignment_ = alignment;
    Qt::Alignment h = alignment == taLeftJustify ? Qt::AlignLeft
                      : alignment == taCenter    ? Qt::AlignHCenter
                                                 : Qt::AlignRight;
    label_->setAlignment(h | Qt::AlignVCenter);
}

void TsoLabel::SetColor(const QColor& color) {
    color_ = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void TsoLabel::SizeToText() {
    const QFontMetrics fm(label_->font());
    QString shown = caption_;
    shown.remove(QChar('&'));
    resize(fm.horizontalAdvance(shown) + 4, fm.height() + 4);
    // Set here as well as in resizeEvent, because Qt holds back the resize event of a widget that
    // is not shown yet.
    label_->setGeometry(0, 0, width(), height());
}

void TsoLabel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    label_->setGeometry(0, 0, width(), height());
    ShowCaption();
}

void TsoLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    QWidget::mouseDoubleClickEvent(e);
    if (OnDblClick) OnDblClick(this);
}

bool TsoLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && event->type() == QEvent::MouseButtonDblClick) {
        if (OnDblClick) OnDblClick(this);
        // Stopping the event keeps it from travelling on to this widget's own
        // mouseDoubleClickEvent, which would raise OnDblClick a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TsoProperty

TsoProperty::TsoProperty(QWidget* parent) : QWidget(parent) {
    label_ = new TsoLabel(this);
    label_->setGeometry(0, 0, 100, 20);
    // Passed on with the control, not the label, as the sender.
    label_->OnDblClick = [this](QObject*) {
        if (OnDblClick) OnDblClick(this);
    };
    resize(250, 21);
    connect(qApp, &QApplication::focusChanged, this, &TsoProperty::FocusChanged);
}

TsoProperty::~TsoProperty() {
    // A property still pointing here must not reach a destroyed control.
    if (tag_ && tag_->Control() == this) tag_->SetControl(nullptr);
    delete messageLabel_;  // it lives on the window, not on this control
}

// Drops the blank that SetCaption and RefreshLabel append. While an error is shown the result
// includes its message; the plain caption is in baseCaption_.
QString TsoProperty::Caption() const {
    const QString t = label_->Caption();
    return t.isEmpty() ? t : t.left(t.size() - 1);
}

void TsoProperty::SetCaption(const QString& caption) {
    baseCaption_ = caption;
    baseCaptionKept_ = true;
    // the caption the operator reads: the validation's messages name the field by it
    setProperty("fieldCaption", caption);
    label_->SetCaption(caption + QChar(' '));
}

void TsoProperty::SetLabelWidth(int width) {
    labelWidth_ = width;
    LayoutChildren();
}

void TsoProperty::SetLabelLayout(TsoLabelLayout layout) {
    labelLayout_ = layout;
    switch (layout) {
        case llLeft:
            label_->show();
            label_->SetAlignment(taRightJustify);
            break;
        case llTop:
            label_->show();
            labelHeight_ = 22;
            label_->SetAlignment(taLeftJustify);
            break;
        case llNone: label_->hide(); break;
    }
    LayoutChildren();
}

// The main editor comes first, then the right-hand widgets in their order; SetFocus relies on this
// to try the main editor first.
std::vector<QWidget*> TsoProperty::Editors() const {
    std::vector<QWidget*> out;
    if (editor_) out.push_back(editor_);
    for (const auto& w : right_)
        if (w) out.push_back(w);
    return out;
}

void TsoProperty::SetEditor(QWidget* editor) {
    if (editor_ && editor_ != editor) {
        // Deleted later: the old editor may be the sender of the event being handled.
        QObject::disconnect(editor_, nullptr, this, nullptr);
        editor_->hide();
        editor_->setParent(nullptr);
        editor_->deleteLater();
    }
    editor_ = editor;
    // Tells ArrangeControls to take the size from this editor once; later calls go on from the
    // stored editorSize_.
    freshEditor_ = editor_ != nullptr;
    if (editor_ && panel_) {
        editor_->setParent(panel_);
        // Changing a widget's parent hides it, so it must be shown again. Before the panel exists,
        // ArrangeControls does both steps.
        editor_->show();
    }
}

// Works out the editor's area and then the control's size from it. With a label 100 wide on the
// left, an editor of 150 and a button of 20, a control without a parent grows to 270. Inside a
// parent the control's own width rules: at 250 the area is 150, the editor gets 130 and the
// control stays at 250. With the label on top or hidden, a parented control keeps its height
// instead, and its width follows the editor and the visible widgets beside it.
void TsoProperty::ArrangeControls() {
    if (!panel_) {
        panel_ = new QWidget(this);
        panel_->setAutoFillBackground(true);
        QPalette pal = panel_->palette();
        pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
        panel_->setPalette(pal);
        panel_->show();
        panel_->lower();
    }
    if (editor_ && freshEditor_) {
        editorSize_ = editor_->size();
        freshEditor_ = false;
    }
    int areaW = editorSize_.width(), editorH = editorSize_.height();
    if (editor_) {
        if (editor_->parentWidget() != panel_) editor_->setParent(panel_);
        editor_->show();
    }
    for (const auto& w : right_)
        if (w && !w->isHidden()) areaW += w->width();
    if (parentWidget()) {
        switch (labelLayout_) {
            case llLeft: areaW = width() - labelWidth_; break;
            case llTop: editorH = height() - labelHeight_; break;
            case llNone: editorH = height(); break;
        }
    }
    areaW = qMax(0, areaW);
    editorH = qMax(0, editorH);
    int rightW = 0;
    for (const auto& w : right_)
        if (w && !w->isHidden()) rightW += w->width();
    editorSize_ = QSize(qMax(0, areaW - rightW), editorH);
    switch (labelLayout_) {
        case llLeft:
            label_->show();
            resize(areaW + labelWidth_, editorH);
            break;
        case llTop:
            label_->show();
            resize(areaW, editorH + labelHeight_);
            break;
        case llNone:
            label_->hide();
            resize(areaW, editorH);
            break;
    }
    // Called directly because a resize to the same size raises no resize event, yet the editor or
    // the right-hand widgets may have changed.
    LayoutChildren();
    if (editor_) {
        // The label's shortcut must lead to the widget that really takes the keyboard, which for a
        // composite editor is its focus proxy.
        QWidget* focusTarget = editor_->focusProxy() ? editor_->focusProxy() : editor_;
        label_->SetFocusControl(focusTarget);
    }
}

void TsoProperty::LayoutChildren() {
    const int w = width(), h = height();
    int left = 0, top = 0;
    switch (labelLayout_) {
        case llLeft:
            label_->setGeometry(0, 0, labelWidth_, h);
            left = labelWidth_;
            break;
        case llTop:
            label_->setGeometry(0, 0, w, labelHeight_);
            top = labelHeight_;
            break;
        case llNone: break;
    }
    // Right-hand widgets are placed from the edge inwards, so the first in right_ ends up
    // outermost. In a width of 250 with a left label of 100, widgets of 20 and 30 start at 230 and
    // 200, and the panel gets 100 to 200.
    int right = w;
    for (const auto& rw : right_) {
        if (!rw || rw->isHidden()) continue;
        const int rwW = rw->width();
        rw->setGeometry(right - rwW, top, rwW, qMax(0, h - top));
        right -= rwW;
    }
    if (panel_) {
        panel_->setGeometry(left, top, qMax(0, right - left), qMax(0, h - top));
        if (editor_ && editor_->parentWidget() == panel_) {
            // The highlight is the panel's own colour showing around an editor drawn one pixel
            // smaller on each side: a panel of 100 by 21 leaves the editor 98 by 19.
            const int b = highlightBorder_;
            editor_->setGeometry(b, b, qMax(0, panel_->width() - 2 * b), qMax(0, panel_->height() - 2 * b));
        }
    }
}

void TsoProperty::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayoutChildren();
}

bool TsoProperty::Enabled() const { return editor_ ? editor_->isEnabled() : isEnabled(); }

void TsoProperty::SetEnabled(bool enabled) {
    // The control itself stays enabled, so its label still receives double clicks.
    for (QWidget* w : Editors()) w->setEnabled(enabled);
}

void TsoProperty::SetHilighted(bool hilighted) {
    highlightBorder_ = hilighted ? 1 : 0;
    if (panel_) {
        QPalette pal = panel_->palette();
        pal.setColor(QPalette::Window,
                     QApplication::palette().color(hilighted ? QPalette::Highlight : QPalette::Button));
        panel_->setPalette(pal);
    }
    LayoutChildren();
}

QColor TsoProperty::Color() const { return EditorBackground(editor_); }

void TsoProperty::SetColor(const QColor& color) {
    if (editor_) SetEditorColors(editor_, color, EditorTextColor(editor_));
}

QColor TsoProperty::FontColor() const { return EditorTextColor(editor_); }

void TsoProperty::SetFontColor(const QColor& color) {
    if (editor_) SetEditorColors(editor_, EditorBackground(editor_), color);
}

QFont TsoProperty::Font() const { return editor_ ? editor_->font() : font(); }

void TsoProperty::SetFont(const QFont& font) {
    if (editor_) editor_->setFont(font);
}

QString TsoProperty::Hint() const { return editor_ ? editor_->toolTip() : QString(); }

void TsoProperty::SetHint(const QString& hint) {
    if (editor_) editor_->setToolTip(hint);
}

void TsoProperty::SetFocus() {
    for (QWidget* w : Editors()) {
        QWidget* target = w->focusProxy() ? w->focusProxy() : w;
        if (target->isEnabled() && (target->focusPolicy() & Qt::TabFocus) && !target->isHidden()) {
            target->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // When no widget accepts focus by Tab, the main editor is still asked, so one taken out of the
    // tab order can be reached from code.
    if (editor_) editor_->setFocus(Qt::OtherFocusReason);
}

bool TsoProperty::Contains(const QWidget* w) const {
    // Pop-ups (calculator, calendar, suggestions) are separate windows parented here.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p == this) return true;
    return false;
}

bool TsoProperty::Focused() const { return Contains(QApplication::focusWidget()); }

void TsoProperty::FocusChanged(QWidget* old, QWidget* now) {
    (void)old;
    if (!now) return;  // the application lost the focus: the control keeps it
    const bool in = Contains(now);
    // Another window taking the focus (a modal lookup or item window) does not end
    // the editing, as the application losing it does not; pop-ups are contained.
    if (!in && now->window() != window()) return;
    // inside_ limits the events to real crossings: moving from the editor to a button of the same
    // control raises neither. It is set before ShowMessageLabel, which reads it.
    if (in && !inside_) {
        inside_ = true;
        DoEnter();
        ShowMessageLabel();
    } else if (!in && inside_) {
        inside_ = false;
        DoExit();
        ShowMessageLabel();
    }
}

void TsoProperty::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TsoProperty::DoExit() {
    if (OnExit) OnExit(this);
    // Runs after OnExit, so a correction made by the handler is already in the text that is
    // checked.
    TellInputError();
}

// Passes the control's input error to the property and takes it back once the input is right.
// toldInputError_ remembers what was told: if that was "bad date", the message is cleared only
// while the property still shows "bad date", so a different message set in the meantime survives.
void TsoProperty::TellInputError() {
    TSystemProperty* p = tag_;
    if (!p) return;
    const QString error = InputError();
    if (!error.isEmpty()) {
        if (p->ErrorMessage() != error) p->SetErrorMessage(error);
    } else if (!toldInputError_.isEmpty() && p->ErrorMessage() == toldInputError_) {
        p->SetErrorMessage(QString());
    }
    toldInputError_ = error;
}

void TsoProperty::SetControlColor(quint32 rgb) { SetColor(RgbColor(rgb)); }

void TsoProperty::SetControlFontColor(quint32 rgb) { SetFontColor(RgbColor(rgb)); }

void TsoProperty::SetControlReadOnly(bool readOnly) {
    SetReadOnly(readOnly);
    // A read-only control also leaves the tab order, and making it editable puts it back.
    SetTabStop(!readOnly);
}

void TsoProperty::RefreshLabel() {
    if (!tag_) return;
    // Without a caption from SetCaption, the label's present one is kept the first time. Reading
    // it anew at each refresh would pile messages up, as in "Name - first - second".
    if (!baseCaptionKept_) {
        baseCaption_ = Caption();
        baseCaptionKept_ = true;
    }
    label_->SetCaption(CaptionWithMessage(baseCaption_, tag_->ErrorMessage()) + QChar(' '));
    ShowMessageLabel();
    // the whole message, also where the caption cannot show it all
    label_->setToolTip(tag_->GetLabelText());
    SetHint(tag_->GetLabelText());
}

void TsoProperty::ShowMessageLabel() {
    const bool failed = tag_ && !tag_->ErrorMessage().isEmpty();
    QWidget* top = window();
    // The message needs a window other than this control to lie on, and is shown only while the
    // focus is inside.
    if (!failed || !inside_ || !top || top == this || !isVisible()) {
        if (messageLabel_) messageLabel_->hide();
        return;
    }
    if (!messageLabel_) {
        // A child of the window, so it can extend beyond this control's edges; mouse events pass
        // through to what lies beneath.
        messageLabel_ = new QLabel(top);
        messageLabel_->setObjectName(QStringLiteral("lblMensaje"));
        messageLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        messageLabel_->setAutoFillBackground(true);
        messageLabel_->setMargin(2);
        QPalette pal = messageLabel_->palette();
        pal.setColor(QPalette::Window, QColor(Qt::red));
        pal.setColor(QPalette::WindowText, QColor(Qt::white));
        messageLabel_->setPalette(pal);
    } else if (messageLabel_->parentWidget() != top) {
        messageLabel_->setParent(top);
    }
    QString text = CaptionWithMessage(baseCaption_, tag_->ErrorMessage());
    text.remove(QChar('&'));
    messageLabel_->setText(text);
    messageLabel_->adjustSize();  // as wide as its text
    // under the control, or over it at the window's bottom; inside the window's width
    const QSize size = messageLabel_->size();
    QPoint at = mapTo(top, QPoint(0, height()));
    // In a window 300 high, a control at 270 with height 21 puts the label at 291; a label 18 high
    // would end at 309, so it moves up to 252.
    if (at.y() + size.height() > top->height()) at.setY(mapTo(top, QPoint(0, 0)).y() - size.height());
    // The inner maximum keeps the upper bound from going below 0, which std::clamp requires; a
    // label wider than the window starts at 0.
    at.setX(std::clamp(at.x(), 0, std::max(top->width() - size.width(), 0)));
    messageLabel_->move(at);
    messageLabel_->raise();
    messageLabel_->show();
}

// Gives the character a key press would type, or a null one for Delete, Tab, code 127 and keys
// without text. Backspace does count as a character.
QChar TsoProperty::PressedChar(const QKeyEvent* event, const QString& text) {
    if (event->key() == Qt::Key_Delete || text.isEmpty()) return QChar();
    const QChar c = text[0];
    if (c.unicode() == 127 || c.unicode() == 9) return QChar();
    return c;
}

// Runs the control's erase rule, OnKeyDown, the typing rule and OnKeyPress in that order. True
// means the key is used up; false lets the editor go on with text, which may have been replaced.
bool TsoProperty::HandleEditorKey(QKeyEvent* event, QString& text, const TKeyEvent& onKeyDown,
                                  const TKeyPressEvent& onKeyPress, const TEditorKeyRules& rules) {
    int key = event->key();
    const bool erased = key == Qt::Key_Delete && rules.erase && rules.erase(false);
    if (erased) key = 0;
    if (onKeyDown) onKeyDown(this, key, event->modifiers() & ~Qt::KeypadModifier);
    // Qt can deliver an event whose key is 0 from the start, so 0 counts as swallowed only if the
    // erase rule or a handler could have set it.
    if (key == 0 && (erased || onKeyDown)) return true;
    const QChar original = PressedChar(event, text);
    if (original.isNull()) return false;
    QChar ch = original;
    // A Backspace done by the rule becomes a null character, which OnKeyPress still sees. One the
    // rule declines goes to the typing rule like any other character.
    if (ch == QChar('\b') && rules.erase && rules.erase(true))
        ch = QChar();
    else if (rules.typed)
        rules.typed(ch);
    if (onKeyPress) onKeyPress(this, ch);
    if (ch.isNull()) return true;
    // If a rule or handler turned a point into a comma, the editor receives "," as the typed text.
    if (ch != original) text = QString(ch);
    return false;
}

// The character half of HandleEditorKey without rules, for callers that raise OnKeyDown
// themselves, as TsoLinkedControl::KeyHook does.
bool TsoProperty::RaiseKeyPress(QKeyEvent* event, QString& text, const TKeyPressEvent& onKeyPress) {
    const QChar ch = PressedChar(event, text);
    if (ch.isNull() || !onKeyPress) return false;
    QChar c = ch;
    onKeyPress(this, c);
    if (c.isNull()) return true;
    if (c != ch) text = QString(c);
    return false;
}

}  // namespace tarvelo
