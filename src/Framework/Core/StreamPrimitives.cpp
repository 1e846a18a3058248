/*
 * Writes and reads single values on a QIODevice in a fixed byte layout that doesn't depend on the
 * machine's byte order. Writers end in WriteRaw and readers in ReadRaw, which turn a short
 * transfer into a TStreamError. Values carry no tag, so they must be read in the order they were
 * written.
 */
#include "Framework/Core/StreamPrimitives.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

namespace tarvelo {

namespace {
void WriteRaw(QIODevice& s, const void* data, qint64 size) {
    if (s.write(static_cast<const char*>(data), size) != size)
        throw TStreamError(QStringLiteral("No se pudo escribir el flujo de datos."));
}
void ReadRaw(QIODevice& s, void* data, qint64 size) {
    if (s.read(static_cast<char*>(data), size) != size)
        throw TStreamError(QStringLiteral("El flujo de datos está incompleto o dañado."));
}
}  // namespace

void StreamWriteByte(QIODevice& s, std::uint8_t v) { WriteRaw(s, &v, 1); }
void StreamWriteBool(QIODevice& s, bool v) { StreamWriteByte(s, v ? 1 : 0); }
void StreamWriteChar(QIODevice& s, QChar v) {
    // One byte per character: a code above 255 is stored as '?' and can't be recovered.
    StreamWriteByte(s, static_cast<std::uint8_t>(v.unicode() < 256 ? v.unicode() : '?'));
}
void StreamWriteInt32(QIODevice& s, std::int32_t v) {
    const std::int32_t le = qToLittleEndian(v);
    WriteRaw(s, &le, 4);
}
void StreamWriteDouble(QIODevice& s, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // The bytes are swapped as an integer, so a swapped pattern is never handled as a double.
    bits = qToLittleEndian(bits);
    WriteRaw(s, &bits, 8);
}
void StreamWriteText(QIODevice& s, const QString& text) {
    const QByteArray bytes = text.toLatin1();
    // The length counts the Latin-1 bytes; an empty text is the length 0 alone.
    StreamWriteInt32(s, static_cast<std::int32_t>(bytes.size()));
    if (!bytes.isEmpty()) WriteRaw(s, bytes.constData(), bytes.size());
}

std::uint8_t StreamReadByte(QIODevice& s) {
    std::uint8_t v = 0;
    ReadRaw(s, &v, 1);
    return v;
}
bool StreamReadBool(QIODevice& s) { return StreamReadByte(s) != 0; }
QChar StreamReadChar(QIODevice& s) { return QChar(static_cast<ushort>(StreamReadByte(s))); }
std::int32_t StreamReadInt32(QIODevice& s) {
    std::int32_t v = 0;
    ReadRaw(s, &v, 4);
    return qFromLittleEndian(v);
}
double StreamReadDouble(QIODevice& s) {
    std::uint64_t bits = 0;
    ReadRaw(s, &bits, 8);
    bits = qFromLittleEndian(bits);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}
QString StreamReadText(QIODevice& s) {
    const std::int32_t len = StreamReadInt32(s);
    // A negative length reads as an empty text.
    if (len <= 0) return QString();
    // never trust a length beyond what the stream still holds
    if (!s.isSequential() && len > s.bytesAvailable())
        throw TStreamError(QStringLiteral("El flujo de datos está incompleto o dañado."));
    // A sequential device can't tell its remaining size, so there a short text is caught by
    // ReadRaw.
    QByteArray bytes(len, Qt::Uninitialized);
    ReadRaw(s, bytes.data(), len);
    return QString::fromLatin1(bytes);
}

}  // namespace tarvelo
