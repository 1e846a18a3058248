/*
 * Edits long text in a plain or a rich text editor, chosen by mode_, and rebuilds the editor
 * whenever the mode is set. Plain text is exchanged with CR LF line ends, while both rich modes go
 * through an RTF document, with loadedRtf_ keeping the source last loaded. A change in the editor
 * first runs LimitLength and then OnChange. RefreshFromProperty fills the memo from the property
 * in Tag.
 */
#include "Framework/Ui/SoMemo.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "Framework/Ui/RichText.h"

namespace tarvelo {

TsoMemo::TsoMemo(QWidget* parent) : TsoProperty(parent) {
    CreateEditor(true, 150);
    ArrangeControls();
}

void TsoMemo::CreateEditor(bool fromConstructor, int width) {
    auto hook = [this](QKeyEvent* e, QString& t) { return HandleEditorKey(e, t, OnKeyDown, OnKeyPress); };
    QWidget* editor = nullptr;
    if (mode_ == memText) {
        auto* plain = new THookPlainTextEdit();
        plain->KeyHook = hook;
        plain->setTabChangesFocus(true);
        if (fromConstructor) {
            plain->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        connect(plain, &QPlainTextEdit::textChanged, this, [this] {
            // The limit is applied first, so an OnChange handler reads the text already cut. The
            // cut itself raises textChanged again, which is why LimitLength guards against
            // re-entry.
            LimitLength();
            if (OnChange) OnChange(this);
        });
        plain->setReadOnly(readOnly_);
        editor = plain;
    } else {
        auto* rich = new THookTextEdit();
        rich->KeyHook = hook;
        rich->setTabChangesFocus(true);
        rich->setAcceptRichText(true);
        connect(rich, &QTextEdit::textChanged, this, [this] {
            LimitLength();
            if (OnChange) OnChange(this);
        });
        rich->setReadOnly(readOnly_);
        editor = rich;
    }
    editor->resize(width, 89);
    SetEditor(editor);
}

void TsoMemo::SetEditMode(TsoMemoMode mode) {
    // Everything is read from the old editor before CreateEditor replaces it, and mode_ must
    // change before that call because it decides which editor is built and how SetText reads the
    // text.
    const QString text = Text();
    const QFont font = Font();
    const QColor fontColor = FontColor();
    const bool readOnly = readOnly_;
    const QString hint = Hint();
    const int width = Editor()->width();
    const QSize size = Editor()->size();
    mode_ = mode;
    CreateEditor(false, width);
    // ArrangeControls takes a new editor's own size as its starting point, so the old size, height
    // included, has to be back before it runs.
    Editor()->resize(size);
    SetText(text);
    SetFont(font);
    SetFontColor(fontColor);
    SetReadOnly(readOnly);
    SetHint(hint);
    ArrangeControls();
}

QString TsoMemo::Text() const {
    if (auto* plain = PlainEditor()) {
        QString t = plain->toPlainText();
        t.replace(QChar('\n'), QStringLiteral("\r\n"));
        return t;
    }
    return GetRichText();
}

void TsoMemo::SetText(const QString& text) {
    switch (mode_) {
        case memText: {
            QString t = text;
            // The document counts a line end as one character: "a", CR LF, "b" is stored as three
            // characters, and Text gives the four back.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            PlainEditor()->setPlainText(t);
            break;
        }
        case memRTF: SetRichText(text); break;
        case memHTML: {
            // Text that is already RTF (kept from a rich editor when the mode changes)
            // is shown as it is; converting it again would show its source.
            const QString rtf = LooksLikeRtf(text) ? text : HtmlToRtf(text);
            LoadRtfIntoDocument(rtf, *RichEditor()->document());
            loadedRtf_ = rtf;
            // Cleared after the load, so that only later edits count as changes when GetRichText
            // decides between loadedRtf_ and a fresh conversion.
            RichEditor()->document()->setModified(false);
            RichEditor()->moveCursor(QTextCursor::Start);
            break;
        }
    }
}

QString TsoMemo::GetRichText() const {
    QTextEdit* rich = RichEditor();
    if (!rich) return QString();
    // What was loaded goes back unchanged while the operator changed nothing.
    if (!rich->document()->isModified() && !loadedRtf_.isEmpty()) return loadedRtf_;
    // A document the operator has emptied gives an empty string, not the RTF of an empty page.
    if (rich->document()->isEmpty()) return QString();
    return RtfFromDocument(*rich->document());
}

void TsoMemo::SetRichText(const QString& rtf) {
    QTextEdit* rich = RichEditor();
    if (!rich || rtf.isEmpty()) return;
    LoadRtfIntoDocument(rtf, *rich->document());
    loadedRtf_ = rtf;
    rich->document()->setModified(false);
    rich->moveCursor(QTextCursor::Start);
}

void TsoMemo::SetMaxLength(int length) {
    maxLength_ = qMax(0, length);
    LimitLength();
}

void TsoMemo::LimitLength() {
    if (maxLength_ <= 0 || limiting_) return;
    QTextDocument* doc = PlainEditor() ? PlainEditor()->document() : RichEditor()->document();
    // characterCount includes the closing paragraph mark, so an empty document counts 1. With a
    // limit of 4, "abcdef" counts 7, has length 6, and loses "ef" from position 4 on.
    const int length = doc->characterCount() - 1;
    if (length <= maxLength_) return;
    // The characters past the limit go, wherever they were typed or pasted.
    limiting_ = true;
    QTextCursor cursor(doc);
    cursor.setPosition(maxLength_);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    limiting_ = false;
}

QColor TsoMemo::Color() const { return EditorBackground(Editor()); }

void TsoMemo::SetColor(const QColor& color) {
    if (mode_ == memRTF) return;
    TsoProperty::SetColor(color);
}

void TsoMemo::SetFontColor(const QColor& color) {
    if (mode_ == memRTF) return;
    TsoProperty::SetFontColor(color);
}

void TsoMemo::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (auto* plain = PlainEditor()) plain->setReadOnly(readOnly);
    if (auto* rich = RichEditor()) rich->setReadOnly(readOnly);
}

// No field keeps the tab stop; it is read back from the editor's focus policy.
bool TsoMemo::GetTabStop() const { return Editor()->focusPolicy() == Qt::StrongFocus; }

void TsoMemo::SetTabStop(bool tabStop) { Editor()->setFocusPolicy(TabFocusPolicy(tabStop)); }

void TsoMemo::RefreshFromProperty() {
    TSystemProperty* p = Tag();
    if (!p) return;
    // A basic property gives its value as a string; another kind gives its display text.
    if (auto* b = dynamic_cast<TBasicProperty*>(p))
        SetText(b->GetAsString());
    else
        SetText(p->GetDisplayText());
}

}  // namespace tarvelo
