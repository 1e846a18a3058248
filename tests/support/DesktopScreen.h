#pragma once
// The screen the tests' windows show on: the desktop the program's windows are drawn
// for, 1366 x 768, given to Qt's offscreen platform before the application starts.
#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace tarvelo::test {

inline constexpr QSize kDesktopScreen(1366, 768);

// The platform to start with: "offscreen" (asked or left unset) becomes the offscreen
// platform reading its screen from a configuration file written into `folder`; any
// other platform is kept as it was asked.
QByteArray DesktopScreenPlatform(const QByteArray& asked, const QString& folder);

// The least size a window or docked window can take: its own minimum or its layout's,
// whichever is larger, a layout whose height follows its width measured at `width`.
QSize LeastSize(const QWidget* window, int width);
// The window's title (or object name) and least size when that size with `frame` around
// it does not fit `room`; empty when it fits.
QString FitFault(const QWidget* window, const QSize& room, const QMargins& frame = QMargins());

// Restores a window shown maximised (showing it first) as the title bar's button does: the
// state left, then the window manager giving back the client size the window was mapped
// with, `mapped` (the whole work area when empty, the size an unframed guess gives).
// Empty when the window ends in its normal state with its frame inside the work area;
// else what went wrong.
QString RestoreFault(QWidget* window, const QRect& mapped = QRect());

}  // namespace tarvelo::test
