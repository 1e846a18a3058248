/*
 * Builds the dialog that edits a grid's columns and sort criteria, and runs it for
 * TGridConfig::Configure. The constructor copies the configuration's state into the widgets, and
 * each list item and combo entry carries an index into listed_, which links it back to its column.
 * Nothing is written to the configuration while the dialog is open; on acceptance Choice reads the
 * widgets and ApplyChoice takes over the result. The entries must therefore stay alive until the
 * dialog has closed.
 */
#include "Framework/Ui/GridConfigDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarvelo {

namespace {
const char* const kNone = "* NINGUNA *";
constexpr int kEntryRole = Qt::UserRole + 1;
}  // namespace

TfrmGridConfig::TfrmGridConfig(TGridConfig& config, QWidget* parent) : QDialog(parent), config_(config) {
    setWindowTitle(QStringLiteral("Configuración de Grilla"));
    setModal(true);
    resize(513, 353);
    auto* columns = new QGroupBox(QStringLiteral(" Visibilidad y Orden de Columnas "), this);
    list_ = new QListWidget(columns);
    up_ = new QPushButton(QStringLiteral("▲"), columns);
    down_ = new QPushButton(QStringLiteral("▼"), columns);
    auto* colLayout = new QHBoxLayout(columns);
    colLayout->addWidget(list_);
    auto* moves = new QVBoxLayout;
    moves->addWidget(up_);
    moves->addWidget(down_);
    moves->addStretch();
    colLayout->addLayout(moves);
    connect(up_, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveSelected(1); });

    auto* order = new QGroupBox(QStringLiteral(" Orden de la Información "), this);
    auto* orderLayout = new QVBoxLayout(order);
    const char* captions[3] = {"&Primer criterio:", "&Segundo criterio:", "&Tercer criterio:"};
    for (int p = 0; p < 3; ++p) {
        auto* label = new QLabel(QString::fromUtf8(captions[p]), order);
        criteria_[p] = new QComboBox(order);
        label->setBuddy(criteria_[p]);
        // Each pair of radio buttons gets its own parent because Qt makes buttons with the same
        // parent exclusive; sharing one, all six would allow a single choice.
        auto* box = new QWidget(order);
        auto* radios = new QHBoxLayout(box);
        radios->setContentsMargins(0, 0, 0, 0);
        auto* ascending = new QRadioButton(QStringLiteral("Ascendente"), box);
        descending_[p] = new QRadioButton(QStringLiteral("Descendente"), box);
        ascending->setChecked(true);
        radios->addWidget(ascending);
        radios->addWidget(descending_[p]);
        orderLayout->addWidget(label);
        orderLayout->addWidget(criteria_[p]);
        orderLayout->addWidget(box);
        // Always entry 0, so an index above 0 means that a column was chosen.
        criteria_[p]->addItem(QString::fromLatin1(kNone));
    }
    orderLayout->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* grid = new QGridLayout(this);
    grid->addWidget(columns, 0, 0);
    grid->addWidget(order, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);

    // Captions are not stored with the layout, so the owner must have set them before the dialog
    // is built.
    listed_ = config_.ListedColumns();
    for (int i = 0; i < static_cast<int>(listed_.size()); ++i) {
        TGridColConfig* c = listed_[i];
        auto* item = new QListWidgetItem(c->Caption, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // When no column is marked as shown, IsVisible is true for all of those listed and they
        // all start ticked.
        item->setCheckState(c->IsVisible() ? Qt::Checked : Qt::Unchecked);
        item->setData(kEntryRole, i);
        // Only columns visible on opening are offered as criteria. Ticks changed later do not
        // alter the combos; ApplyChoice passes over a criterion whose column was unticked.
        if (c->IsVisible())
            for (QComboBox* combo : criteria_) combo->addItem(c->Caption, i);
    }
    for (int p = 0; p < 3; ++p) {
        criteria_[p]->setCurrentIndex(0);
        if (TGridColConfig* c = config_.SortColumn(p)) {
            const int at = criteria_[p]->findText(c->Caption);
            // A sorted column that is hidden is not in the combo, findText gives -1 and the
            // criterion stays at none.
            if (at > 0) criteria_[p]->setCurrentIndex(at);
            if (c->Direction == 1) descending_[p]->setChecked(true);
        }
    }
}

void TfrmGridConfig::MoveSelected(int delta) {
    const int row = list_->currentRow();
    const int to = row + delta;
    // Without a selection the row is -1, and moving down would give 0, so the row needs its own
    // test. Moves beyond either end do nothing.
    if (row < 0 || to < 0 || to >= list_->count()) return;
    // takeItem hands over the item with its tick and index, and insertItem gives it back to the
    // list. Selecting it again lets repeated clicks carry the same column on.
    QListWidgetItem* item = list_->takeItem(row);
    list_->insertItem(to, item);
    list_->setCurrentRow(to);
}

TGridConfig::TChoice TfrmGridConfig::Choice() const {
    TGridConfig::TChoice choice;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        // The row no longer tells the column once items have moved, so the stored index does: if
        // the third column is dragged up to row 0 by the buttons, its item still holds 2.
        choice.listed.emplace_back(listed_[item->data(kEntryRole).toInt()], item->checkState() == Qt::Checked);
    }
    for (int p = 0; p < 3; ++p) {
        if (criteria_[p]->currentIndex() > 0) choice.criteria[p] = listed_[criteria_[p]->currentData().toInt()];
        choice.descending[p] = descending_[p]->isChecked();
    }
    return choice;
}

// Cancelling leaves the configuration as it was. Accepting changes it in memory only; storing it
// takes a separate call to Save.
bool TGridConfig::Configure(QWidget* parent) {
    TfrmGridConfig dialog(*this, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    ApplyChoice(dialog.Choice());
    return true;
}

}  // namespace tarvelo
