#pragma once
// Window chores of the edit frames and the windows they open: placing a window in the
// work area, focusing a control through the main window, bringing a control's tab
// pages forward, locking a frame for viewing and showing a long action's progress.
#include <QMargins>
#include <QString>
#include <QtGlobal>

class QBoxLayout;
class QLabel;
class QObject;
class QProgressBar;
class QWidget;

namespace tarvelo {

class TSystemObject;

// The title bar and borders a window manager puts around a window, as it put them
// around a window already shown; none before one shows or without a window manager.
QMargins WindowFrameMargins();

// Designed position, the screen's work area inset 15 at the left and top and 35
// smaller in width and height, normal window state. The window is placed by its frame,
// so its title bar is on the screen whatever the window manager adds.
void PlaceFormInWorkArea(QWidget* form);

// A window that opens maximised: left to the window manager, which fits frame and
// client to the work area. Its normal place is the work area, by its frame, so that
// without a window manager (which maximises nothing) it still fills the screen; when it
// is restored it is fitted again with its normal frame (KeepRestoredWindowsInWorkArea).
void MaximizeInWorkArea(QWidget* window);

// Posts WM_SYSTEM_FOCUS_CONTROL with the control to the main window.
void FocusControlLater(QObject* control);
// The main window's answer to that message: focuses the control when it still exists
// and it and its parents are visible and enabled. True when it got the focus.
bool FocusPostedControl(qintptr control);

// Makes every tab page that holds the control the current page of its tab widget,
// from the control outwards.
void RevealControl(QObject* control);

// Locks every control of a frame for viewing: read-only where the control has that
// state, disabled otherwise. Tab widgets, scroll bars and buttons stay usable.
void MakeReadOnly(QWidget* container);

// Saves the object from a window; a save that fails is told to the operator in a box
// with the reason (a value its column cannot hold, the database's refusal). False then.
bool SaveObjectOrTell(TSystemObject& object);

// A business object's progress in the window that hosts its frame: the application's
// title with the percentage while it runs (1 to 99), the window's "pbStatus" progress
// bar shown while the percentage is not 0 and its "lbStatus" label while there is a
// message. The shell's ShowObjectProgress calls it.
void ShowProgressInWindow(QObject* frame, const QString& message, int percent, const QString& programTitle);
// That label and bar, hidden, added at the end of a window's layout (the label with
// `labelStretch`).
void AddProgressWidgets(QWidget* owner, QBoxLayout* layout, int labelStretch, QLabel*& label, QProgressBar*& bar);

}  // namespace tarvelo
