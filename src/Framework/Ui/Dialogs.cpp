/*
 * Shows modal message, input and save-file boxes, and keeps at most one progress dialog alive
 * between calls. The boxes live on the stack and return once the operator answers. The progress
 * dialog is opened by either Show method through OpenProgress, fed by UpdateProgressDialog and
 * removed by CloseProgressDialog, with progress_ as the shared state. Long work runs on the same
 * thread, so the ProcessEvents hook is what lets the window repaint and Cancel be noticed.
 */
#include "Framework/Ui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "Framework/Ui/FileDialogs.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

QString MessageBoxText(const QString& text) {
    QString t = text;
    // The pair has to go before the lone '\r'; in the other order "a\r\nb" would turn into
    // "a\n\nb" and show an empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

QStringList SaveFileFilters(const QString& extension) {
    return {QStringLiteral("Archivos .%1 (*.%1)").arg(extension), QStringLiteral("Todos los Archivos (*.*)")};
}

// Halves go to the even neighbour: 2.5 shows as 2 and 3.5 as 4.
int ProgressPosition(double position) { return static_cast<int>(RoundHalfEven(position)); }

TQtDialogs::TQtDialogs() {
    ProcessEvents = [] { QCoreApplication::processEvents(); };
    Beep = [] { QApplication::beep(); };
}

TQtDialogs::~TQtDialogs() { CloseProgressDialog(); }

namespace {
QWidget* DialogParent() { return QApplication::activeWindow(); }
}  // namespace

bool TQtDialogs::ConfirmMessage(const QString& text, bool defaultNo) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmación"), MessageBoxText(text), QMessageBox::NoButton,
                    DialogParent());
    QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(defaultNo ? no : yes);
    // Escape or closing the window counts as No, so only a press on the yes button returns true,
    // whatever the default button is.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void TQtDialogs::InfoMessage(const QString& text) {
    // The hook may be emptied to silence the box.
    if (Beep) Beep();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Información"), MessageBoxText(text),
                    QMessageBox::NoButton, DialogParent());
    box.setDefaultButton(box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole));
    box.exec();
}

void TQtDialogs::ErrorMessage(const QString& text) {
    if (Beep) Beep();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), MessageBoxText(text), QMessageBox::NoButton,
                    DialogParent());
    box.setDefaultButton(box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole));
    box.exec();
}

QString TQtDialogs::InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    QInputDialog dialog(DialogParent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultValue);
    dialog.setOkButtonText(QStringLiteral("Aceptar"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancelling gives back the default, so a caller cannot tell it from accepting the text
    // unchanged.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultValue;
}

bool TQtDialogs::AskSaveFileName(const QString& title, const QString& extension, QString& fileName) {
    QFileDialog dialog(DialogParent(), title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    PrepareFileDialog(dialog);
    const QStringList filters = SaveFileFilters(extension);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    // fileName works both ways: it comes in as the suggested name and is overwritten only on
    // acceptance, so after false the caller still has its own text.
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().first();
    return true;
}

void TQtDialogs::ShowProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) {
    OpenProgress(caption, text, std::move(onCancel), false);
}

void TQtDialogs::ShowModalProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) {
    OpenProgress(caption, text, std::move(onCancel), true);
}

void TQtDialogs::OpenProgress(const QString& caption, const QString& text, std::function<void()> onCancel, bool modal) {
    // A second Show replaces the first dialog instead of stacking on it.
    CloseProgressDialog();
    auto* dialog = new QProgressDialog(DialogParent());
    dialog->setWindowTitle(caption);
    dialog->setLabelText(text);
    dialog->setRange(0, 100);
    // With closing and resetting switched off, reaching 100 leaves the dialog up; it stays for the
    // caller to take down with CloseProgressDialog.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    if (onCancel) {
        dialog->setCancelButtonText(QStringLiteral("Cancelar"));
        // The dialog is also the connection's context, so the stored callback goes away with it.
        QObject::connect(dialog, &QProgressDialog::canceled, dialog, [onCancel] { onCancel(); });
    } else {
        dialog->setCancelButton(nullptr);
    }
    dialog->setValue(0);
    // Stored before events run, so a handler called from ProcessEvents already finds the dialog
    // and may close it.
    progress_ = dialog;
    dialog->show();
    if (ProcessEvents) ProcessEvents();
}

void TQtDialogs::UpdateProgressDialog(const QString& text, double position) {
    // Errors are ignored: a dialog already closed is simply not updated.
    if (!progress_) return;
    const int value = ProgressPosition(position);
    const bool moved = value != progress_->value();
    const bool keepText = text == kKeepProgressText;
    if (moved) progress_->setValue(value);
    if (!keepText) progress_->setLabelText(text);
    // Events run only when something shown has changed, so a tight loop repeating the same
    // position and kKeepProgressText costs little.
    if ((moved || !keepText) && ProcessEvents) ProcessEvents();
}

void TQtDialogs::CloseProgressDialog() {
    if (!progress_) return;
    progress_->hide();
    // The QPointer turns null on deletion, which makes a second close, or an update after it, do
    // nothing.
    delete progress_;
}

}  // namespace tarvelo
