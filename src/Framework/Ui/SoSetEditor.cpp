/*
 * Shows the members of a set as tickable lines and turns the ticks into a string of codes and
 * back. TsoSet owns the TsoSetItems and one editor, either a plain list or a TCheckedComboBox, and
 * the free functions at the end branch on which of the two it has. FillSetEditor builds the lines
 * from the items and stores each item's index with its line; that index is how ticks are later
 * matched to codes. After the items change, the lines must be filled again before a value is read.
 */
#include "Framework/Ui/SoSetEditor.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

#include "Framework/Ui/Editors.h"

namespace tarvelo {

// ---------------------------------------------------------------- TsoSetItems

TsoSetItem* TsoSetItems::Add(QChar code, const QString& caption) {
    // Each item has its own heap allocation, so pointers handed out earlier stay valid while the
    // vector grows. They end at Clear, because the collection owns the items.
    items_.push_back(std::make_unique<TsoSetItem>(code, caption));
    if (OnChange) OnChange();
    return items_.back().get();
}

void TsoSetItems::Clear() {
    items_.clear();
    if (OnChange) OnChange();
}

TsoSetItem* TsoSetItems::Items(int index) const {
    // An index outside 0..Count()-1 gives null, and the functions that read or set a value rely on
    // this to skip a line whose item is gone.
    return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

// ---------------------------------------------------------------- TCheckedComboBox

TCheckedComboBox::TCheckedComboBox(QWidget* parent) : QComboBox(parent) {
    model_ = new QStandardItemModel(this);
    setModel(model_);
    // Qt runs the filter installed last first. view() has already set up the popup by now, so this
    // filter sees a mouse release before the combo box's own handling does.
    view()->viewport()->installEventFilter(this);
}

void TCheckedComboBox::AddCheckLine(const QString& text, int itemIndex) {
    auto* item = new QStandardItem(text);
    // Without Qt::ItemIsSelectable a line can be ticked but not selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    // Ties the line to its position in TsoSetItems; ItemIndexOfLine reads it back.
    item->setData(itemIndex, Qt::UserRole);
    model_->appendRow(item);
}

int TCheckedComboBox::LineCount() const { return model_->rowCount(); }

bool TCheckedComboBox::IsChecked(int line) const {
    const QStandardItem* item = model_->item(line);
    return item && item->checkState() == Qt::Checked;
}

void TCheckedComboBox::SetChecked(int line, bool checked) {
    if (QStandardItem* item = model_->item(line)) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // The closed box paints the ticked captions, so each change of a tick needs a repaint. A line
    // that does not exist is ignored.
    update();
}

int TCheckedComboBox::ItemIndexOfLine(int line) const {
    const QStandardItem* item = model_->item(line);
    // -1 for a missing line, which TsoSetItems::Items turns into null.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TCheckedComboBox::ClearLines() { model_->clear(); }

QString TCheckedComboBox::ShownText() const {
    QStringList checked;
    for (int i = 0; i < LineCount(); ++i) {
        if (!IsChecked(i)) continue;
        const QString line = model_->item(i)->text();
        // Only the first delimiter separates code from caption, so a caption may contain one
        // itself: "A-Semi-dry" is shown as "Semi-dry". A line without a delimiter is shown whole.
        const int cut = line.indexOf(kDelimiter);
        checked << (cut >= 0 ? line.mid(cut + 1) : line);
    }
    return checked.join(QStringLiteral(", "));
}

void TCheckedComboBox::SetColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    SetEditorColors(this, color, EditorTextColor(this));
    update();
}

void TCheckedComboBox::showPopup() {
    if (readOnly_) return;
    QComboBox::showPopup();
}

bool TCheckedComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Swallowed here too, so a release in a list that is already open when the control turns
        // read-only changes no tick.
        if (readOnly_) return true;
        // A click ticks the line and keeps the list open.
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid()) SetChecked(index.row(), !IsChecked(index.row()));
        // Returning true keeps the release from the popup, which would otherwise take the line as
        // the chosen entry and close. This also holds for a release beside the lines.
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void TCheckedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // initStyleOption puts in the text of the current entry, which means nothing here; it is
    // replaced by the joined captions of the ticked lines before the label is drawn.
    opt.currentText = ShownText();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

// ---------------------------------------------------------------- TsoSet

TsoSet::TsoSet(TsoSetEditorKind kind, QWidget* parent) : TsoProperty(parent), kind_(kind) {
    QWidget* editor = nullptr;
    if (kind == sekCheckList)
        editor = new QListWidget();
    else
        editor = new TCheckedComboBox();
    // The size is set before SetEditor because the base class lays the control out from the size
    // its editor was made with. The check list gets room for several lines, the drop-down for one.
    editor->resize(150, kind == sekCheckList ? 80 : 21);
    SetEditor(editor);
    ArrangeControls();
}

void TsoSet::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (TCheckedComboBox* combo = CheckedCombo()) combo->SetReadOnly(readOnly);
    if (QListWidget* list = CheckList()) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* line = list->item(i);
            // Dropping only the user-checkable flag stops the operator from changing a tick while
            // the existing ticks stay visible. The drop-down needs no flags changed, as it tests
            // its own read-only state.
            line->setFlags(readOnly ? line->flags() & ~Qt::ItemIsUserCheckable
                                    : line->flags() | Qt::ItemIsUserCheckable);
        }
    }
}

// Rebuilds the lines from the items with nothing ticked, so a caller that wants to keep the value
// has to set it again afterwards. The check list shows the caption alone, the drop-down
// "code-caption", for instance "A-Alpha".
void FillSetEditor(TsoSet& control) {
    const TsoSetItems& items = control.SetItems();
    if (QListWidget* list = control.CheckList()) {
        list->clear();
        for (int i = 0; i < items.Count(); ++i) {
            auto* line = new QListWidgetItem(items.Items(i)->Caption, list);
            if (!control.GetReadOnly()) line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box only for an item that has a check state, so even an unticked
            // line is given one.
            line->setCheckState(Qt::Unchecked);
            line->setData(Qt::UserRole, i);
        }
    } else if (TCheckedComboBox* combo = control.CheckedCombo()) {
        combo->ClearLines();
        for (int i = 0; i < items.Count(); ++i)
            combo->AddCheckLine(QString(items.Items(i)->Code) + TCheckedComboBox::kDelimiter + items.Items(i)->Caption,
                                i);
    }
}

// The result follows the lines, not the order in which a value was set: with items A, B and C,
// setting "CA" reads back as "AC". Codes that match no item are lost on the way.
QString GetSetEditorValue(const TsoSet& control) {
    const TsoSetItems& items = control.SetItems();
    QString value;
    if (QListWidget* list = control.CheckList()) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() != Qt::Checked) continue;
            if (TsoSetItem* item = items.Items(list->item(i)->data(Qt::UserRole).toInt())) value += item->Code;
        }
    } else if (TCheckedComboBox* combo = control.CheckedCombo()) {
        for (int i = 0; i < combo->LineCount(); ++i)
            if (combo->IsChecked(i))
                if (TsoSetItem* item = items.Items(combo->ItemIndexOfLine(i))) value += item->Code;
    }
    return value;
}

void SetSetEditorValue(TsoSet& control, const QString& value) {
    const TsoSetItems& items = control.SetItems();
    if (QListWidget* list = control.CheckList()) {
        // Refilling the list discards the current row, so it is remembered here and restored at
        // the end if that row still exists.
        const int selected = list->currentRow();
        // The refill also clears the old ticks, which is why an empty value needs no further work.
        FillSetEditor(control);
        list->clearSelection();
        if (!value.isEmpty()) {
            for (int i = 0; i < list->count(); ++i) {
                const TsoSetItem* item = items.Items(list->item(i)->data(Qt::UserRole).toInt());
                if (item && value.contains(item->Code)) list->item(i)->setCheckState(Qt::Checked);
            }
        }
        if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
    } else if (TCheckedComboBox* combo = control.CheckedCombo()) {
        // Unlike the check list, the drop-down is not refilled: its lines must already exist from
        // FillSetEditor. Every line is set either way, so ticks from the former value do not
        // linger.
        for (int i = 0; i < combo->LineCount(); ++i) {
            const TsoSetItem* item = items.Items(combo->ItemIndexOfLine(i));
            combo->SetChecked(i, item && value.contains(item->Code));
        }
    }
}

void SetSetEditorColor(TsoSet& control, const QColor& color) {
    if (TCheckedComboBox* combo = control.CheckedCombo())
        combo->SetColor(color);
    else if (control.Editor())
        SetEditorColors(control.Editor(), color, EditorTextColor(control.Editor()));
}

QFont GetSetEditorFont(const TsoSet& control) { return control.Editor() ? control.Editor()->font() : QFont(); }

}  // namespace tarvelo
