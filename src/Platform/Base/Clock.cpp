/*
 * Gives the current time, either the workstation's or a fixed value, from two atomics shared by
 * all threads.
 */
#include "Platform/Base/Clock.h"

#include <atomic>

namespace tarvelo {

namespace {
std::atomic<bool> g_fixed{false};
std::atomic<double> g_value{0};
}  // namespace

TDateTime TClock::Now() {
    if (g_fixed.load()) return g_value.load();
    return FromQDateTime(QDateTime::currentDateTime());
}

void TClock::SetFixed(TDateTime value) {
    // The value goes in before the flag, so a thread that sees the flag set also finds the new
    // value.
    g_value.store(value);
    g_fixed.store(true);
}

void TClock::Reset() { g_fixed.store(false); }

bool TClock::IsFixed() { return g_fixed.load(); }

}  // namespace tarvelo
