/*
 * Asks the operator for one file path through a modal dialog and rewrites two columns of its list
 * on their way to the screen. Both asking functions set the accept and file modes, pass the dialog
 * through PrepareFileDialog, then return the first selected path. The proxy reads dates and sizes
 * from the file system model itself instead of parsing its texts.
 */
#include "Framework/Ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

#include "Platform/Base/DateTime.h"
#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

QVariant TFileListTexts::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    const int column = index.column();
    // Other roles, such as icons, pass through untouched, and so does every cell when the source
    // is not a file system model.
    if (!files || role != Qt::DisplayRole || (column != kDateColumn && column != kSizeColumn))
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (column == kDateColumn) {
        const QDateTime modified = files->lastModified(source);
        if (!modified.isValid()) return QIdentityProxyModel::data(index, role);
        const TFormatSettings settings = TFormatSettings::Current();
        return FormatDateTime(settings.shortDateFormat + QChar(' ') + settings.shortTimeFormat,
                              FromQDateTime(modified));
    }
    // A folder has no file size to format, so its text stays the model's.
    if (files->isDir(source)) return QIdentityProxyModel::data(index, role);
    return ArgentineLocale().formattedDataSize(files->size(source));
}

void PrepareFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // A native dialog ignores a proxy model, so the option above comes first. The dialog, as
    // parent, deletes the proxy.
    dialog.setProxyModel(new TFileListTexts(&dialog));
}

QString AskFileToSave(QWidget* parent, const QString& title, const QString& fileName, const QString& filters) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    PrepareFileDialog(dialog);
    dialog.setNameFilter(filters);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

QString AskFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filters) {
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dialog);
    dialog.setNameFilter(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

}  // namespace tarvelo
