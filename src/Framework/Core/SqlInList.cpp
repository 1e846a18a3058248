/*
 * Cuts a list of texts into quoted, comma-joined chunks: 3200 texts at 1500 per list give lists of
 * 1500, 1500 and 200.
 */
#include "Framework/Core/SqlInList.h"

#include <algorithm>

#include "Framework/Core/SqlText.h"

namespace tarvelo {

QStringList SqlInLists(const QStringList& texts, int perList) {
    QStringList lists;
    // A step below 1 would keep the loop from advancing.
    if (perList < 1) perList = 1;
    for (qsizetype start = 0; start < texts.size(); start += perList) {
        QString list;
        const qsizetype end = std::min<qsizetype>(texts.size(), start + perList);
        for (qsizetype i = start; i < end; ++i) {
            if (i > start) list += QChar(',');
            list += SqlQuoted(texts[i]);
        }
        lists << list;
    }
    return lists;
}

}  // namespace tarvelo
