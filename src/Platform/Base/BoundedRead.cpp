/*
 * Reads a whole file into memory unless it is longer than the caller's limit, and explains a
 * refusal in Spanish. The caller's bytes are filled only after every check has passed.
 */
#include "Platform/Base/BoundedRead.h"

#include <QDir>
#include <QFile>

namespace tarvelo {

bool ReadBoundedFile(const QString& path, qint64 limit, QByteArray& bytes, QString& error) {
    // Cleared first, so a failed call leaves no bytes of an earlier read behind.
    bytes.clear();
    QFile file(path);
    const QString name = QDir::toNativeSeparators(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo abrir el archivo ") + name + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // one byte more than allowed tells a long input from one of exactly the limit
    QByteArray read = file.read(limit + 1);
    // A failed read can also return few or no bytes, so without this test it would pass for a
    // short or empty file.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("No se pudo leer el archivo ") + name + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (read.size() > limit) {
        error = QStringLiteral("El archivo ") + name + QStringLiteral(" supera el tamaño máximo de ") +
                QString::number(limit / (1024 * 1024)) + QStringLiteral(" MB; no se leyó.");
        return false;
    }
    bytes = std::move(read);
    return true;
}

}  // namespace tarvelo
