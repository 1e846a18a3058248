#include "support/RecordingShell.h"

namespace tarvelo::test {

TRecordingShell::TRecordingShell() {
    SetShell(this);
    SetDialogs(this);
}

TRecordingShell::~TRecordingShell() {
    if (&Shell() == this) SetShell(nullptr);
    if (&Dialogs() == this) SetDialogs(nullptr);
}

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

void TRecordingShell::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.clear();
    errors_.clear();
    infos_.clear();
    confirms_.clear();
}

void TRecordingShell::PostSystemMessage(int message, qintptr wParam, qintptr lParam) {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.push_back({message, wParam, lParam});
}

bool TRecordingShell::ConfirmMessage(const QString& text, bool) {
    std::lock_guard<std::mutex> guard(lock_);
    confirms_ << text;
    return confirmAnswer;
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
