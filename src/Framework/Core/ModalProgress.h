#pragma once
// A long action's progress in the program's modal progress dialog, with "Cancelar".
// The action reports texts and percentages; the Cancel button is served whenever an
// update lets pending messages run, and the action asks Cancelled() where it may stop.
//
//   TModalProgress progress(QStringLiteral("Generar Recibos"), QString());
//   progress.Update(text, percent);
//   if (progress.Cancelled()) ...
//
// The dialog closes when the object goes (or at Close()), before any message box the
// action shows after it.
#include <QString>
#include <memory>

namespace tarvelo {

class TModalProgress {
public:
    TModalProgress(const QString& caption, const QString& text);
    ~TModalProgress();
    TModalProgress(const TModalProgress&) = delete;
    TModalProgress& operator=(const TModalProgress&) = delete;

    void Update(const QString& text, int percent);
    bool Cancelled() const { return *cancelled_; }
    void Close();

private:
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);  // outlives us in the dialog's handler
    bool open_ = false;
};

}  // namespace tarvelo
