#pragma once
// A shell and dialogs that only record what the framework asked of them. Installing
// one replaces the silent shell and the logging dialogs until it is destroyed.
#include <QString>
#include <QStringList>
#include <mutex>
#include <vector>

#include "Framework/Core/ShellServices.h"

namespace tarvelo::test {

struct TPostedMessage {
    int message = 0;
    qintptr wParam = 0;
    qintptr lParam = 0;
};

class TRecordingShell : public IShellServices, public IDialogs {
public:
    TRecordingShell();
    ~TRecordingShell() override;

    // ---- what was recorded (safe to read while other threads post)
    std::vector<TPostedMessage> Messages() const;
    int CountMessages(int message, qintptr wParam, qintptr lParam) const;
    QStringList Errors() const;
    QStringList Infos() const;
    void Clear();
    bool confirmAnswer = false;

    // ---- IShellServices
    void PostSystemMessage(int message, qintptr wParam, qintptr lParam) override;
    void DockForm(QObject*, int, bool, bool) override {}
    void ActivateForm(QObject*) override {}

    // ---- IDialogs
    bool ConfirmMessage(const QString& text, bool defaultNo) override;
    void InfoMessage(const QString& text) override;
    void ErrorMessage(const QString& text) override;
    bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}

private:
    mutable std::mutex lock_;
    std::vector<TPostedMessage> messages_;
    QStringList errors_, infos_, confirms_;
};

}  // namespace tarvelo::test
