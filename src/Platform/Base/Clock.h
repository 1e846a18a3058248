#pragma once
#include "Platform/Base/DateTime.h"

namespace tarvelo {

// The one clock of the program: "today" and "now" come from here so tests can set it.
class TClock {
public:
    static TDateTime Now();
    static TDateTime Today() { return DateOf(Now()); }
    // Tests fix the clock; Reset returns to the workstation's clock.
    static void SetFixed(TDateTime value);
    static void Reset();
    static bool IsFixed();
};

}  // namespace tarvelo
