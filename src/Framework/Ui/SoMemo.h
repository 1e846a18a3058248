#pragma once
// The memo control: plain text, rich text (RTF) or a small subset of HTML shown as
// rich text (an e-mail body).
#include <QPlainTextEdit>
#include <QTextEdit>

#include "Framework/Ui/Editors.h"
#include "Framework/Ui/SoProperty.h"

namespace tarvelo {

enum TsoMemoMode { memText, memRTF, memHTML };

class TsoMemo : public TsoProperty {
    Q_OBJECT
public:
    explicit TsoMemo(QWidget* parent = nullptr);
    TsoMemoMode EditMode() const { return mode_; }
    // Re-creates the editor even for the same mode; the text is kept and written
    // in the new mode (a plain text holding "<br>" becomes paragraphs in memHTML).
    void SetEditMode(TsoMemoMode mode);

    // memText: the text, lines joined by CR LF. memRTF and memHTML: the content as
    // RTF (what was loaded, as long as the operator changed nothing).
    QString Text() const;
    // memRTF: an empty value changes nothing. memHTML: converted by HtmlToRtf.
    void SetText(const QString& text);
    QString GetRichText() const;
    void SetRichText(const QString& rtf);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);  // 0: no limit

    QColor Color() const override;
    void SetColor(const QColor& color) override;      // ignored in memRTF
    void SetFontColor(const QColor& color) override;  // ignored in memRTF
    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    bool GetTabStop() const override;
    void SetTabStop(bool tabStop) override;
    void RefreshFromProperty() override;

    QPlainTextEdit* PlainEditor() const { return qobject_cast<QPlainTextEdit*>(Editor()); }
    QTextEdit* RichEditor() const { return qobject_cast<QTextEdit*>(Editor()); }

    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

private:
    void CreateEditor(bool fromConstructor, int width);
    void LimitLength();
    TsoMemoMode mode_ = memText;
    int maxLength_ = 0;
    bool readOnly_ = false;
    bool limiting_ = false;
    QString loadedRtf_;
};

}  // namespace tarvelo
