#pragma once
// Where a window stands when it is neither maximised nor minimised: its frame (the title
// bar and borders the window manager adds) inside the screen's work area. A window that
// opens maximised is mapped before its normal frame is known, and the window manager
// gives it back the size it was mapped with when it is restored: as large as the work
// area without the frame, so the frame, the title bar or the status bar went past the
// screen.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace tarvelo {

// The rule: client rectangles (what Qt calls a window's geometry) for a work area and the
// frame the window manager puts around a window.
class TNormalGeometry {
public:
    TNormalGeometry(const QRect& workArea, const QMargins& frame);

    // The client rectangle whose frame fills the work area.
    QRect Filling() const;
    // True when the client rectangle's frame lies inside the work area.
    bool Fits(const QRect& client) const;
    // The client rectangle, as it is when it fits; else no larger than the room (nor
    // smaller than `minimum`) and moved until its frame is inside the work area, or, when
    // even the least size does not fit, its frame at the work area's top left corner so
    // the title bar stays in reach.
    QRect Fitted(const QRect& client, const QSize& minimum = QSize()) const;

private:
    QRect area_;
    QMargins frame_;
};

// The frame a shown window has, read from its own frame and client; none when the
// window manager has not framed it (yet).
QMargins FrameMarginsOf(const QWidget* window);

// From now on every window that leaves the maximised (or full screen) state is fitted by
// the rule above, with the frame it has once the window manager restored it, during the
// moment the restoring takes (later moves are the operator's). Once per application; the
// program calls it at start and MaximizeInWorkArea for the windows it maximises.
void KeepRestoredWindowsInWorkArea();

}  // namespace tarvelo
