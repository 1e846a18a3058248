#pragma once
// SQL literals and the small text helpers every statement builder uses.
#include <QString>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

QString SqlQuoted(const QString& text, int maxLen = 0);
// A column or table name in double quotes, as the engine takes a name kept as written.
QString SqlQuotedName(const QString& name);
QString SqlCompare(const QString& column, const QString& value, bool equal);
// The quoted pattern of a LIKE that finds `text` as typed, with any characters before
// and/or after it: a '%' or '_' the operator typed is matched as itself, escaped with '\',
// and only then is the ESCAPE clause added ("'%50\%%' ESCAPE '\'").
QString SqlLikePattern(const QString& text, bool anyBefore, bool anyAfter);
QString SqlCurrentTimestamp();
// At most 15 significant digits and 12 decimals, '.' as the decimal point, no
// trailing zeros; 15 or more integer digits in exponent form ("1.5E20").
QString SqlFloat(double value);
// SqlFloat's digits of a finite value below 1e15 in magnitude (15 significant digits, at
// most 12 decimals, trailing zeros dropped; "-0" kept) written into buf, which holds 64
// characters; returns the end.
char* SqlFloatFixed(double value, char* buf);
// The number SqlFloat's text denotes as a count of 10^-scale units, rounded at that
// scale with halves away from zero as the engine stores such a literal in a
// NUMERIC(p, scale) column. False when it is not a finite number of at most 18 digits.
bool SqlScaledValue(double value, int scale, qint64& scaled);
QString SqlDate(TDateTime value);
QString SqlDateTime(TDateTime value);
QString SqlTime(TDateTime value);
QString SqlBoolean(bool value);

// Numbers typed by an operator (ReadTypedNumber); never throw. SafeStrToFloat gives 0
// for text that is no number; the clean forms first drop everything but the digits, the
// decimal marks and a leading '-', and CleanStrToInt gives 0 for a number with decimals.
double SafeStrToFloat(const QString& text);
qint64 CleanStrToInt(const QString& text);
double CleanStrToFloat(const QString& text, double defaultValue);

QString IvaConditionName(const QString& code);
QString DurationText(double days);
QString AmountInWords(double amount);
QString FormatMoneyText(const QString& moneyFormat, double amount);

}  // namespace tarvelo
