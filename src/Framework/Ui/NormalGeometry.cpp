/*
 * Keeps a window's client rectangle, together with its frame, inside the screen's work area, and
 * corrects windows that return from the maximised or full screen state. An event filter on the
 * application notes such a window, and for a limited time its moves and resizes queue a check on
 * the event loop. The check takes the window's present screen and frame and sets a new geometry
 * only when the current one does not fit. Entries for destroyed windows or expired times are
 * dropped at each lookup.
 */
#include "Framework/Ui/NormalGeometry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <vector>

namespace tarvelo {

TNormalGeometry::TNormalGeometry(const QRect& workArea, const QMargins& frame) : area_(workArea), frame_(frame) {}

QRect TNormalGeometry::Filling() const { return area_.marginsRemoved(frame_); }

bool TNormalGeometry::Fits(const QRect& client) const { return area_.contains(client.marginsAdded(frame_)); }

QRect TNormalGeometry::Fitted(const QRect& client, const QSize& minimum) const {
    if (Fits(client)) return client;
    // With a 1920x1040 area at 0,0 and a frame of 8 left, right and bottom and 31 on top, the room
    // is 1904x1001; a 1920x1040 client at 0,0 shrinks to that and ends at 8,31.
    QSize size = client.size().boundedTo(area_.size().shrunkBy(frame_));
    // Applied after the bound, so the minimum wins even when it exceeds the room.
    if (minimum.isValid()) size = size.expandedTo(minimum);
    QRect frame(client.topLeft() - QPoint(frame_.left(), frame_.top()), size.grownBy(frame_));
    // the far edges first: where the frame is larger than the room, its top left corner wins
    if (frame.right() > area_.right()) frame.moveRight(area_.right());
    if (frame.bottom() > area_.bottom()) frame.moveBottom(area_.bottom());
    if (frame.left() < area_.left()) frame.moveLeft(area_.left());
    if (frame.top() < area_.top()) frame.moveTop(area_.top());
    return frame.marginsRemoved(frame_);
}

QMargins FrameMarginsOf(const QWidget* window) {
    if (!window || !window->isWindow() || !window->isVisible()) return QMargins();
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

namespace {

// How long a window manager may take to give a restored window its size and frame.
constexpr int kRestoringMs = 1000;

bool InNormalState(const QWidget* window) {
    return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

// Watches the application's windows: one that leaves the maximised state is fitted each
// time its size or place changes while it is being restored.
class TRestoredWindowKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::WindowStateChange && type != QEvent::Resize && type != QEvent::Move) return false;
        if (!watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow()) return false;
        if (type == QEvent::WindowStateChange) {
            // Any state change drops the old entry first, so a window has at most one and a new
            // restore starts with the full time.
            Forget(window);
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            if (!(change->oldState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || !InNormalState(window))
                return false;
            restoring_.push_back({window, QDeadlineTimer(kRestoringMs)});
        }
        // Also reached straight after the state change, so a window is checked even if no move or
        // resize follows.
        if (Restoring(window)) CheckLater(window);
        return false;
    }

private:
    struct TRestoring {
        QPointer<QWidget> window;
        QDeadlineTimer until;
        bool checkPending = false;
    };

    TRestoring* Restoring(QWidget* window) {
        // Erasing shifts the entries: a returned pointer holds only until the list is next
        // changed.
        std::erase_if(restoring_, [](const TRestoring& r) { return !r.window || r.until.hasExpired(); });
        for (TRestoring& r : restoring_)
            if (r.window == window) return &r;
        return nullptr;
    }

    void Forget(QWidget* window) {
        std::erase_if(restoring_, [window](const TRestoring& r) { return !r.window || r.window == window; });
    }

    // After the events in hand: a window manager moves and resizes in separate events,
    // and the frame is only known once it has done both.
    void CheckLater(QWidget* window) {
        TRestoring* r = Restoring(window);
        // A burst of events shares one queued check.
        if (!r || r->checkPending) return;
        r->checkPending = true;
        // The window is the timer's context, so its destruction cancels the call.
        QTimer::singleShot(0, window, [this, window] { Check(window); });
    }

    void Check(QWidget* window) {
        TRestoring* r = Restoring(window);
        if (!r) return;
        // Cleared before the geometry is set, so the events this causes can queue another check.
        r->checkPending = false;
        if (!InNormalState(window) || !window->isVisible()) {
            Forget(window);
            return;
        }
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const TNormalGeometry rule(screen->availableGeometry(), FrameMarginsOf(window));
        if (!rule.Fits(window->geometry())) window->setGeometry(rule.Fitted(window->geometry(), window->minimumSize()));
    }

    std::vector<TRestoring> restoring_;
};

}  // namespace

void KeepRestoredWindowsInWorkArea() {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    // Becomes null when the application deletes the keeper, its child.
    static QPointer<TRestoredWindowKeeper> keeper;
    if (keeper) return;
    keeper = new TRestoredWindowKeeper(app);
    app->installEventFilter(keeper);
}

}  // namespace tarvelo
