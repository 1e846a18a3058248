#pragma once
#include <QString>

namespace tarvelo {

// The program's version, compiled in ("0.1").
QString ProgramVersion();

}  // namespace tarvelo
