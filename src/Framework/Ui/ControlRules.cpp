/*
 * Converts stored settings and values into the forms Qt widgets work with: packed colours, number
 * formats, typing texts and patterns, and input masks. The functions keep no changing state, and
 * the regional separators come in as settings passed by the caller. The number functions belong
 * together: a text built for typing has to match the pattern that checks it, so a change to one
 * calls for a look at the other.
 */
#include "Framework/Ui/ControlRules.h"

#include <QRegularExpression>
#include <cmath>

#include "Platform/Base/Rounding.h"

namespace tarvelo {

QColor RgbColor(quint32 rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

quint32 ToRgb(const QColor& color) {
    // Alpha is left out, so a translucent colour comes back opaque from RgbColor.
    return (quint32(color.red()) << 16) | (quint32(color.green()) << 8) | quint32(color.blue());
}

QColor BgrColor(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QString DecimalDisplayFormat(int decimalPlaces) {
    if (decimalPlaces <= 0) return QStringLiteral(",0");
    return QStringLiteral(",0.") + QString(decimalPlaces, QChar('0'));
}

QString NumberEditingText(double value, int decimals, const TFormatSettings& settings) {
    if (!std::isfinite(value)) return QString();
    // Rounding comes first, half away from zero, and a negative count acts as zero. '#' then drops
    // trailing zeros: 1234.50 with two decimals gives "1234,5" under a decimal comma.
    const double rounded = RoundToDecimalsHalfAway(value, qMax(0, decimals));
    QString text = FormatFloat(
        decimals > 0 ? QStringLiteral("0.") + QString(decimals, QChar('#')) : QStringLiteral("0"), rounded, settings);
    return text;
}

QString NumberInputPattern(bool integer, const TFormatSettings& settings) {
    const QString th = QRegularExpression::escape(QString(settings.thousandSeparator));
    const QString dec = QRegularExpression::escape(QString(settings.decimalSeparator));
    if (integer) return QStringLiteral("^-?[0-9%1]*$").arg(th);
    // Half-typed texts must match too, so "", "-" and "12," are accepted under a decimal comma;
    // the places of the thousands marks are not checked.
    return QStringLiteral("^-?[0-9%1]*(%2[0-9]*)?$").arg(th, dec);
}

QString EditMaskToInputMask(const QString& editMask) {
    if (editMask.isEmpty()) return QString();
    // "mask;save literals;blank character"; the mask itself may hold escaped ';'.
    QString mask;
    QStringList fields;
    {
        QString cur;
        for (int i = 0; i < editMask.size(); ++i) {
            const QChar c = editMask[i];
            if (c == QChar('\\') && i + 1 < editMask.size()) {
                // The backslash stays with its character, because the second pass needs it to tell
                // a literal from a mask letter.
                cur += c;
                cur += editMask[++i];
            } else if (c == QChar(';')) {
                fields << cur;
                cur.clear();
            } else {
                cur += c;
            }
        }
        fields << cur;
    }
    mask = fields.value(0);
    QChar blank = QChar('_');
    if (fields.size() >= 3 && !fields[2].isEmpty()) blank = fields[2][0];

    static const QString qtMeta = QStringLiteral("AaNnXx90DdHhBb#><!\\[]{}");
    QString out;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
            case '!': break;  // "trim leading blanks": a Qt mask has no such switch
            case 'L': out += QChar('A'); break;
            case 'l': out += QChar('a'); break;
            case 'A': out += QChar('N'); break;
            case 'a': out += QChar('n'); break;
            case 'C': out += QChar('X'); break;
            case 'c': out += QChar('x'); break;
            // The digit codes swap between the two notations: a required digit is '0' here and '9'
            // in Qt. "!99/99/0000;1;_" thus becomes "00/00/9999;_".
            case '0': out += QChar('9'); break;
            case '9': out += QChar('0'); break;
            case '#': out += QChar('#'); break;
            case '>': out += QChar('>'); break;
            case '<':
                // "<>": case conversion off
                if (i + 1 < mask.size() && mask[i + 1] == QChar('>')) {
                    out += QChar('!');
                    ++i;
                } else {
                    out += QChar('<');
                }
                break;
            case '_': out += QChar(' '); break;
            case '\\':
                if (i + 1 < mask.size()) {
                    const QChar lit = mask[++i];
                    if (qtMeta.contains(lit)) out += QChar('\\');
                    out += lit;
                }
                break;
            default:
                if (qtMeta.contains(c)) out += QChar('\\');
                out += c;
        }
    }
    if (blank == QChar(';')) blank = QChar(' ');
    return out + QChar(';') + blank;
}

}  // namespace tarvelo
