#pragma once
// The import dialog: the operator chooses another branch and one of the receipt kinds
// stored in that branch's database. The branch cannot be changed once chosen.
#include <QStringList>
#include <functional>

#include "Framework/Ui/FormBase.h"
#include "Vouchers/Designer/DesignerImport.h"

namespace tarvelo {

class TComprobante;
class TsoString;

class TEditorComprobanteImportar : public TFrmDialog {
    Q_OBJECT
public:
    // Reads the branches at once through Import (the program's data manager when none).
    explicit TEditorComprobanteImportar(TDesignerImport Import = TDesignerImport(), QWidget* parent = nullptr);

    // The database name of the chosen branch entry; empty for the prompt.
    QString SelectedDatabase() const;
    // The text of the chosen receipt-kind entry.
    QString SelectedReceiptKind() const;

    TsoString* edtSucursal() const { return sucursal_; }
    TsoString* edtComprobante() const { return comprobante_; }

    // Shows the dialog modally: 1 when confirmed, 0 when cancelled or closed.
    int ExecModal();

    void BtSaveClick() override;
    void BtCancelClick() override;

    // The designer's import command: shows the dialog and, when confirmed, merges the
    // chosen layout into the voucher; a failure is shown and leaves the voucher as it
    // was. True when the voucher changed (the designer then rebuilds its canvas).
    static bool Run(TComprobante& Voucher, QWidget* Parent = nullptr, TDesignerImport Import = TDesignerImport());

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BranchChanged();
    void Finish(int result);

    TDesignerImport import_;
    TsoString* sucursal_;
    TsoString* comprobante_;
    QStringList databases_;  // entry i: the database of branch entry i; entry 0 empty
    bool branchChosen_ = false;
    int result_ = 0;
    std::function<void()> done_;
};

}  // namespace tarvelo
