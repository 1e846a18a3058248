#pragma once
// A fetched field read as the data sets read their current row's fields (an absent
// field reads as NULL).
#include <QString>

#include "Framework/Data/FbClient.h"

namespace tarvelo {

bool FbValueIsNull(const TFbValue* v);
QString FbValueAsString(const TFbValue* v);
qint64 FbValueAsInteger(const TFbValue* v);
double FbValueAsFloat(const TFbValue* v);
TDateTime FbValueAsDateTime(const TFbValue* v);

}  // namespace tarvelo
