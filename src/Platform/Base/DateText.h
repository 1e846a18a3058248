#pragma once
// Dates and times typed by an operator, read in the regional formats, and the default
// text of a date-time.
#include <QString>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

// Day, month and year in the order of the short date format, separated by '/', '.' or
// '-'; a year of one or two digits is 19xx from 50 on, else 20xx; without a year (only
// where the year comes last) the year of the program's clock. False for anything else,
// an impossible date included.
bool TryTextToDate(const QString& text, TDateTime& result);
// "hh:nn" or "hh:nn:ss", one or two digits each, within a day.
bool TryTextToTime(const QString& text, TDateTime& result);
// A date, a time, or a date and a time separated by a blank.
bool TryTextToDateTime(const QString& text, TDateTime& result);
// The full text of a date mask "dd/mm/yyyy": every place a digit and the date possible.
bool TryMaskTextToDate(const QString& text, TDateTime& result);

// The default date-time text: the short date, and the long time when there is one.
QString DateTimeText(TDateTime value);

}  // namespace tarvelo
