/*
 * Installs itself as both shell and dialogs on construction, then notes the calls it receives in
 * lists that a test reads back. Questions and input boxes are answered from queues the test fills
 * beforehand, so nothing waits for a person. One mutex guards posted messages, dialog texts,
 * broadcasts and find calls. Docking, activation and progress calls add to their lists without it
 * and so rely on a single thread.
 */
#include "support/RecordingShell.h"

#include <QObject>

namespace tarvelo::test {

TRecordingShell::TRecordingShell() {
    SetShell(this);
    SetDialogs(this);
}

TRecordingShell::~TRecordingShell() {
    // Each slot is reset only while this object still fills it, so destroying an older recorder
    // leaves a newer one installed.
    if (&Shell() == this) SetShell(nullptr);
    if (&Dialogs() == this) SetDialogs(nullptr);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on posting.
std::vector<TPostedMessage> TRecordingShell::Messages() const {
    std::lock_guard<std::mutex> guard(lock_);
    return messages_;
}

int TRecordingShell::CountMessages(int message, qintptr wParam, qintptr lParam) const {
    std::lock_guard<std::mutex> guard(lock_);
    int n = 0;
    for (const auto& m : messages_)
        if (m.message == message && m.wParam == wParam && m.lParam == lParam) ++n;
    return n;
}

QStringList TRecordingShell::Errors() const {
    std::lock_guard<std::mutex> guard(lock_);
    return errors_;
}

QStringList TRecordingShell::Infos() const {
    std::lock_guard<std::mutex> guard(lock_);
    return infos_;
}

QStringList TRecordingShell::Confirms() const {
    std::lock_guard<std::mutex> guard(lock_);
    return confirms_;
}

QList<bool> TRecordingShell::ConfirmDefaultsNo() const {
    std::lock_guard<std::mutex> guard(lock_);
    return confirmDefaultsNo_;
}

// Empties the records only. Docked forms, queued answers and the cancel callback stay as they
// were.
void TRecordingShell::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    confirmDefaultsNo_.clear();
    messages_.clear();
    errors_.clear();
    infos_.clear();
    confirms_.clear();
    inputs_.clear();
    formCalls_.clear();
    broadcasts_.clear();
    progressCalls_.clear();
    findCalls_.clear();
}

QStringList TRecordingShell::FindCalls() const {
    std::lock_guard<std::mutex> guard(lock_);
    return findCalls_;
}

void TRecordingShell::PostSystemMessage(int message, qintptr wParam, qintptr lParam) {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.push_back({message, wParam, lParam});
}

void TRecordingShell::DockForm(QObject* form, int imageIndex, bool closable, bool background) {
    formCalls_ << QStringLiteral("Dock %1 img=%2 closable=%3 background=%4")
                      .arg(form ? form->objectName() : QString())
                      .arg(imageIndex)
                      .arg(closable)
                      .arg(background);
    // A form docked twice is noted twice but kept once. Its QPointer turns null when the form is
    // destroyed, so no dangling pointer stays behind.
    if (form && !docked_.contains(form)) docked_.append(form);
}

void TRecordingShell::ActivateForm(QObject* form) {
    formCalls_ << QStringLiteral("Activate %1").arg(form ? form->objectName() : QString());
}

void TRecordingShell::UndockForm(QObject* form) {
    formCalls_ << QStringLiteral("Undock %1").arg(form ? form->objectName() : QString());
    docked_.removeAll(form);
}

QStringList TRecordingShell::Broadcasts() const {
    std::lock_guard<std::mutex> guard(lock_);
    return broadcasts_;
}

void TRecordingShell::BroadcastTableChanged(const QString& tableName) {
    {
        // The lock ends before the base class runs: the mutex is not recursive, and a form told of
        // the change may call back into this recorder.
        std::lock_guard<std::mutex> guard(lock_);
        broadcasts_ << tableName;
    }
    IShellServices::BroadcastTableChanged(tableName);
}

QList<QObject*> TRecordingShell::DockedForms() const {
    QList<QObject*> forms;
    for (const QPointer<QObject>& f : docked_)
        if (f) forms.append(f);
    return forms;
}

QObject* TRecordingShell::FindDockedForm(const char* className) const {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The list is mutable so that this const query can note itself; a null name is noted as an
        // empty string.
        findCalls_ << QString::fromLatin1(className ? className : "");
    }
    return IShellServices::FindDockedForm(className);
}

bool TRecordingShell::ConfirmMessage(const QString& text, bool defaultNo) {
    std::lock_guard<std::mutex> guard(lock_);
    confirms_ << text;
    confirmDefaultsNo_ << defaultNo;
    // Queued answers go first. With {true} queued and confirmAnswer false, the first question gets
    // yes and the later ones no. defaultNo is noted but does not affect the answer.
    if (!confirmAnswers.empty()) {
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    return confirmAnswer;
}

QString TRecordingShell::InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    std::lock_guard<std::mutex> guard(lock_);
    inputs_ << caption + u'|' + prompt + u'|' + defaultValue;
    if (inputAnswers.empty()) return defaultValue;
    const QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

QStringList TRecordingShell::Inputs() const {
    std::lock_guard<std::mutex> guard(lock_);
    return inputs_;
}

void TRecordingShell::ShowProgressDialog(const QString& caption, const QString&, std::function<void()> onCancel) {
    progressCalls_ << QStringLiteral("Show ") + caption;
    // Kept for PressCancel until the dialog closes or another one replaces it.
    onCancel_ = std::move(onCancel);
}

// Returns at once rather than blocking, so the caller's work continues as it does with the plain
// dialog.
void TRecordingShell::ShowModalProgressDialog(const QString& caption, const QString&, std::function<void()> onCancel) {
    progressCalls_ << QStringLiteral("ShowModal ") + caption;
    onCancel_ = std::move(onCancel);
}

void TRecordingShell::UpdateProgressDialog(const QString& text, double position) {
    progressCalls_ << QString::number(position) + QChar('\t') + text;
    // Runs after the update is noted and with no lock held, so the handler can read the recorder
    // or press Cancel in the middle of the work.
    if (OnProgressUpdate) OnProgressUpdate(text);
}

void TRecordingShell::CloseProgressDialog() {
    progressCalls_ << QStringLiteral("Close");
    // Once the callback is dropped, PressCancel does nothing, and whatever the callback captured
    // is released.
    onCancel_ = nullptr;
}

void TRecordingShell::InfoMessage(const QString& text) {
    std::lock_guard<std::mutex> guard(lock_);
    infos_ << text;
}

void TRecordingShell::ErrorMessage(const QString& text) {
    std::lock_guard<std::mutex> guard(lock_);
    errors_ << text;
}

}  // namespace tarvelo::test
