/*
 * Builds a script error, keeping a UTF-8 copy of the message for what().
 */
#include "Platform/Script/ScriptError.h"

namespace tarvelo {

TScriptError::TScriptError(TScriptErrorCode code, const QString& message, int position)
    : code_(code), message_(message), position_(position), what_(message.toUtf8()) {}

}  // namespace tarvelo
