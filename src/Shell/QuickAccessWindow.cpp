/*
 * Shows the quick-access model as a checkable list and passes the operator's changes back to it.
 * The constructor loads the model and fills the list; after that the model holds the order while
 * the list widget holds the newest ticks. ReadChecks therefore has to run before the model is
 * moved or saved, and Fill redraws the list after a move.
 */
#include "Shell/QuickAccessWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/Glyphs.h"

namespace tarvelo {

TfrmConfiguracionAccesosRapidos::TfrmConfiguracionAccesosRapidos(const QString& userUuid, QWidget* parent)
    : TfrmDB(parent), user_(userUuid) {
    setObjectName(QStringLiteral("frmConfiguracionAccesosRapidos"));
    setWindowTitle(QStringLiteral("Configuración de Accesos Rápidos"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    const TSaveDiscardCommands commands = AddSaveDiscardCommands(this, layout);
    save_ = commands.save;
    cancel_ = commands.cancel;

    auto* buttons = new QHBoxLayout();
    // The index in these arrays is also the number given to MoveSelected, so hints, glyphs and the
    // cases there must keep the same order.
    const char* const hints[] = {"Mover al primer lugar", "Mover al lugar anterior", "Mover al lugar siguiente",
                                 "Mover al último lugar"};
    const char* const glyphs[] = {"MOVEFIRST", "JVOBJECTLISTMOVEUP", "JVOBJECTLISTMOVEDOWN", "MOVELAST"};
    for (int i = 0; i < 4; ++i) {
        moves_[i] = new QToolButton(this);
        moves_[i]->setToolTip(QString::fromUtf8(hints[i]));
        moves_[i]->setIcon(Glyph(QString::fromLatin1(glyphs[i])));
        connect(moves_[i], &QToolButton::clicked, this, [this, i] { MoveSelected(i); });
        buttons->addWidget(moves_[i]);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("trvAccesosRapidos"));
    layout->addWidget(list_, 1);

    connect(save_, &QAction::triggered, this, &TfrmConfiguracionAccesosRapidos::BtSaveClick);
    connect(cancel_, &QAction::triggered, this, &TfrmConfiguracionAccesosRapidos::BtCancelClick);

    auto* manager = dynamic_cast<TSystemActionsManager*>(ActionsManager());
    // The buttons are copied in registration order, which Load keeps for those the user has not
    // chosen. Without an actions manager the list stays empty.
    std::vector<TSystemToolbarItem> items;
    if (manager)
        for (int i = 0; i < manager->ToolbarItemCount(); ++i) items.push_back(*manager->ToolbarItemAt(i));
    model_.Load(TSystemActionsManager::QuickAccessEvents(user_), items);
    Fill(-1);
}

// Rebuilds the rows from the model, so list row i is model entry i, which ReadChecks and
// MoveSelected rely on. A negative selection, as on opening, sets no current row.
void TfrmConfiguracionAccesosRapidos::Fill(int selected) {
    auto* manager = dynamic_cast<TSystemActionsManager*>(ActionsManager());
    list_->clear();
    for (const TQuickAccessEntry& e : model_.Entries()) {
        auto* item = new QListWidgetItem(e.caption, list_);
        if (manager && e.imageIndex >= 0) item->setIcon(QIcon(manager->Image16(e.imageIndex)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (selected >= 0) list_->setCurrentRow(selected);
}

// Copies ticks by row number; it is correct only while the list and the model are in the same
// order, so it must run before a move and not between the move and Fill.
void TfrmConfiguracionAccesosRapidos::ReadChecks() {
    auto& entries = model_.Entries();
    for (int i = 0; i < list_->count() && i < static_cast<int>(entries.size()); ++i)
        entries[i].checked = list_->item(i)->checkState() == Qt::Checked;
}

void TfrmConfiguracionAccesosRapidos::MoveSelected(int which) {
    const int row = list_->currentItem() ? list_->currentRow() : -1;
    if (row < 0) return;
    // Fill clears the widget, so ticks not yet copied to the model would be lost here.
    ReadChecks();
    int to = -1;
    switch (which) {
        case 0: to = model_.MoveFirst(row); break;
        case 1: to = model_.MovePrevious(row); break;
        case 2: to = model_.MoveNext(row); break;
        default: to = model_.MoveLast(row); break;
    }
    // The returned position keeps the moved button selected, so repeated clicks carry it further.
    // Moving row 0 back returns 0 and the selection stays.
    Fill(to);
}

void TfrmConfiguracionAccesosRapidos::BtSaveClick() {
    // Ticks set since the last move exist only in the widget until this call.
    ReadChecks();
    QString error;
    if (!model_.Save(user_, error)) {
        // Nothing was written: the window stays open with the operator's choice.
        ErrorMessage(QStringLiteral("No se pudo guardar la configuración de accesos rápidos.\rError: ") + error);
        return;
    }
    close();
}

void TfrmConfiguracionAccesosRapidos::BtCancelClick() { close(); }

}  // namespace tarvelo
