/*
 * Asks CUPS over its default connection for the queues, and for the sheet and margins of one
 * queue. Each call queries afresh and keeps nothing for the next one. Both methods copy what they
 * need into Qt values, then free what CUPS allocated.
 */
#include "Platform/Print/CupsPrinters.h"

#include <QSizeF>
#include <cups/cups.h>

#include "Platform/Print/PaperSizes.h"

namespace tarvelo {

QList<TPrinterInfo> TCupsPrinterSource::Queues() {
    QList<TPrinterInfo> queues;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance) continue;  // saved option sets of a queue, not queues
        queues.append(TPrinterInfo{QString::fromUtf8(dests[i].name), dests[i].is_default != 0, false});
    }
    cupsFreeDests(count, dests);
    return queues;
}

TPrinterPage TCupsPrinterSource::PageOf(const QString& queue) {
    TPrinterPage page;
    const QByteArray name = queue.toUtf8();
    cups_dest_t* dest = name.isEmpty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (dest) {
        // An option whose media name is not known leaves the size invalid, which sends control on
        // to the driver query.
        if (const char* media = cupsGetOption("media", dest->num_options, dest->options))
            page.size = PageSizeFromMediaName(QString::fromUtf8(media));
        if (!page.size.isValid()) {
            // A queue with a driver knows its default sheet and its margins; a raw queue
            // knows nothing.
            if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
                cups_size_t size{};
                if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) && size.width > 0 &&
                    size.length > 0) {
                    // CUPS counts in hundredths of a millimetre: 21000 by 29700 becomes 210 by 297
                    // mm, which the fuzzy match takes as A4.
                    page.size = QPageSize(QSizeF(size.width / 100.0, size.length / 100.0), QPageSize::Millimeter,
                                          QString(), QPageSize::FuzzyMatch);
                    page.margins =
                        QMarginsF(size.left / 100.0, size.top / 100.0, size.right / 100.0, size.bottom / 100.0);
                }
                cupsFreeDestInfo(info);
            }
        }
        cupsFreeDests(1, dest);
    }
    // Reached with an empty name, an unknown queue or a queue without a usable size, so callers
    // get a valid sheet in each case.
    if (!page.size.isValid()) page.size = QPageSize(QPageSize::Legal);
    return page;
}

}  // namespace tarvelo
