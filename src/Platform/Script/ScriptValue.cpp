#include "Platform/Script/ScriptValue.h"

#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

QString ScriptTypeName(TScriptType type) {
    switch (type) {
        case TScriptType::Integer: return QStringLiteral("Integer");
        case TScriptType::Double: return QStringLiteral("Double");
        case TScriptType::Boolean: return QStringLiteral("Boolean");
        case TScriptType::String: return QStringLiteral("String");
        case TScriptType::DateTime: return QStringLiteral("TDateTime");
    }
    return QString();
}

bool TScriptValue::operator==(const TScriptValue& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case TScriptType::Integer: return i_ == other.i_;
        case TScriptType::Double:
        case TScriptType::DateTime: return d_ == other.d_;
        case TScriptType::Boolean: return b_ == other.b_;
        case TScriptType::String: return s_ == other.s_;
    }
    return false;
}

QString TScriptValue::DebugText() const {
    switch (type_) {
        case TScriptType::Integer: return QString::number(i_);
        case TScriptType::Double:
        case TScriptType::DateTime: return ShortestDecimal(d_);
        case TScriptType::Boolean: return b_ ? QStringLiteral("True") : QStringLiteral("False");
        case TScriptType::String: return s_;
    }
    return QString();
}

}  // namespace tarvelo
