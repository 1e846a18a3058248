/*
 * Turns typed text into dates and times and writes a date-time back as text. The typed readers
 * split the text, check each part as a small number and leave the calendar check to TryEncodeDate;
 * TryTextToDateTime combines the date and time readers. The mask reader stands apart, with a fixed
 * day, month and year order that ignores the regional format.
 */
#include "Platform/Base/DateText.h"

#include <QRegularExpression>
#include <QStringList>

#include "Platform/Base/Clock.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/NumberText.h"

namespace tarvelo {

namespace {

// Day, month and year positions of the short date format ("dd/mm/yyyy" -> d m y).
QString DateOrder() {
    QString order;
    for (const QChar c : TFormatSettings::Current().shortDateFormat.toLower()) {
        // Only the first of each letter counts, so "m/d/yyyy" gives "mdy".
        if ((c == QChar('d') || c == QChar('m') || c == QChar('y')) && !order.contains(c)) order += c;
    }
    // A format that lacks one of the three letters falls back to day, month, year, so callers can
    // index three places.
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

// One to `maxDigits` digits, blanks around allowed.
bool ReadPart(const QString& text, int maxDigits, int& value) {
    const QString p = text.trimmed();
    qint64 v = 0;
    // The first-digit test refuses a leading sign, and the length limit keeps the value small
    // enough for the cast to int.
    if (p.isEmpty() || p.size() > maxDigits || !ReadWrittenInteger(p, v) || v < 0 || !p[0].isDigit()) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

bool TryTextToDate(const QString& text, TDateTime& result) {
    static const QRegularExpression separators(QStringLiteral("[/.\\-]"));
    const QStringList parts = text.trimmed().split(separators);
    if (parts.size() < 2 || parts.size() > 3) return false;
    const QString order = DateOrder();
    int year = 0, month = 0, day = 0;
    for (int i = 0; i < parts.size(); ++i) {
        int value = 0;
        if (!ReadPart(parts[i], 4, value)) return false;
        // Parts map to letters by position: under "dmy", "5/3/98" sets day 5, month 3 and year 98,
        // which becomes 1998 below.
        const QChar what = order[i];
        if (what == QChar('d')) day = value;
        if (what == QChar('m')) month = value;
        if (what == QChar('y')) {
            year = value;
            // The count of typed characters decides, not the value: "7" becomes 2007, while a year
            // typed with three or four digits is taken as it stands.
            if (parts[i].trimmed().size() <= 2) year += year < 50 ? 2000 : 1900;
        }
    }
    if (parts.size() == 2) {
        // day and month of the current year
        if (order.indexOf(QChar('y')) != 2) return false;
        int m = 0, d = 0;
        // Only the year is kept; m and d receive today's month and day and are dropped, so the
        // typed ones stay.
        DecodeDate(TClock::Today(), year, m, d);
    }
    return TryEncodeDate(year, month, day, result);
}

bool TryTextToTime(const QString& text, TDateTime& result) {
    const QStringList parts = text.trimmed().split(QChar(':'));
    if (parts.size() < 2 || parts.size() > 3) return false;
    // Seconds stay 0 when only two parts are typed: "9:05" gives 9, 5, 0.
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i)
        if (!ReadPart(parts[i], 2, v[i])) return false;
    if (v[0] > 23 || v[1] > 59 || v[2] > 59) return false;
    result = EncodeTime(v[0], v[1], v[2]);
    return true;
}

bool TryTextToDateTime(const QString& text, TDateTime& result) {
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QChar(' '));
    if (blank < 0) {
        // Text with a colon and no date separator, such as "14:30", is a single part to the date
        // reader, which refuses it and leaves it to the time reader.
        if (TryTextToDate(t, result)) return true;
        return TryTextToTime(t, result);
    }
    TDateTime date = 0, time = 0;
    // The cut is at the first blank; more blanks before the time do no harm, since the time reader
    // trims. Both halves go to locals, so a failure here leaves result untouched.
    if (!TryTextToDate(t.left(blank), date) || !TryTextToTime(t.mid(blank + 1), time)) return false;
    result = date + time;
    return true;
}

bool TryMaskTextToDate(const QString& text, TDateTime& result) {
    // The length is tested first, as the indexing here and below needs all ten characters.
    if (text.size() != 10 || text[2] != QChar('/') || text[5] != QChar('/')) return false;
    for (const int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (text[i].unicode() < '0' || text[i].unicode() > '9') return false;
    // Every place is a plain digit by now, so toInt cannot fail; the year is used as written, with
    // no century added.
    return TryEncodeDate(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.mid(0, 2).toInt(), result);
}

QString DateTimeText(TDateTime value) {
    const TFormatSettings fs = TFormatSettings::Current();
    QString text = FormatDateTime(fs.shortDateFormat, value);
    // A value at exactly midnight shows the date alone, just like one that never had a time.
    if (TimeOf(value) != 0) text += QChar(' ') + FormatDateTime(fs.longTimeFormat, value);
    return text;
}

}  // namespace tarvelo
