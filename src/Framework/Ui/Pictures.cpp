/*
 * Turns a picture name into a pixmap of the asked size. A "tile:" or "theme:" prefix decides the
 * source alone; other names are tried as a glyph and then as a file or resource, and pass through
 * the resizer when their width differs. An unanswered name gives a null pixmap, which the resizer
 * hands on as null, so an action without pictures ends with an empty icon.
 */
#include "Framework/Ui/Pictures.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include "Framework/Core/ContextualActions.h"
#include "Framework/Ui/Glyphs.h"
#include "Framework/Ui/IconTheme.h"

namespace tarvelo {

namespace {

// Everything scales from a 16-unit grid: at size 32, m is 2, so the border is 2 pixels wide and
// the corner radius 6. Two letters get a 16 pixel font there and one letter 22. Light colours take
// dark text.
QPixmap Tile(const QString& letters, const QColor& colour, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal m = size / 16.0;
    p.setPen(QPen(colour.darker(150), m));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5 * m, 0.5 * m, size - m, size - m), 3 * m, 3 * m);
    QFont f = QApplication::font();
    f.setPixelSize(qMax(6, static_cast<int>(size * (letters.size() > 1 ? 0.5 : 0.7))));
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour.lightness() > 150 ? QColor(30, 30, 30) : Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, letters);
    return pm;
}

}  // namespace

QPixmap ModulePicture(const QString& name, int size) {
    if (name.isEmpty()) return QPixmap();
    if (name.startsWith(QLatin1String("theme:"))) return ThemePicture(name.mid(6), size);
    if (name.startsWith(QLatin1String("tile:"))) {
        // "tile:AB:#336699" splits into three parts, so the letters themselves cannot hold a
        // colon.
        const QStringList parts = name.split(QChar(':'));
        if (parts.size() >= 3) return Tile(parts[1], QColor(parts[2]), size);
        return QPixmap();
    }
    const QPixmap glyph = GlyphPixmap(name);
    if (!glyph.isNull()) return glyph.width() == size ? glyph : ResizedModulePicture(glyph, size);
    if (QFile::exists(name)) {
        const QPixmap file(name);
        if (!file.isNull()) return file.width() == size ? file : ResizedModulePicture(file, size);
    }
    return QPixmap();
}

QPixmap ResizedModulePicture(const QPixmap& source, int size) {
    if (source.isNull()) return QPixmap();
    const QColor face = QApplication::palette().color(QPalette::Button);
    QImage image(source.size(), QImage::Format_RGB32);
    image.fill(face);
    {
        QPainter p(&image);
        p.drawPixmap(0, 0, source);
    }
    // Read before the loop, which overwrites this very pixel. Every pixel of that colour changes,
    // also those inside the drawing.
    const QRgb corner = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == corner) line[x] = face.rgb();
    }
    QImage scaled = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap result = QPixmap::fromImage(scaled);
    // Masked after the smooth scaling, so only pixels still pure white become transparent.
    result.setMask(result.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return result;
}

QIcon TActionPictures::Icon() const {
    QIcon icon;
    if (!small.isNull()) icon.addPixmap(small);
    if (!large.isNull()) icon.addPixmap(large);
    return icon;
}

TActionPictures ActionPictures(const QString& image16, const QString& image32) {
    // each size from its own name first; a name of the other size only when it has none
    TActionPictures pictures;
    const QPixmap own16 = ModulePicture(image16, 16);
    const QPixmap own32 = ModulePicture(image32, 32);
    // With only image32 named, the small picture is the 32 pixel one scaled down to 16.
    pictures.small = !own16.isNull() ? own16 : ResizedModulePicture(own32, 16);
    pictures.large = !own32.isNull() ? own32 : ResizedModulePicture(own16, 32);
    return pictures;
}

TActionPictures ActionPictures(const TSystemObjectContextualAction& action) {
    return ActionPictures(action.Image16, action.Image32);
}

}  // namespace tarvelo
