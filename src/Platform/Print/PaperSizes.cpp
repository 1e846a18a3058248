#include "Platform/Print/PaperSizes.h"

#include <QSizeF>
#include <cups/cups.h>

namespace tarvelo {

QPageSize PaperNumberToPageSize(int paperNumber) {
    if (paperNumber <= 0) return QPageSize();
    const QPageSize::PageSizeId id = QPageSize::id(paperNumber);
    // Qt answers Custom for the numbers it does not know.
    if (id == QPageSize::Custom) return QPageSize();
    return QPageSize(id);
}

QPageSize PageSizeFromMediaName(const QString& media) {
    const QByteArray name = media.section(u',', 0, 0).trimmed().toUtf8();
    if (name.isEmpty()) return QPageSize();
    const pwg_media_t* found = pwgMediaForPWG(name.constData());
    if (!found) found = pwgMediaForPPD(name.constData());
    if (!found || found->width <= 0 || found->length <= 0) return QPageSize();
    // Sizes come in hundredths of a millimetre; a standard sheet is recognised by its size.
    return QPageSize(QSizeF(found->width / 100.0, found->length / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

}  // namespace tarvelo
