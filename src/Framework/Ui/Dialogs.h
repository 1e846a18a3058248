#pragma once
// The program's message boxes, save-file dialog and progress dialog on Qt widgets.
// The program installs one with SetDialogs at start-up.
#include <QPointer>
#include <QProgressDialog>
#include <functional>

#include "Framework/Core/ShellServices.h"

namespace tarvelo {

// Texts break lines with a carriage return; message boxes break them with '\n'.
QString MessageBoxText(const QString& text);
// The save dialog's filters for an extension ("txt"): that kind first, then all files.
QStringList SaveFileFilters(const QString& extension);
// The position a progress value shows: rounded, halves to even.
int ProgressPosition(double position);

class TQtDialogs : public IDialogs {
public:
    TQtDialogs();
    ~TQtDialogs() override;

    bool ConfirmMessage(const QString& text, bool defaultNo) override;
    void InfoMessage(const QString& text) override;
    void ErrorMessage(const QString& text) override;
    bool AskSaveFileName(const QString& title, const QString& extension, QString& fileName) override;
    QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) override;
    void ShowProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) override;
    void ShowModalProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) override;
    void UpdateProgressDialog(const QString& text, double position) override;
    void CloseProgressDialog() override;

    QProgressDialog* ProgressDialog() const { return progress_; }
    // Lets pending window events run; tests count the calls.
    std::function<void()> ProcessEvents;
    // The sound before an information or error box.
    std::function<void()> Beep;

private:
    void OpenProgress(const QString& caption, const QString& text, std::function<void()> onCancel, bool modal);
    QPointer<QProgressDialog> progress_;
};

}  // namespace tarvelo
