/*
 * Calls OnIdle once the configured time passes without a key press or a left or right click. An
 * application-wide event filter only notes when input came; a one-second timer turns that note
 * into a new deadline and compares it with the clock. Both stand still while OnIdle runs.
 */
#include "Shell/IdleWatcher.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "Framework/Core/ShellServices.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

TARProtector::TARProtector(QObject* owner) : QObject(owner) {
    ComputeDeadline();
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TARProtector::Tick);
    if (enabled_) timer_.start();
}

TARProtector::~TARProtector() {
    timer_.stop();
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void TARProtector::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

void TARProtector::SetIdleMinutes(int minutes) {
    if (minutes < 0 || minutes > 30) {
        InfoMessage(QStringLiteral("Los Minutos de Inactividad deben estar entre 0 y 30"));
        return;
    }
    minutes_ = minutes;
    ComputeDeadline();
}

void TARProtector::SetIdleSeconds(int seconds) {
    if (seconds < 0 || seconds > 59) {
        InfoMessage(QStringLiteral("Los Segundos de Inactividad deben estar entre 0 y 59"));
        return;
    }
    seconds_ = seconds;
    ComputeDeadline();
}

void TARProtector::ComputeDeadline() {
    activitySeen_ = false;
    // Dates count in days, hence the division by 86400: 5 minutes 30 seconds add 330/86400, about
    // 0.00382.
    deadline_ = TClock::Now() + (minutes_ * 60.0 + seconds_) / 86400.0;
}

// Moves the deadline to the last input plus the idle time. Input 0.4 seconds ago with a 60-second
// limit leaves 59.6 seconds.
void TARProtector::ApplyActivity() {
    if (!activitySeen_) return;
    const double since =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - lastActivity_).count() / 86400.0;
    ComputeDeadline();
    deadline_ -= since;
}

TDateTime TARProtector::Deadline() {
    ApplyActivity();
    return deadline_;
}

bool TARProtector::eventFilter(QObject*, QEvent* event) {
    // Every event of the program passes here: the type test comes first and alone.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
    if (busy_) return false;
    if (type == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button != Qt::LeftButton && button != Qt::RightButton) return false;
    }
    activitySeen_ = true;
    lastActivity_ = std::chrono::steady_clock::now();
    return false;
}

void TARProtector::Tick() {
    if (busy_) return;
    ApplyActivity();
    if (TClock::Now() < deadline_) return;
    // Keeps later ticks from calling OnIdle again if it runs an event loop of its own.
    busy_ = true;
    try {
        if (OnIdle) OnIdle();
    } catch (const std::exception& e) {
        ErrorMessage(QString::fromStdString(e.what()));
    } catch (...) {
    }
    busy_ = false;
    // The idle time starts afresh once OnIdle returns, even after an exception.
    ComputeDeadline();
}

}  // namespace tarvelo
