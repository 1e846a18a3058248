#pragma once
// Acting on a modal window from inside its own event loop.
#include <QWidget>
#include <functional>

namespace tarvelo::test {

// Runs `act` on the modal window once it shows (call it before the code that opens it).
void WhenModalShows(std::function<void(QWidget*)> act);

}  // namespace tarvelo::test
