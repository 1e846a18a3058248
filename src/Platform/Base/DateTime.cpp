/*
 * Converts day numbers held in a double to and from calendar fields, Qt dates and times, and text.
 * Decoding splits a value in two: the part before the point, cut toward zero, is shifted to a
 * Julian day for QDate, and the size of the fraction goes through MsOfDay to become the time.
 * Before the zero day the fraction therefore counts away from zero, and code that joins a day and
 * a time has to keep to that sign. FormatDateTime builds on the same decoders and takes month and
 * day names from the current format settings.
 */
#include "Platform/Base/DateTime.h"

#include "Platform/Base/FormatSettings.h"

#include <cmath>

namespace tarvelo {

namespace {
constexpr qint64 kJulianDayOfZero = 2415019;  // 1899-12-30

// Milliseconds of the day, rounded to the nearest millisecond so that
// 0.5 days is exactly 12:00:00.000 and values like x.99999999 do not show 24:00.
qint64 MsOfDay(TDateTime value) {
    // The sign is dropped, so -1.25 gives 0.25, which is 06:00 on 1899-12-29.
    double frac = std::fabs(value - std::trunc(value));
    qint64 ms = static_cast<qint64>(std::llround(frac * kMsPerDay));
    // The day is cut, not rounded, so a time rounding up to midnight stays at 23:59:59.999 of the
    // same day.
    if (ms >= static_cast<qint64>(kMsPerDay)) ms = static_cast<qint64>(kMsPerDay) - 1;
    return ms;
}
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // The month is tested before DaysInMonth is asked; on failure result keeps its earlier value.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    result = static_cast<double>(QDate(year, month, day).toJulianDay() - kJulianDayOfZero);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r = 0;
    // 0 is also the valid day 1899-12-30; TryEncodeDate tells the two apart.
    return TryEncodeDate(year, month, day, r) ? r : 0;
}

// Fields are not range checked: 6:00 gives 0.25, and 24 hours give 1.0, a whole day.
TDateTime EncodeTime(int hour, int minute, int second, int ms) {
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / kMsPerDay;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    QDate d = QDate::fromJulianDay(kJulianDayOfZero + static_cast<qint64>(std::trunc(value)));
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& ms) {
    qint64 t = MsOfDay(value);
    ms = static_cast<int>(t % 1000);
    t /= 1000;
    second = static_cast<int>(t % 60);
    t /= 60;
    minute = static_cast<int>(t % 60);
    hour = static_cast<int>(t / 60);
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

int DayOfWeek(TDateTime value) {
    // 1899-12-30 was a Saturday (7).
    qint64 d = static_cast<qint64>(std::trunc(value));
    // In C++ the remainder of a negative number is negative, hence the +7: day 0 gives -1, then 6,
    // returned as 7; day -1 gives 5, returned as 6, a Friday.
    int r = static_cast<int>(((d - 1) % 7 + 7) % 7);  // 0 = Sunday
    return r + 1;
}

TDateTime IncMonth(TDateTime value, int months) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    // Months are counted from zero so that the division carries the year: November 2023 plus 3 is
    // 24289, which gives 2024 and remainder 1, February.
    int total = y * 12 + (m - 1) + months;
    int ny = total / 12;
    int nm = total % 12 + 1;
    // The day is held to the target month's length: 31 January 2024 plus one month is 29 February.
    int nd = std::min(d, DaysInMonth(ny, nm));
    TDateTime r = EncodeDate(ny, nm, nd);
    double frac = value - std::trunc(value);
    // The time takes the sign of the new day, since the move may cross the zero day.
    return r + (r >= 0 ? std::fabs(frac) : -std::fabs(frac));
}

QDate ToQDate(TDateTime value) {
    return QDate::fromJulianDay(kJulianDayOfZero + static_cast<qint64>(std::trunc(value)));
}

QTime ToQTime(TDateTime value) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(MsOfDay(value))); }

QDateTime ToQDateTime(TDateTime value) { return QDateTime(ToQDate(value), ToQTime(value)); }

TDateTime FromQDate(const QDate& date) {
    if (!date.isValid()) return 0;
    return static_cast<double>(date.toJulianDay() - kJulianDayOfZero);
}

TDateTime FromQTime(const QTime& time) {
    if (!time.isValid()) return 0;
    return time.msecsSinceStartOfDay() / kMsPerDay;
}

TDateTime FromQDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return 0;
    // before 30/12/1899 the day number is negative and the time counts away from zero
    const TDateTime day = FromQDate(dateTime.date());
    // 1899-12-29 06:00 becomes -1 - 0.25 = -1.25, which MsOfDay reads back as 06:00.
    return day < 0 ? day - FromQTime(dateTime.time()) : day + FromQTime(dateTime.time());
}

QString FormatDateTime(const QString& format, TDateTime value) {
    int y, mo, d, h, mi, s, ms;
    DecodeDate(value, y, mo, d);
    DecodeTime(value, h, mi, s, ms);
    QString out;
    const int n = format.size();
    // Expects c in lower case, as the format's letters are lowered before comparing.
    auto countRun = [&](int i, QChar c) {
        int k = i;
        while (k < n && format[k].toLower() == c) ++k;
        return k - i;
    };
    auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, QChar('0')); };
    for (int i = 0; i < n;) {
        QChar c = format[i];
        QChar lc = c.toLower();
        if (c == QChar('\'') || c == QChar('"')) {
            int j = format.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the format as literal text.
            if (j < 0) j = n;
            out += format.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        int run = countRun(i, lc);
        if (lc == QChar('y')) {
            out += run >= 3 ? pad(y, 4) : pad(y % 100, 2);
            // A run of y is consumed whole; the other tokens take at most their longest form, and
            // letters left over start a new token.
            i += run;
        } else if (lc == QChar('m') && run >= 4) {
            out += TFormatSettings::Current().longMonthNames.value(mo - 1);
            i += 4;
        } else if (lc == QChar('m')) {
            out += run >= 2 ? pad(mo, 2) : QString::number(mo);
            i += std::min(run, 2);
        } else if (lc == QChar('d') && run >= 4) {
            out += TFormatSettings::Current().longDayNames.value(DayOfWeek(value) - 1);
            i += 4;
        } else if (lc == QChar('d')) {
            out += run >= 2 ? pad(d, 2) : QString::number(d);
            i += std::min(run, 2);
        } else if (lc == QChar('h')) {
            out += run >= 2 ? pad(h, 2) : QString::number(h);
            i += std::min(run, 2);
        } else if (lc == QChar('n')) {
            // Minutes are n because m is the month, even after an hour.
            out += run >= 2 ? pad(mi, 2) : QString::number(mi);
            i += std::min(run, 2);
        } else if (lc == QChar('s')) {
            out += run >= 2 ? pad(s, 2) : QString::number(s);
            i += std::min(run, 2);
        } else if (lc == QChar('z')) {
            out += run >= 3 ? pad(ms, 3) : QString::number(ms);
            i += std::min(run, 3);
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace tarvelo
