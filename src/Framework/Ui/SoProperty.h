#pragma once
// The base of the property-bound controls: a caption (TsoLabel) beside or above an
// editor that the subclass makes. The control knows nothing of business objects;
// the edit-frame binding keeps the property in Tag, fills the control and listens
// to its events. Through IPropertyControl the property colours and locks it.
#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "Framework/Core/SystemProperty.h"

namespace tarvelo {

using TNotifyEvent = std::function<void(QObject* sender)>;
// Key down: the key (a Qt::Key) by reference; setting it to 0 swallows the key.
using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
// Key press: the character by reference; #0 swallows it, another character is
// what the editor receives.
using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

enum TsoLabelLayout { llLeft = 0, llTop = 1, llNone = 2 };
enum TsoTextAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// The caption control: one inner label, right-justified and vertically centred.
class TsoLabel : public QWidget {
    Q_OBJECT
public:
    explicit TsoLabel(QWidget* parent = nullptr);
    QString Caption() const;
    void SetCaption(const QString& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    QWidget* FocusControl() const;
    void SetFocusControl(QWidget* control);
    TsoTextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TsoTextAlignment alignment);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    QLabel* InnerLabel() const { return label_; }
    TNotifyEvent OnDblClick;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SizeToText();
    void ShowCaption();
    QLabel* label_;
    QString caption_;
    bool autoSize_ = false;
    TsoTextAlignment alignment_ = taRightJustify;
    QColor color_ = Qt::white;
};

class TsoProperty : public QWidget, public IPropertyControl {
    Q_OBJECT
public:
    explicit TsoProperty(QWidget* parent = nullptr);
    ~TsoProperty() override;

    // Stored with one trailing blank ("&Código: "); read back without it.
    QString Caption() const;
    void SetCaption(const QString& caption);
    int LabelWidth() const { return labelWidth_; }
    void SetLabelWidth(int width);
    TsoLabelLayout LabelLayout() const { return labelLayout_; }
    // Moves, shows or hides the caption only; the control keeps its bounds.
    void SetLabelLayout(TsoLabelLayout layout);
    // Lays the control out around its editor (see the source for the sizes).
    virtual void ArrangeControls();

    virtual bool GetReadOnly() const { return false; }
    virtual void SetReadOnly(bool readOnly) { (void)readOnly; }
    virtual bool GetTabStop() const { return true; }
    virtual void SetTabStop(bool tabStop) { (void)tabStop; }
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Hilighted() const { return highlightBorder_ == 1; }
    void SetHilighted(bool hilighted);

    // The editor's colours, font and hint; subclasses with more than one editor or an
    // empty state override them.
    virtual QColor Color() const;
    virtual void SetColor(const QColor& color);
    virtual QColor FontColor() const;
    virtual void SetFontColor(const QColor& color);
    virtual QFont Font() const;
    virtual void SetFont(const QFont& font);
    virtual QString Hint() const;
    virtual void SetHint(const QString& hint);

    // Focuses the editor (the first tab stop inside the control).
    void SetFocus();
    bool Focused() const;

    TsoLabel* Label() const { return label_; }
    QWidget* Editor() const { return editor_; }
    QWidget* InnerPanel() const { return panel_; }

    // The bound property (the binding's Tag); not owned.
    TSystemProperty* Tag() const { return tag_; }
    void SetTag(TSystemProperty* property) { tag_ = property; }

    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // IPropertyControl
    void SetControlColor(quint32 rgb) override;
    void SetControlFontColor(quint32 rgb) override;
    void SetControlReadOnly(bool readOnly) override;
    void RefreshFromProperty() override {}
    void RefreshLabel() override;
    QObject* ControlObject() override { return this; }

protected:
    // The subclass's editor; the previous one is deleted.
    void SetEditor(QWidget* editor);
    // Widgets placed at the right edge of the control, beside the inner panel
    // (the year of a month editor, the time part of a date-time control).
    void SetRightWidgets(std::vector<QPointer<QWidget>> widgets) { right_ = std::move(widgets); }
    void LayoutChildren();
    // Every editor (and the widgets inside it) of this control, for the enabled
    // state and focus handling.
    virtual std::vector<QWidget*> Editors() const;
    virtual void DoEnter();
    virtual void DoExit();
    // Marks the bound property failed while the control holds an entry that reads as
    // no value (InputError), and lifts that mark once it reads again. Run on leaving.
    void TellInputError();
    void resizeEvent(QResizeEvent* e) override;

    // What a control adds to its editor's keys, both optional. `erase` is asked for
    // Delete and for Backspace (its argument) and empties the control when the key
    // would erase the whole entry, answering whether it did; `typed` sees every other
    // character before the key-press handler does.
    struct TEditorKeyRules {
        std::function<bool(bool backspace)> erase;
        std::function<void(QChar ch)> typed;
    };
    // One key of the control's editor: the control's rules, then its key-down and
    // key-press handlers. Answers true when the key was swallowed (the control erased
    // by Delete, the key set to 0, the character to #0). `text` is the character the
    // editor will receive; the key-press handler may change it.
    bool HandleEditorKey(QKeyEvent* event, QString& text, const TKeyEvent& onKeyDown, const TKeyPressEvent& onKeyPress,
                         const TEditorKeyRules& rules = {});
    bool RaiseKeyPress(QKeyEvent* event, QString& text, const TKeyPressEvent& onKeyPress);
    static QChar PressedChar(const QKeyEvent* event, const QString& text);

private:
    void FocusChanged(QWidget* old, QWidget* now);
    bool Contains(const QWidget* w) const;
    TsoLabel* label_;
    QWidget* editor_ = nullptr;
    QWidget* panel_ = nullptr;
    std::vector<QPointer<QWidget>> right_;
    // The editor's own size: what it was made with, then what ArrangeControls gave it.
    // Moving the caption does not change it, so a later ArrangeControls starts from it.
    QSize editorSize_;
    bool freshEditor_ = false;
    TsoLabelLayout labelLayout_ = llLeft;
    int labelWidth_ = 100;
    int labelHeight_ = 20;
    int highlightBorder_ = 0;
    QString baseCaption_;
    bool baseCaptionKept_ = false;
    TSystemProperty* tag_ = nullptr;
    bool inside_ = false;
    QString toldInputError_;

private:
    // While the control holds the focus and its property failed, the whole caption and
    // message show in a label of their own width under the control (the caption's own
    // label may be too narrow for them); hidden otherwise.
    void ShowMessageLabel();
    QPointer<QLabel> messageLabel_;
};

// The focus policy of an editor that is, or is not, a tab stop (a click still focuses it).
inline TBasicProperty* Basic(TSystemProperty* p) { return dynamic_cast<TBasicProperty*>(p); }

inline Qt::FocusPolicy TabFocusPolicy(bool tabStop) { return tabStop ? Qt::StrongFocus : Qt::ClickFocus; }

// Caption of a control whose label shows a validation message.
QString CaptionWithMessage(const QString& caption, const QString& message);

}  // namespace tarvelo
