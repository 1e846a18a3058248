#pragma once
// A shell and dialogs that only record what the framework asked of them. Installing
// one replaces the silent shell and the logging dialogs until it is destroyed.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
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
    QStringList Confirms() const;
    // Per question asked, whether No was its default answer.
    QList<bool> ConfirmDefaultsNo() const;
    void Clear();
    bool confirmAnswer = false;
    // Answers given in turn before confirmAnswer, one per question.
    std::deque<bool> confirmAnswers;
    // The input boxes asked, as "caption|prompt|default", and the answers given in turn
    // (the default once they run out, as a cancelled box gives).
    QStringList Inputs() const;
    std::deque<QString> inputAnswers;

    // Docking, undocking and activation, as "Dock <objectName> img=.. closable=.. background=..",
    // "Undock <objectName>", "Activate <objectName>". Docked forms are kept (guarded)
    // until undocked, and answer DockedForms.
    QStringList FormCalls() const { return formCalls_; }
    // The table names broadcast to the docked forms, in order (the forms are told too).
    QStringList Broadcasts() const;
    // The class names asked of FindDockedForm, in order.
    QStringList FindCalls() const;

    // ---- IShellServices
    void PostSystemMessage(int message, qintptr wParam, qintptr lParam) override;
    void DockForm(QObject* form, int imageIndex, bool closable, bool background) override;
    void ActivateForm(QObject* form) override;
    void UndockForm(QObject* form) override;
    QList<QObject*> DockedForms() const override;
    void BroadcastTableChanged(const QString& tableName) override;
    QObject* FindDockedForm(const char* className) const override;

    // ---- IDialogs
    bool ConfirmMessage(const QString& text, bool defaultNo) override;
    void InfoMessage(const QString& text) override;
    void ErrorMessage(const QString& text) override;
    bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
    QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) override;
    // The progress dialog's calls: "Show <caption>" or "ShowModal <caption>", each update as
    // "<position><TAB><text>", "Close". OnProgressUpdate is told of each update's text;
    // PressCancel presses the open dialog's Cancel button.
    void ShowProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) override;
    void ShowModalProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) override;
    void UpdateProgressDialog(const QString& text, double position) override;
    void CloseProgressDialog() override;
    QStringList ProgressCalls() const { return progressCalls_; }
    std::function<void(const QString& text)> OnProgressUpdate;
    void PressCancel() {
        if (onCancel_) onCancel_();
    }

private:
    mutable std::mutex lock_;
    std::vector<TPostedMessage> messages_;
    QStringList errors_, infos_, confirms_, inputs_;
    QList<bool> confirmDefaultsNo_;
    QStringList formCalls_;
    QStringList broadcasts_;
    QStringList progressCalls_;
    std::function<void()> onCancel_;
    mutable QStringList findCalls_;
    QList<QPointer<QObject>> docked_;
};

}  // namespace tarvelo::test
