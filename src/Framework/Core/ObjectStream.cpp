/*
 * Writes a business object to a byte stream and reads it back into an object of the same class.
 * Each property's data is a block with its length in front, so the reader can step over a property
 * it does not know and still find the next record. The fields carry no labels outside the records,
 * so both directions must keep the same order. A stream error while the properties are being read
 * puts the object's earlier content back before it is reported.
 */
#include "Framework/Core/ObjectStream.h"

#include <QBuffer>
#include <QIODevice>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/StreamPrimitives.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

QString StreamFormatInvalidText() { return QStringLiteral("El formato del archivo no es válido."); }
QString StreamClassInvalidText() { return QStringLiteral("La clase del archivo recibido es inválida."); }
QString StreamDamagedText() { return QStringLiteral("El flujo de datos está incompleto o dañado."); }

// An empty array writes just its length, 0, and reads back as an empty array.
void StreamWriteBytes(QIODevice& stream, const QByteArray& bytes) {
    StreamWriteInt32(stream, static_cast<std::int32_t>(bytes.size()));
    if (!bytes.isEmpty() && stream.write(bytes) != bytes.size())
        throw TStreamError(QStringLiteral("No se pudo escribir el flujo de datos."));
}

namespace {
// Takes `size` bytes out of the stream, refusing what the stream does not hold.
QByteArray ReadExactly(QIODevice& stream, qint64 size) {
    // A sequential device such as a socket cannot tell how much is still to come, so its length is
    // not checked beforehand; the size comparison after the read catches a short one.
    if (size < 0 || (!stream.isSequential() && size > stream.bytesAvailable())) throw TStreamError(StreamDamagedText());
    QByteArray bytes = stream.read(size);
    if (bytes.size() != size) throw TStreamError(StreamDamagedText());
    return bytes;
}
}  // namespace

QByteArray StreamReadBytes(QIODevice& stream) { return ReadExactly(stream, StreamReadInt32(stream)); }

// ======================================================================= writing

void TSystemObject::SaveToStream(QIODevice& stream, bool withOldValues, bool withLinked, TSystemData* data) {
    ForgetFreshIdentity();  // whoever reads the stream may store the row
    // The header is always 8 bytes: with version 1 and both switches on it is "So0001OL". The
    // reader finds the old-values switch at index 6, so the version must stay four digits wide.
    QByteArray header = QByteArrayLiteral("So") + QByteArray::number(kObjectStreamVersion).rightJustified(4, '0');
    header += withOldValues ? 'O' : ' ';
    header += withLinked ? 'L' : ' ';
    if (stream.write(header) != header.size())
        throw TStreamError(QStringLiteral("No se pudo escribir el flujo de datos."));
    StreamWriteText(stream, ClassName());
    StreamWriteText(stream, Uuid);

    // The records are gathered in memory because their count goes in front of them and is known
    // only after the last property has been asked.
    QByteArray records;
    QBuffer recordStream(&records);
    recordStream.open(QIODevice::WriteOnly);
    std::int32_t count = 0;
    for (int i = 0; i < PropertyCount(); ++i) {
        TSystemProperty* p = PropertyByIndex(i);
        QByteArray block;
        QBuffer blockStream(&block);
        blockStream.open(QIODevice::WriteOnly);
        p->WriteToStream(blockStream, withOldValues, withLinked, data);
        blockStream.close();
        // A property that writes nothing gets no record and is not counted, so loading does not
        // touch its current value.
        if (block.isEmpty()) continue;
        ++count;
        StreamWriteText(recordStream, p->Name);
        StreamWriteByte(recordStream, static_cast<std::uint8_t>(p->Kind));
        StreamWriteBytes(recordStream, block);
    }
    recordStream.close();
    StreamWriteInt32(stream, count);
    if (!records.isEmpty() && stream.write(records) != records.size())
        throw TStreamError(QStringLiteral("No se pudo escribir el flujo de datos."));
}

// ======================================================================= reading

void TSystemObject::LoadFromStream(QIODevice& stream, TSystemData* data) {
    const QByteArray header = stream.read(8);
    // A wrong start means another kind of file, while a right start with fewer than 8 bytes means
    // one that was cut short.
    if (header.size() < 2 || !header.startsWith("So")) throw TStreamError(StreamFormatInvalidText());
    if (header.size() < 8) throw TStreamError(StreamDamagedText());
    // the four digits are the version; nothing depends on it yet
    const bool withOldValues = header.at(6) == 'O';
    const QString className = StreamReadText(stream);
    // The class is checked, ignoring case, before anything in the object changes, so this error
    // needs no restore.
    if (className.toUpper() != ClassName().toUpper()) throw TStreamError(StreamClassInvalidText());

    // A stream that breaks off half-way must not leave a half-read object behind:
    // keep a copy of what the object held and put it back on failure.
    TSystemObjectPtr backup = SystemObjectFactory().CreateObject(GetClass(), Owner());
    backup->AssignFrom(*this, true, true);
    const bool wasNew = IsNew;

    state_ = osLoading;
    try {
        Uuid = StreamReadText(stream);
        const std::int32_t count = StreamReadInt32(stream);
        if (count < 0) throw TStreamError(StreamDamagedText());
        for (std::int32_t r = 0; r < count; ++r) {
            const QString name = StreamReadText(stream);
            const int kind = StreamReadByte(stream);
            const std::int32_t size = StreamReadInt32(stream);
            if (size <= 0) continue;
            // The block is taken out before the property is looked up, so a skipped record still
            // leaves the stream at the start of the next one.
            QByteArray block = ReadExactly(stream, size);
            TSystemProperty* p = FindProperty(this, name);
            if (!p || p->Kind != kind) continue;  // unknown here: skipped
            QBuffer blockStream(&block);
            blockStream.open(QIODevice::ReadOnly);
            p->ReadFromStream(blockStream, withOldValues, data);
            // a block must be read exactly: what is left over means it does not fit its kind
            if (!blockStream.atEnd()) throw TStreamError(StreamDamagedText());
        }
    } catch (const TStreamError&) {
        // The copy back runs in the loading state like the read itself. IsNew is set after it, so
        // the flag ends as it was whatever AssignFrom does to it.
        state_ = osLoading;
        AssignFrom(*backup, true, true);
        IsNew = wasNew;
        state_ = 0;
        throw TStreamError(StreamDamagedText());
    }
    state_ = 0;
}

}  // namespace tarvelo
