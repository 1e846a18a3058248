/*
 * Polls from the event loop with zero-delay timers, rearming itself until a modal widget is
 * active, then acts on it once.
 */
#include "support/ModalWidgets.h"

#include <QApplication>
#include <QTimer>

namespace tarvelo::test {

void WhenModalShows(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            WhenModalShows(act);
            return;
        }
        act(modal);
    });
}

}  // namespace tarvelo::test
