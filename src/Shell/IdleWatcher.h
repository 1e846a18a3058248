#pragma once
// The idle watcher: raises OnIdle when the operator has pressed no key and no mouse
// button for the idle time. It watches every event the application handles and
// looks at the program's clock once a second.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

class TARProtector : public QObject {
    Q_OBJECT
public:
    explicit TARProtector(QObject* owner = nullptr);
    ~TARProtector() override;

    std::function<void()> OnIdle;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);  // the timer; activity still moves the deadline
    int IdleMinutes() const { return minutes_; }
    void SetIdleMinutes(int minutes);  // 0 to 30, else refused with an information box
    int IdleSeconds() const { return seconds_; }
    void SetIdleSeconds(int seconds);  // 0 to 59, else refused

    // The deadline, with any activity seen since the last look taken into account.
    TDateTime Deadline();
    bool TimerActive() const { return timer_.isActive(); }
    // The once-a-second check (the timer's handler).
    void Tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ComputeDeadline();
    void ApplyActivity();
    QTimer timer_;
    // Activity is only noted as it happens (a steady-clock reading, cheap enough for
    // every key press); the deadline follows it when the watcher next looks.
    bool activitySeen_ = false;
    std::chrono::steady_clock::time_point lastActivity_;
    bool enabled_ = true;
    int minutes_ = 1;
    int seconds_ = 0;
    bool busy_ = false;
    TDateTime deadline_ = 0;
};

}  // namespace tarvelo
