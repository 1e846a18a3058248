#pragma once
// Whether a host named in a setting is this computer: what travels in clear to it never
// crosses the network.
#include <QString>

namespace tarvelo {

// "localhost" (any letter case) or a loopback address (127.0.0.0/8, ::1), brackets allowed.
bool IsThisComputer(const QString& host);

}  // namespace tarvelo
