#pragma once
// The set editor: the members of a set (a code and a caption each) shown with check
// marks; the value is the string of the checked codes. No business class declares a
// set property yet, so nothing binds this editor; it is here as the framework offers it.
#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <memory>
#include <vector>

#include "Framework/Ui/SoProperty.h"

class QStandardItemModel;

namespace tarvelo {

class TsoSetItem {
public:
    TsoSetItem(QChar code, const QString& caption) : Code(code), Caption(caption) {}
    QChar Code;
    QString Caption;
};

class TsoSetItems {
public:
    TsoSetItem* Add(QChar code, const QString& caption);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TsoSetItem* Items(int index) const;
    std::function<void()> OnChange;

private:
    std::vector<std::unique_ptr<TsoSetItem>> items_;
};

// A drop-down list whose lines carry check marks; it stays open while the operator
// ticks lines and shows the checked captions when closed.
class TCheckedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCheckedComboBox(QWidget* parent = nullptr);
    static constexpr QChar kDelimiter = QChar('-');
    void AddCheckLine(const QString& text, int itemIndex);
    int LineCount() const;
    bool IsChecked(int line) const;
    void SetChecked(int line, bool checked);
    int ItemIndexOfLine(int line) const;
    void ClearLines();
    QString ShownText() const;
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    void showPopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QStandardItemModel* model_;
    QColor color_ = Qt::white;
    bool readOnly_ = false;
};

enum TsoSetEditorKind { sekCheckList, sekCheckedCombo };

// A bound control whose editor is a check list or a checked drop-down list.
class TsoSet : public TsoProperty {
    Q_OBJECT
public:
    explicit TsoSet(TsoSetEditorKind kind = sekCheckList, QWidget* parent = nullptr);
    TsoSetEditorKind Kind() const { return kind_; }
    TsoSetItems& SetItems() { return items_; }
    const TsoSetItems& SetItems() const { return items_; }
    QListWidget* CheckList() const { return qobject_cast<QListWidget*>(Editor()); }
    TCheckedComboBox* CheckedCombo() const { return qobject_cast<TCheckedComboBox*>(Editor()); }
    // Read-only: no line can be ticked or cleared, by mouse or key.
    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;

private:
    TsoSetEditorKind kind_;
    TsoSetItems items_;
    bool readOnly_ = false;
};

void FillSetEditor(TsoSet& control);
// The codes of the checked lines in line order; empty when none is checked.
QString GetSetEditorValue(const TsoSet& control);
// Checks every line whose code occurs anywhere in the value.
void SetSetEditorValue(TsoSet& control, const QString& value);
void SetSetEditorColor(TsoSet& control, const QColor& color);
QFont GetSetEditorFont(const TsoSet& control);

}  // namespace tarvelo
