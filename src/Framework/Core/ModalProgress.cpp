/*
 * Opens the progress dialog when built, forwards updates while it is open and closes it just once,
 * by Close() or on destruction.
 */
#include "Framework/Core/ModalProgress.h"

#include "Framework/Core/ShellServices.h"

namespace tarvelo {

TModalProgress::TModalProgress(const QString& caption, const QString& text) {
    // Held weakly: a Cancel that arrives after this object is gone finds no flag and does nothing.
    std::weak_ptr<bool> flag = cancelled_;
    Dialogs().ShowModalProgressDialog(caption, text, [flag] {
        if (auto cancelled = flag.lock()) *cancelled = true;
    });
    open_ = true;
}

TModalProgress::~TModalProgress() { Close(); }

void TModalProgress::Update(const QString& text, int percent) {
    if (open_) Dialogs().UpdateProgressDialog(text, percent);
}

void TModalProgress::Close() {
    if (!open_) return;
    open_ = false;
    Dialogs().CloseProgressDialog();
}

}  // namespace tarvelo
