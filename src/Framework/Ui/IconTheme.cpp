/*
 * Finds a picture's PNG file under the theme folder by size and loads it, scaling it when only
 * another size exists.
 */
#include "Framework/Ui/IconTheme.h"

#include <QFile>
#include <QList>

namespace tarvelo {

const QString kIconThemeFolder = QStringLiteral("/usr/share/icons/Tango");

QString ThemePictureFile(const QString& name, int size) {
    // A name with ".." could lead out of the theme folder, so it counts as missing.
    if (name.isEmpty() || name.contains(QLatin1String(".."))) return QString();
    // the size asked first, then the larger ones (scaled down reads better), then smaller
    QList<int> sizes{size};
    for (int s : {16, 22, 24, 32})
        if (s > size) sizes << s;
    // For size 20 the whole order is 20, 22, 24, 32, 16.
    for (int s : {32, 24, 22, 16})
        if (s < size) sizes << s;
    for (int s : sizes) {
        const QString file = kIconThemeFolder + QStringLiteral("/%1x%1/").arg(s) + name + QStringLiteral(".png");
        if (QFile::exists(file)) return file;
    }
    return QString();
}

QPixmap ThemePicture(const QString& name, int size) {
    const QString file = ThemePictureFile(name, size);
    if (file.isEmpty()) return QPixmap();
    const QPixmap picture(file);
    if (picture.isNull() || picture.width() == size) return picture;
    // The ratio is kept, so a picture that is not square ends up smaller than size on one side.
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace tarvelo
