/*
 * Turns a grid's table into a file of the format the operator picks. ExportGridTable starts from a
 * default TExportChoice, ChooseExport fills it through the installed chooser or the dialog, and
 * WriteChosenExport writes the file and opens it when only viewing was asked. A false answer from
 * the choice ends the path before anything is written. The chooser and the file opener are
 * replaceable functions shared by the whole program; an empty one means the built-in dialog or the
 * desktop's viewer.
 */
#include "Framework/Ui/GridExportDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/FileDialogs.h"

namespace tarvelo {

TGridExportDialog::TGridExportDialog(QWidget* parent, bool offerPdf) : QDialog(parent) {
    setWindowTitle(TExportSettings::kCaption);
    setMinimumSize(TExportSettings::kDialogWidth, TExportSettings::kDialogHeight);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(TExportSettings::kChooseFormat, this);
    layout->addWidget(label);
    formats_ = new QListWidget(this);
    formats_->setObjectName(QStringLiteral("lstFormats"));
    const int count = offerPdf ? kExportFormatCountWithPdf : kExportFormatCount;
    // Row f stands for the format whose enum value is f. Format and SetFormat cast between the two
    // directly, so the rows may not be sorted or filtered.
    for (int f = 0; f < count; ++f) formats_->addItem(ExportFormatName(static_cast<TExportFormat>(f)));
    label->setBuddy(formats_);
    layout->addWidget(formats_);
    toFile_ = new QRadioButton(TExportSettings::kExportToFile, this);
    viewOnly_ = new QRadioButton(TExportSettings::kViewOnly, this);
    toFile_->setChecked(true);
    layout->addWidget(toFile_);
    layout->addWidget(viewOnly_);
    auto* box = new QDialogButtonBox(this);
    box->addButton(TExportSettings::kExport, QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btExport"));
    box->addButton(TExportSettings::kCancel, QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btCancel"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(formats_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(box);
    SetFormat(TExportFormat::Excel);
}

TExportFormat TGridExportDialog::Format() const {
    const int row = formats_->currentRow();
    // With nothing selected currentRow() is -1, and the answer falls back to Excel.
    return row >= 0 && row < formats_->count() ? static_cast<TExportFormat>(row) : TExportFormat::Excel;
}

void TGridExportDialog::SetFormat(TExportFormat format) { formats_->setCurrentRow(static_cast<int>(format)); }

bool TGridExportDialog::ViewOnly() const { return viewOnly_->isChecked(); }

namespace {

TExportChooser& Chooser() {
    static TExportChooser chooser;
    return chooser;
}

// The choice comes in with the suggested format, file name and offerPdf and goes out with the
// operator's answers. When the save question is cancelled the result is false and fileName is
// unchanged, but format and viewOnly already hold the new answers.
bool DialogChoice(TExportChoice& choice) {
    TGridExportDialog dialog(QApplication::activeWindow(), choice.offerPdf);
    dialog.SetFormat(choice.format);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice.format = dialog.Format();
    choice.viewOnly = dialog.ViewOnly();
    const QString extension = ExportFormatExtension(choice.format);
    if (choice.viewOnly) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        // The name is fixed, so a later view-only export in the same format writes to the same
        // path.
        choice.fileName = QDir(folder).filePath(QStringLiteral("exportacion.") + extension);
        return true;
    }
    QString name = choice.fileName;
    if (name.isEmpty()) name = QStringLiteral("exportacion.") + extension;
    name = AskFileToSave(QApplication::activeWindow(), TExportSettings::kSaveTitle, name,
                         ExportFormatFilter(choice.format) + QStringLiteral(";;Todos los Archivos (*)"));
    if (name.isEmpty()) return false;
    choice.fileName = name;
    return true;
}

}  // namespace

namespace {
// Built on the first call, so SetFileOpener does not depend on the start-up order of other
// statics.
TFileOpener& Opener() {
    static TFileOpener opener;
    return opener;
}
}  // namespace

void SetFileOpener(TFileOpener opener) { Opener() = std::move(opener); }

void OpenExportedFile(const QString& path) {
    if (Opener())
        Opener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetExportChooser(TExportChooser chooser) { Chooser() = std::move(chooser); }

bool ChooseExport(TExportChoice& choice) { return Chooser() ? Chooser()(choice) : DialogChoice(choice); }

bool WriteChosenExport(const TExportChoice& choice, const TExportTable& table) {
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = WriteExport(choice.format, table, choice.fileName, &error);
    // The wait cursor goes before the error box or the viewer opens, so the operator never faces
    // the box with a busy pointer.
    QApplication::restoreOverrideCursor();
    if (!written) {
        ErrorMessage(error);
        return false;
    }
    if (choice.viewOnly) OpenExportedFile(choice.fileName);
    return true;
}

bool ExportGridTable(const TExportTable& table) {
    TExportChoice choice;
    return ChooseExport(choice) && WriteChosenExport(choice, table);
}

}  // namespace tarvelo
