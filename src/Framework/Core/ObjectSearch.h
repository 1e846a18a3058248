#pragma once
// Quick search: from what an operator typed to the one object it names.
#include <QString>

namespace tarvelo {

class TSystemObject;
struct TSystemSearchProperty;

// The condition a search property puts on text `t` ("SELF." for the class's table),
// followed by " AND SELF.ESTADO <> 'D'" and the extra condition. Empty when the
// search property cannot match: an unknown mode or property, or a text the database
// cannot hold (outside ISO8859_1).
QString QuickSearchCondition(const TSystemObject& object, const TSystemSearchProperty& searchProperty,
                             const QString& text, const QString& extraCondition);

}  // namespace tarvelo
