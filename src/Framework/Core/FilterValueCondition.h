#pragma once
// A filter value compared in a condition of its own, for a value that is no column of
// the class's table (a recipient's name of a message): "%1" in the condition stands
// for the comparison (" = 'TEXT'"); the condition is written with "SELF." like the rest.
#include <QString>

namespace tarvelo {

class TSystemObjectFilterParam;

// An empty condition compares SELF.<property> again (the usual way).
void SetFilterValueCondition(const TSystemObjectFilterParam& param, const QString& condition);
QString FilterValueCondition(const TSystemObjectFilterParam& param);

}  // namespace tarvelo
