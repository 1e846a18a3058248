/*
 * Sets up the tests' screen and measures windows against the room they have. DesktopScreenPlatform
 * writes the screen description and returns the platform name to start Qt with. LeastSize gives
 * FitFault the size it compares with the room, while RestoreFault acts on a live window and
 * processes its events. Both fault functions return an empty text on success and a Spanish message
 * otherwise.
 */
#include "support/DesktopScreen.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>

#include "support/TestFiles.h"

namespace tarvelo::test {

QByteArray DesktopScreenPlatform(const QByteArray& asked, const QString& folder) {
    if (!asked.isEmpty() && asked != "offscreen") return asked;
    // Qt's offscreen platform takes its screens from a JSON file (800 x 800 without one)
    const QString file = folder + QStringLiteral("/screen.json");
    const QByteArray config = QStringLiteral(R"({"screens":[{"name":"Escritorio","x":0,"y":0,"width":%1,)"
                                             R"("height":%2,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                                  .arg(kDesktopScreen.width())
                                  .arg(kDesktopScreen.height())
                                  .toUtf8();
    // The folder is tested first, so an empty one does not lead to writing /screen.json at the
    // root; either failure falls back to the platform's default screen.
    if (folder.isEmpty() || !WriteFileBytes(file, config)) return QByteArrayLiteral("offscreen");
    return QByteArrayLiteral("offscreen:configfile=") + file.toUtf8();
}

QSize LeastSize(const QWidget* window, int width) {
    QSize least = window->minimumSize();
    if (QLayout* layout = window->layout()) {
        least = least.expandedTo(layout->totalMinimumSize());
        // Measured no narrower than the least width: with a least size of 400 x 200 and a width of
        // 350, the height is asked for at 400, and an answer of 260 gives 400 x 260.
        if (layout->hasHeightForWidth())
            least.setHeight(std::max(least.height(), layout->totalHeightForWidth(std::max(width, least.width()))));
    } else {
        least = least.expandedTo(window->minimumSizeHint());
    }
    return least;
}

QString FitFault(const QWidget* window, const QSize& room, const QMargins& frame) {
    // The frame comes off the width before measuring and goes back on afterwards. In a room of
    // 1366 x 768 with margins of 4 at the sides and bottom and 30 on top, a least size of 1358 x
    // 740 becomes 1366 x 774 and does not fit.
    const QSize least = LeastSize(window, room.width() - frame.left() - frame.right()) +
                        QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (least.width() <= room.width() && least.height() <= room.height()) return QString();
    const QString name = window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
    return QStringLiteral("%1: al menos %2 x %3, en %4 x %5")
        .arg(name)
        .arg(least.width())
        .arg(least.height())
        .arg(room.width())
        .arg(room.height());
}

QString RestoreFault(QWidget* window, const QRect& mapped) {
    const QString name = window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
    if (!window->isVisible()) window->show();
    QApplication::processEvents();
    if (!window->isMaximized()) return name + QStringLiteral(": no abre maximizada");
    const QRect area = window->screen()->availableGeometry();
    window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    QApplication::processEvents();
    // setGeometry places the client area, so when that is the whole work area a frame around it
    // sticks out unless something moves or shrinks the window.
    window->setGeometry(mapped.isEmpty() ? area : mapped);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (window->windowState() != Qt::WindowNoState) return name + QStringLiteral(": no quedó restaurada");
    const QRect frame = window->frameGeometry();
    // A frame equal to the client area means the window has no frame, which counts as a fault too.
    if (area.contains(frame) && frame != window->geometry()) return QString();
    return QStringLiteral("%1: marco %2,%3 %4 x %5 en el área %6,%7 %8 x %9")
        .arg(name)
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

}  // namespace tarvelo::test
