#pragma once
// The program's file dialogs: Qt's own, never the desktop's (which speaks the desktop's
// language), with Qt's Spanish texts and, in its list of files, the dates and sizes in the
// Argentine form whatever the machine's language: Qt writes them in the language of the
// machine, not of the program ("18 Dec" under LANG=C).
#include <QIdentityProxyModel>
#include <QString>

class QFileDialog;
class QWidget;

namespace tarvelo {

// The file list's texts in the program's forms: the modification date and time as
// "dd/mm/yyyy hh:nn" of the regional settings, the size with a decimal comma. Every other
// text as the file system model gives it.
class TFileListTexts : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The columns of the file list of Qt's dialog.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// Makes a dialog one of the program's: Qt's own dialog, its list through TFileListTexts.
void PrepareFileDialog(QFileDialog& dialog);

// The file chosen to save to (`fileName` offered, "Todos los Archivos (*)" style
// `filters` separated by ";;"); empty when the operator cancels.
QString AskFileToSave(QWidget* parent, const QString& title, const QString& fileName, const QString& filters);
// The existing file chosen to open, starting in `folder`; empty when cancelled.
QString AskFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filters);

}  // namespace tarvelo
