// The idle watcher on the program's settable clock: the deadline, what counts as
// activity, the busy handler, the range checks.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "Platform/Base/Clock.h"
#include "Shell/IdleWatcher.h"
#include "support/RecordingShell.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Drives TARProtector by hand on a fixed clock. Advance moves the clock, Tick makes the watcher
// compare it with its deadline, and Send delivers input events that may push that deadline back.
// Each test builds its own watcher after SetUp has fixed the time, and most of them count the
// calls of OnIdle. Times are in days, so one second is 1/86400.
constexpr double kSecond = 1.0 / 86400.0;

class IdleWatcher : public ::testing::Test {
protected:
    void SetUp() override { TClock::SetFixed(now); }
    void TearDown() override { TClock::Reset(); }
    // Moves the clock only: a deadline passed here shows no effect until the test calls Tick.
    void Advance(double seconds) {
        now += seconds * kSecond;
        TClock::SetFixed(now);
    }
    // sendEvent delivers at once and does not take ownership, so the event must come from new and
    // is deleted here.
    void Send(QEvent* event) {
        QCoreApplication::sendEvent(&target, event);
        delete event;
    }
    static QMouseEvent* Mouse(QEvent::Type type, Qt::MouseButton button) {
        return new QMouseEvent(type, QPointF(1, 1), QPointF(1, 1), button, button, Qt::NoModifier);
    }
    TDateTime now = EncodeDate(2024, 5, 2) + 0.5;
    QObject target;
    TRecordingShell shell;
};

// With the default of one minute: nothing at 59 s, the first call at 60 s, none at 90 s because
// the deadline is now 120 s, and the second call there.
TEST_F(IdleWatcher, RaisesAfterTheIdleTimeAndAgainOneIdleTimeLater) {
    TARProtector w;
    int raised = 0;
    w.OnIdle = [&] { ++raised; };
    EXPECT_TRUE(w.Enabled());
    EXPECT_EQ(w.IdleMinutes(), 1);
    EXPECT_EQ(w.IdleSeconds(), 0);
    EXPECT_TRUE(w.TimerActive());
    Advance(59);
    w.Tick();
    EXPECT_EQ(raised, 0);
    Advance(1);
    w.Tick();
    EXPECT_EQ(raised, 1);
    Advance(30);
    w.Tick();
    EXPECT_EQ(raised, 1);
    Advance(30);
    w.Tick();
    EXPECT_EQ(raised, 2);
}

TEST_F(IdleWatcher, OnlyKeysAndLeftOrRightPressesCountAsActivity) {
    const struct {
        const char* what;
        std::function<QEvent*()> make;
        bool counts;
    } cases[] = {
        {"key press", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); }, true},
        {"left press", [] { return Mouse(QEvent::MouseButtonPress, Qt::LeftButton); }, true},
        {"right press", [] { return Mouse(QEvent::MouseButtonPress, Qt::RightButton); }, true},
        {"middle press", [] { return Mouse(QEvent::MouseButtonPress, Qt::MiddleButton); }, false},
        {"release", [] { return Mouse(QEvent::MouseButtonRelease, Qt::LeftButton); }, false},
        {"move", [] { return Mouse(QEvent::MouseMove, Qt::NoButton); }, false},
        {"key release", [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"); }, false},
        {"wheel",
         [] {
             return new QWheelEvent(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton,
                                    Qt::NoModifier, Qt::NoScrollPhase, false);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TARProtector w;
        int raised = 0;
        w.OnIdle = [&] { ++raised; };
        // The tick comes at 70 s. An event that counts at 50 s moves the deadline to 110 s, so
        // nothing is raised; otherwise the deadline of 60 s has passed and the handler runs once.
        Advance(50);
        Send(c.make());
        Advance(20);
        w.Tick();
        EXPECT_EQ(raised, c.counts ? 0 : 1);
    }
}

TEST_F(IdleWatcher, ZeroIdleTimeRaisesAtEveryTick) {
    TARProtector w;
    int raised = 0;
    w.OnIdle = [&] { ++raised; };
    w.SetIdleMinutes(0);
    w.SetIdleSeconds(0);
    for (int i = 0; i < 3; ++i) {
        Advance(1);
        w.Tick();
    }
    EXPECT_EQ(raised, 3);
}

TEST_F(IdleWatcher, APressWhileTheHandlerRunsDoesNotMoveTheDeadline) {
    TARProtector w;
    w.SetIdleMinutes(0);
    w.SetIdleSeconds(10);
    TDateTime deadlineInside = 0;
    w.OnIdle = [&] {
        // The handler starts at 10 s and ends at 15 s, so the deadline checked after Tick is 25 s,
        // not 20 s.
        Advance(5);  // the handler shows a dialog for five seconds
        const TDateTime before = w.Deadline();
        Send(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        EXPECT_EQ(w.Deadline(), before);
        deadlineInside = before;
    };
    Advance(10);
    w.Tick();
    // Still zero if the handler did not run, in which case the check inside it would have been
    // skipped unnoticed.
    ASSERT_NE(deadlineInside, 0);
    EXPECT_NEAR(w.Deadline(), now + 10 * kSecond, 1e-9);  // computed anew when it returned
}

TEST_F(IdleWatcher, RangesAreCheckedAndDisablingKeepsWatchingActivity) {
    TARProtector w;
    w.SetIdleMinutes(31);
    w.SetIdleSeconds(60);
    // Each of the three values lies just outside its range: it is refused with its own message and
    // the earlier setting stays.
    w.SetIdleMinutes(-1);
    EXPECT_EQ(w.IdleMinutes(), 1);
    EXPECT_EQ(w.IdleSeconds(), 0);
    EXPECT_EQ(shell.Infos(), QStringList({"Los Minutos de Inactividad deben estar entre 0 y 30",
                                          "Los Segundos de Inactividad deben estar entre 0 y 59",
                                          "Los Minutos de Inactividad deben estar entre 0 y 30"}));
    // Both upper limits are themselves allowed.
    w.SetIdleMinutes(30);
    w.SetIdleSeconds(59);
    EXPECT_EQ(w.IdleMinutes(), 30);
    EXPECT_EQ(w.IdleSeconds(), 59);
    w.SetEnabled(false);
    EXPECT_FALSE(w.TimerActive());
    const TDateTime before = w.Deadline();
    // The clock must move before the key press, or a deadline computed anew would equal the old
    // one and the comparison would fail.
    Advance(100);
    Send(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    EXPECT_GT(w.Deadline(), before);
    w.SetEnabled(true);
    EXPECT_TRUE(w.TimerActive());
}

TEST_F(IdleWatcher, GoneWatchersNoLongerSeeEvents) {
    // On the heap, so that it can be destroyed while the target and the application still handle
    // events.
    auto* w = new TARProtector();
    int raised = 0;
    w->OnIdle = [&] { ++raised; };
    delete w;
    Send(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));  // no crash: the filter is gone
    EXPECT_EQ(raised, 0);
}

}  // namespace
