/*
 * Registers itself through SetDialogs for as long as it lives, appends each confirmation,
 * information and error text to its own list, and answers file name requests as cancelled.
 */
#pragma once
// A dialogs implementation for tests: it shows nothing and remembers what was asked.
#include <QStringList>

#include "Framework/Core/ShellServices.h"

namespace tarvelo::test {

class TRecordingDialogs : public IDialogs {
public:
    TRecordingDialogs() { SetDialogs(this); }
    ~TRecordingDialogs() override { SetDialogs(nullptr); }
    bool ConfirmMessage(const QString& text, bool) override {
        confirms << text;
        return confirmAnswer;
    }
    void InfoMessage(const QString& text) override { infos << text; }
    void ErrorMessage(const QString& text) override { errors << text; }
    bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
    // The callback is dropped without being called, so nothing passed here ever runs.
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
    QStringList confirms, infos, errors;
    // Confirmations are declined until a test sets this to true.
    bool confirmAnswer = false;
};

}  // namespace tarvelo::test
