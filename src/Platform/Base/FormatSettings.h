#pragma once
#include <QLocale>
#include <QChar>
#include <QString>
#include <QStringList>

namespace tarvelo {

// Regional settings of the workstation; the one service every formatter reads.
struct TFormatSettings {
    QChar thousandSeparator = QChar('.');
    QChar decimalSeparator = QChar(',');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    // "dddd" and "mmmm" of FormatDateTime: Sunday first, January first.
    QStringList longDayNames = {QStringLiteral("domingo"),   QStringLiteral("lunes"),  QStringLiteral("martes"),
                                QStringLiteral("miércoles"), QStringLiteral("jueves"), QStringLiteral("viernes"),
                                QStringLiteral("sábado")};
    QStringList longMonthNames = {QStringLiteral("enero"),   QStringLiteral("febrero"),   QStringLiteral("marzo"),
                                  QStringLiteral("abril"),   QStringLiteral("mayo"),      QStringLiteral("junio"),
                                  QStringLiteral("julio"),   QStringLiteral("agosto"),    QStringLiteral("septiembre"),
                                  QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};

    static TFormatSettings Argentine();
    static TFormatSettings C();  // '.' decimals, no grouping

    static TFormatSettings Current();  // a copy: another thread may change the settings
    // Current().decimalSeparator without copying the whole settings.
    static QChar CurrentDecimalSeparator();
    static void SetCurrent(const TFormatSettings& settings);
};

// Spanish of Argentina, the program's language whatever the machine's.
QLocale ArgentineLocale();

// es_AR for Qt's own formats (calendars, spin boxes) as for the program's, which are
// es_AR from the first use: called once at start, before any window.
void UseArgentineLocale();

// The format patterns of stored display formats: '0' and '#' digits, '.' decimal point, ',' anywhere
// turns on thousands grouping, quoted text literal, up to three ';' sections
// (positive;negative;zero). Digits are rounded halves away from zero.
QString FormatFloat(const QString& format, double value, const TFormatSettings& settings);
QString FormatFloat(const QString& format, double value);

// Shortest decimal text that reads back to the same double, '.' as decimal point.
QString ShortestDecimal(double value);

}  // namespace tarvelo
