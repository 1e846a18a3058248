/*
 * Offers stateless text helpers: one normalises capitals, the other cuts a delimited line into
 * pieces in a single walk from left to right.
 */
#include "Framework/Core/TextHelpers.h"

namespace tarvelo {

QString CapitalizeFirst(const QString& text) {
    if (text.isEmpty()) return text;
    // The rest is lowered too: "jUAN PEREZ" becomes "Juan perez".
    return text.left(1).toUpper() + text.mid(1).toLower();
}

void SepararTexto(QChar delimiter, const QString& text, QStringList& list) {
    list.clear();
    const int n = text.size();
    int p = 0;
    while (p < n) {
        QString piece;
        if (text[p] == QChar('"')) {
            // quoted piece: doubled quotes stand for one; runs to the closing quote or the end
            ++p;
            while (p < n) {
                if (text[p] == QChar('"')) {
                    if (p + 1 < n && text[p + 1] == QChar('"')) {
                        piece += QChar('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                piece += text[p++];
            }
        } else {
            const int start = p;
            while (p < n && text[p] != delimiter) ++p;
            piece = text.mid(start, p - start);
        }
        list << piece;
        if (p < n && text[p] == delimiter) {
            // A delimiter in last place still has an empty piece after it, which the loop would
            // not reach: "a,b," gives "a", "b" and an empty text.
            if (p + 1 == n) list << QString();
            ++p;
        }
    }
}

}  // namespace tarvelo
