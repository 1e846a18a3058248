#pragma once
#include <QChar>
#include <QString>
#include <cstdint>
#include <stdexcept>

class QIODevice;

namespace tarvelo {

// Object-stream primitives, little-endian; texts as a 4-byte length and Latin-1 bytes.
class TStreamError : public std::runtime_error {
public:
    explicit TStreamError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

void StreamWriteByte(QIODevice& stream, std::uint8_t value);
void StreamWriteBool(QIODevice& stream, bool value);
void StreamWriteChar(QIODevice& stream, QChar value);
void StreamWriteInt32(QIODevice& stream, std::int32_t value);
void StreamWriteDouble(QIODevice& stream, double value);
void StreamWriteText(QIODevice& stream, const QString& text);
// Readers throw TStreamError when the stream ends before the value does.
std::uint8_t StreamReadByte(QIODevice& stream);
bool StreamReadBool(QIODevice& stream);
QChar StreamReadChar(QIODevice& stream);
std::int32_t StreamReadInt32(QIODevice& stream);
double StreamReadDouble(QIODevice& stream);
QString StreamReadText(QIODevice& stream);

}  // namespace tarvelo
