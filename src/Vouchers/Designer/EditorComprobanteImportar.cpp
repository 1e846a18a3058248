/*
 * Lets the operator pick a source branch and then one of its receipt kinds, and hands the pair to
 * the import. The constructor fills the branch list and a parallel list of database names, so an
 * index in one leads to the other. The first real choice fires BranchChanged, which locks the
 * branch field and loads the kinds from that database. Both buttons end in Finish, which stores
 * the result and closes; closeEvent then ends the local event loop in which ExecModal waits.
 */
#include "Vouchers/Designer/EditorComprobanteImportar.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>

#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/SoControls.h"

namespace tarvelo {

namespace {

const QString kBranchPrompt = QStringLiteral("*** Seleccione la sucursal de origen ***");
const QString kKindPrompt = QStringLiteral("*** Seleccione el comprobante ***");

TsoString* ListField(QWidget* parent, const QString& name, const QRect& geometry, const QString& caption) {
    auto* field = new TsoString(parent);
    field->setObjectName(name);
    field->SetEditMode(semComboList);
    field->setGeometry(geometry);
    field->SetCaption(caption);
    field->SetLabelLayout(llLeft);
    field->ArrangeControls();
    return field;
}

// The field the operator works on now, and the one that waits or is done.
void Highlight(TsoString* field, bool active) {
    field->SetColor(active ? QColor(Qt::yellow) : QColor(Qt::lightGray));
    field->SetFontColor(active ? QColor(Qt::blue) : QColor(Qt::black));
    field->SetReadOnly(!active);
}

}  // namespace

TEditorComprobanteImportar::TEditorComprobanteImportar(TDesignerImport Import, QWidget* parent)
    : TFrmDialog(parent), import_(Import) {
    setObjectName(QStringLiteral("TEditorComprobanteImportar"));
    // shown modally and owned by its caller
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Importación de Configuración de Comprobante"));
    auto* area = new QWidget;
    area->setMinimumSize(430, 62);
    sucursal_ = ListField(area, QStringLiteral("edtSucursal"), QRect(11, 6, 400, 21), QStringLiteral("&Sucursal:"));
    comprobante_ =
        ListField(area, QStringLiteral("edtComprobante"), QRect(11, 33, 400, 21), QStringLiteral("&Comprobante:"));
    FramePanel()->setWidget(area);

    // This entry pairs with the prompt at index 0. Each branch then adds to both lists in the same
    // step, so with two branches index 2 gives the second one's database; adding to only one list
    // would shift the pairs.
    databases_ << QString();
    QStringList names{kBranchPrompt};
    QString message;
    for (const TDesignerBranch& branch : import_.Branches(message)) {
        names << branch.Nombre;
        databases_ << branch.Db;
    }
    sucursal_->SetItems(names);
    sucursal_->SetItemIndex(0);
    Highlight(sucursal_, true);
    Highlight(comprobante_, false);
    StatusPanel()->setText(message);
    // Assigned only after the list is filled and set to the prompt, so the setup above cannot
    // reach BranchChanged through it.
    sucursal_->OnChange = [this](QObject*) { BranchChanged(); };
    resize(440, 114 + ToolBar()->sizeHint().height());
}

QString TEditorComprobanteImportar::SelectedDatabase() const { return databases_.value(sucursal_->ItemIndex()); }

QString TEditorComprobanteImportar::SelectedReceiptKind() const {
    return comprobante_->ItemIndex() > 0 ? comprobante_->Text() : QString();
}

void TEditorComprobanteImportar::BranchChanged() {
    // Choosing the prompt, or any change after the first real choice, does nothing, so the kinds
    // on offer keep matching the locked branch.
    if (branchChosen_ || sucursal_->ItemIndex() <= 0) return;
    // the branch is chosen once: its receipt kinds are what the second list offers
    branchChosen_ = true;
    Highlight(comprobante_, true);
    Highlight(sucursal_, false);
    QStringList kinds{kKindPrompt};
    QString message;
    kinds << import_.ReceiptKinds(SelectedDatabase(), message);
    comprobante_->SetItems(kinds);
    comprobante_->SetItemIndex(0);
    comprobante_->SetFocus();
    StatusPanel()->setText(QString());
    if (!message.isEmpty()) ErrorMessage(message);
}

// Asks for the branch first and the kind second, and puts the focus on the field that lacks a
// choice. Index 0 is the prompt and counts as no choice, so the dialog stays open until both
// indexes are above 0.
void TEditorComprobanteImportar::BtSaveClick() {
    if (sucursal_->ItemIndex() <= 0) {
        ErrorMessage(QStringLiteral("Se debe indicar la sucursal."));
        sucursal_->SetFocus();
    } else if (comprobante_->ItemIndex() <= 0) {
        ErrorMessage(QStringLiteral("Se debe indicar el comprobante"));
        comprobante_->SetFocus();
    } else {
        Finish(1);
    }
}

void TEditorComprobanteImportar::BtCancelClick() { Finish(0); }

void TEditorComprobanteImportar::Finish(int result) {
    // Must be stored before close(), because closeEvent quits the loop and ExecModal then reads
    // it.
    result_ = result;
    close();
}

void TEditorComprobanteImportar::closeEvent(QCloseEvent* event) {
    // the title bar's close is a cancel; only the save command confirms
    TFrmDialog::closeEvent(event);
    if (done_) done_();
}

int TEditorComprobanteImportar::ExecModal() {
    // The title bar's close does not pass through Finish, so this 0 is what turns it into a
    // cancel.
    result_ = 0;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    done_ = [&loop] { loop.quit(); };
    show();
    loop.exec();
    // The callback refers to the local loop, which ends with this method; dropping it keeps a
    // later close from calling quit() on a dead object.
    done_ = nullptr;
    const int result = result_;
    result_ = 0;
    return result;
}

bool TEditorComprobanteImportar::Run(TComprobante& Voucher, QWidget* Parent, TDesignerImport Import) {
    QString database, kind;
    {
        TEditorComprobanteImportar dialog(Import, Parent);
        if (dialog.ExecModal() != 1) return false;
        // Both choices are copied out here because the dialog is destroyed at the end of this
        // block, before the import starts.
        database = dialog.SelectedDatabase();
        kind = dialog.SelectedReceiptKind();
    }
    const QString failure = Import.Import(Voucher, database, kind);
    if (failure.isEmpty()) return true;
    ErrorMessage(failure);
    return false;
}

}  // namespace tarvelo
