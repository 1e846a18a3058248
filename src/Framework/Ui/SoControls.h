/*
 * Puts the editor widgets for the different kinds of value behind the common interface of
 * TsoProperty. TsoNumberControl holds what both number controls share, namely the empty flag,
 * colours and key handling, while the derived classes choose the editor mode and convert the
 * value. Apart from TsoBoolean, the controls keep settings such as read-only and tab stop in
 * fields, because a change of edit mode creates a new widget that is set up from them. A pointer
 * taken from an accessor such as List() or NumberEditor() therefore no longer refers to the
 * current editor after such a change.
 */
#pragma once
// Text, number, code and check controls: TsoString, TsoInteger, TsoDouble,
// TsoStringCode and TsoBoolean. The number controls can show an empty value (NULL):
// their text is then painted in the background colour.
#include <QStringList>
#include <vector>

#include "Framework/Ui/Editors.h"
#include "Framework/Ui/SoProperty.h"

namespace tarvelo {

// semComboEdit allows free text beside its items, while semComboList holds one of its items or
// nothing.
enum TsoStringMode { semEdit, semComboEdit, semComboList, semPasswordEdit, semMaskEdit };
enum TsoIntegerMode { iemSpinEdit, iemCalcEdit };
enum TsoDoubleMode { demCalcEdit, demSpinEdit };
enum TsoStringCodeMode { cemComboList, cemComboEdit };
enum TsoBooleanMode { bemCheckbox };

extern const QString kNoneSelected;  // "***Ninguno***"

// The style of every password editor: '*' for each character.
QStyle* PasswordStyle();

// The empty state and the number editor shared by TsoInteger and TsoDouble.
class TsoNumberControl : public TsoProperty {
    Q_OBJECT
public:
    // Tells the flag alone. An editor whose text reads as no number can still answer false here,
    // which is why HoldsNoValue exists.
    bool IsEmpty() const { return isEmpty_; }
    // Empty, or a text that reads as no number (a lone "-"): the property gets NULL.
    bool HoldsNoValue() const;
    // A text that is no number ("1.234.5").
    QString InputError() const override;
    // Digits allowed before the decimal mark (0: no limit), kept across edit modes.
    void SetIntegerDigits(int digits);
    void Clear();
    void SelectAll();

    QColor Color() const override;
    void SetColor(const QColor& color) override;
    // The colour meant for a visible value, which differs from ShownTextColor() while the control
    // is empty.
    QColor FontColor() const override { return remembered_; }
    void SetFontColor(const QColor& color) override;
    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    bool GetTabStop() const override;
    void SetTabStop(bool tabStop) override;

    // The cast is unchecked. It holds because CreateNumberEditor is where these controls get their
    // editor, so another kind of widget must not be passed to SetEditor.
    TNumberEdit* NumberEditor() const { return static_cast<TNumberEdit*>(Editor()); }
    // The colour the editor's text is painted in now (the background's while empty).
    QColor ShownTextColor() const;

    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

protected:
    // Creates no editor. A derived constructor has to call CreateNumberEditor before methods that
    // use NumberEditor() can run.
    explicit TsoNumberControl(QWidget* parent) : TsoProperty(parent) {}
    void CreateNumberEditor(TNumberEdit::Mode mode, bool integer, bool selectOnClick);
    void ChangeStep();
    void EditorChanged();
    // Decides whether typing the decimal separator into an empty spin editor ends the empty state.
    virtual bool AcceptsDecimalSeparator() const = 0;
    // Starts false, so a new control counts as holding a number until Clear() is called.
    bool isEmpty_ = false;

private:
    bool KeyHook(QKeyEvent* e, QString& text);
    void PaintText();
    // The last text colour set that differed from the background. It outlives both the empty state
    // and the editor.
    QColor remembered_ = Qt::black;
    bool readOnly_ = false;
    bool tabStop_ = true;
    int integerDigits_ = 0;
};

class TsoDouble : public TsoNumberControl {
    Q_OBJECT
public:
    explicit TsoDouble(QWidget* parent = nullptr);
    TsoDoubleMode EditMode() const { return mode_; }
    void SetEditMode(TsoDoubleMode mode);
    double DoubleValue() const;
    void SetDoubleValue(double value);
    int DecimalPlaces() const;
    // Also resets the display format, so call SetDisplayFormat after it.
    void SetDecimalPlaces(int decimals);
    QString DisplayFormat() const;
    void SetDisplayFormat(const QString& format);
    void RefreshFromProperty() override;

protected:
    bool AcceptsDecimalSeparator() const override { return true; }

private:
    void CreateEditor();
    // A double starts with the calculator editor, whereas TsoInteger starts with the spin editor.
    TsoDoubleMode mode_ = demCalcEdit;
};

class TsoInteger : public TsoNumberControl {
    Q_OBJECT
public:
    explicit TsoInteger(QWidget* parent = nullptr);
    TsoIntegerMode EditMode() const { return mode_; }
    void SetEditMode(TsoIntegerMode mode);
    // The editor's number cut toward zero and held within the range of qint64.
    qint64 IntValue() const;
    void SetIntValue(qint64 value);
    qint64 MinValue() const;
    void SetMinValue(qint64 value);
    qint64 MaxValue() const;
    void SetMaxValue(qint64 value);
    void RefreshFromProperty() override;

protected:
    bool AcceptsDecimalSeparator() const override { return false; }

private:
    void CreateEditor();
    TsoIntegerMode mode_ = iemSpinEdit;
};

class TsoString : public TsoProperty {
    Q_OBJECT
public:
    explicit TsoString(QWidget* parent = nullptr);
    TsoStringMode EditMode() const { return mode_; }
    void SetEditMode(TsoStringMode mode);

    QString Text() const;
    // In semComboList a text not found among the items is added to them, and an empty text selects
    // nothing.
    void SetText(const QString& text);
    QStringList Items() const;
    // Drops the current selection of a drop-down list, so set the value after the items.
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask);
    // Gives 0 when there is no limit, not the 32767 that the line edit then receives.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);  // 0: no limit
    TsoTextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TsoTextAlignment alignment);

    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    bool GetTabStop() const override { return tabStop_; }
    void SetTabStop(bool tabStop) override;
    void RefreshFromProperty() override;

    QLineEdit* LineEdit() const;        // every mode but semComboList
    TDropDownList* List() const;        // semComboList
    TSuggestEdit* SuggestEdit() const;  // semComboEdit

    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    // Fired in semComboEdit, the one mode whose editor has the button.
    TNotifyEvent OnButtonClick;

private:
    void CreateEditor(int width);
    void ApplyAlignment();
    bool KeyHook(QKeyEvent* e, QString& text);
    TsoStringMode mode_ = semEdit;
    // The items as last given to SetItems, kept in every mode. Values that SetText adds to a
    // drop-down list are not in here, so use Items() to read the current ones.
    QStringList ownItems_;
    QString editMask_;
    int maxLength_ = 0;
    TsoTextAlignment alignment_ = taLeftJustify;
    bool readOnly_ = false;
    bool tabStop_ = true;
};

class TsoStringCode : public TsoProperty {
    Q_OBJECT
public:
    explicit TsoStringCode(QWidget* parent = nullptr);
    TsoStringCodeMode EditMode() const { return mode_; }
    void SetEditMode(TsoStringCodeMode mode);

    QString Text() const;
    // Unlike TsoString, a text that matches no caption is not added to the list and leaves nothing
    // selected.
    void SetText(const QString& text);
    // #0 when nothing is selected.
    QChar Code() const;
    void SetCode(QChar code);
    QStringList Items() const;
    void AddItem(const QString& caption, QChar code);
    // as a code property keeps them: shared, not copied
    void SetItems(const QList<TStringCodeItem>& items);
    void ClearItems();
    int ItemIndex() const;
    void SetItemIndex(int index);

    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    bool GetTabStop() const override { return tabStop_; }
    void SetTabStop(bool tabStop) override;
    void RefreshFromProperty() override;

    TDropDownList* List() const;
    TSuggestEdit* SuggestEdit() const;

    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

private:
    void CreateEditor();
    void FillEditor();
    bool KeyHook(QKeyEvent* e, QString& text);
    TsoStringCodeMode mode_ = cemComboList;
    // The captions with their codes, in the same order as the editor's entries. Code() and
    // SetCode() rely on equal positions, so a change here must reach the editor too.
    QList<TStringCodeItem> items_;
    bool readOnly_ = false;
    bool tabStop_ = true;
};

class TsoBoolean : public TsoProperty {
    Q_OBJECT
public:
    explicit TsoBoolean(QWidget* parent = nullptr);
    TsoBooleanMode EditMode() const { return bemCheckbox; }
    // The check box is the sole mode, so there is nothing to switch and the argument is ignored.
    void SetEditMode(TsoBooleanMode mode) { (void)mode; }
    bool BooleanValue() const;
    void SetBooleanValue(bool value);
    bool GetReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    bool GetTabStop() const override;
    void SetTabStop(bool tabStop) override;
    void RefreshFromProperty() override;
    // The constructor installs a TCheckEditor and nothing in this class replaces it, which is what
    // the unchecked cast relies on.
    TCheckEditor* CheckBox() const { return static_cast<TCheckEditor*>(Editor()); }

    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
};

}  // namespace tarvelo
