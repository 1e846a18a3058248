/*
 * Rewrites SQL condition text outside quoted literals and tests or raises characters within the
 * range 0 to 0xFF, each helper working on its arguments alone without shared state.
 */
#include "Framework/Core/ConditionText.h"


namespace tarvelo {

namespace {
bool IsIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == QChar('_') || c == QChar('$'); }
}  // namespace

QString ReplaceOutsideQuotes(const QString& text, const QString& from, const QString& to) {
    // An empty search text would match at every position without moving i forward, so the loop
    // would not end.
    if (from.isEmpty()) return text;
    QString out;
    out.reserve(text.size());
    bool inLiteral = false;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == QChar('\'')) {
            // a doubled quote inside a literal stays inside it
            inLiteral = !inLiteral;
            out += c;
            ++i;
            continue;
        }
        // The character before comes from the source text: for "SELF.", "(SELF.X" is rewritten and
        // "MYSELF.X" stays.
        if (!inLiteral && text.mid(i, from.size()) == from && (i == 0 || !IsIdentifierChar(text[i - 1]))) {
            out += to;
            i += from.size();
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool IsLatin1(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

QString SqlUpper(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() > 0xFF) continue;
        const QChar u = c.toUpper();
        // The capital of 0xFF is 0x178, outside the range, so that letter stays as it is.
        if (u.unicode() <= 0xFF) c = u;
    }
    return out;
}

}  // namespace tarvelo
