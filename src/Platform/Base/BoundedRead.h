#pragma once
// Reading a whole input the operator names, up to a limit: a device that never ends
// (/dev/zero) or a file far beyond what the reader can use is refused, not read into memory.
#include <QByteArray>
#include <QString>

namespace tarvelo {

constexpr qint64 kLimiteDeEntrada = 32 * 1024 * 1024;  // what the command-line tools read

// The bytes of `path`, at most `limit`. False with the reason in Spanish when it cannot
// be opened or read, or when it holds more than `limit` bytes.
bool ReadBoundedFile(const QString& path, qint64 limit, QByteArray& bytes, QString& error);

}  // namespace tarvelo
