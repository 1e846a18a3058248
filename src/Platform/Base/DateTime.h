#pragma once
// Dates and times as day numbers: days since 1899-12-30, the fraction is the time of day.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace tarvelo {

using TDateTime = double;

constexpr double kMsPerDay = 86400000.0;

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);  // 0 when the date is invalid
TDateTime EncodeTime(int hour, int minute, int second, int ms = 0);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& ms);
TDateTime DateOf(TDateTime value);  // whole days, toward minus infinity for times before 1899
TDateTime TimeOf(TDateTime value);  // fraction of the day, always >= 0
int DayOfWeek(TDateTime value);     // 1 Sunday .. 7 Saturday
TDateTime IncMonth(TDateTime value, int months);
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);

QDate ToQDate(TDateTime value);
QDateTime ToQDateTime(TDateTime value);
QTime ToQTime(TDateTime value);
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& dateTime);
TDateTime FromQTime(const QTime& time);

// Format tokens: d dd dddd (day name) m mm mmmm (month name) yy yyyy h hh n nn s ss z zzz;
// text inside quotes is literal. The names come from the regional settings.
QString FormatDateTime(const QString& format, TDateTime value);

}  // namespace tarvelo
