#pragma once
// The quick-access window: the toolbar buttons as a ticked list the user orders; its
// rows take effect at the next start.
#include "Framework/Ui/FormBase.h"
#include "Shell/QuickAccessList.h"

class QListWidget;
class QToolButton;

namespace tarvelo {

class TfrmConfiguracionAccesosRapidos : public TfrmDB {
    Q_OBJECT
public:
    // Lists the buttons of the program's actions manager for the user.
    explicit TfrmConfiguracionAccesosRapidos(const QString& userUuid, QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }
    QAction* SaveAction() const { return save_; }
    QAction* CancelAction() const { return cancel_; }
    QToolButton* MoveButton(int which) const { return moves_[which]; }  // first, previous, next, last
    const TQuickAccessList& Model() const { return model_; }

    void BtSaveClick();
    void BtCancelClick();

private:
    void Fill(int selected);
    void ReadChecks();
    void MoveSelected(int which);
    QString user_;
    TQuickAccessList model_;
    QListWidget* list_;
    QAction* save_;
    QAction* cancel_;
    QToolButton* moves_[4];
};

}  // namespace tarvelo
