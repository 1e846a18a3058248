/*
 * Turns the TARVELO_VERSION macro, which must be a string literal, into a QString.
 */
#include "Framework/Core/ProgramVersion.h"

namespace tarvelo {

QString ProgramVersion() { return QStringLiteral(TARVELO_VERSION); }

}  // namespace tarvelo
