#pragma once
// The object stream: "So", the format version as four digits, the old-values and
// referenced-objects switches, the class name, the UUID and one self-describing record
// (name, kind, size, data) per property. TSystemObject::SaveToStream and
// LoadFromStream write and read it; each property kind writes its own data block.
#include <QByteArray>
#include <QString>

#include "Framework/Core/StreamPrimitives.h"

class QIODevice;

namespace tarvelo {

constexpr int kObjectStreamVersion = 1;

// Messages of a stream that cannot be read.
QString StreamFormatInvalidText();  // "El formato del archivo no es válido."
QString StreamClassInvalidText();   // "La clase del archivo recibido es inválida."
QString StreamDamagedText();        // the stream is truncated or its data do not fit

// An int32 length and that many bytes; the reader refuses a length beyond the data.
void StreamWriteBytes(QIODevice& stream, const QByteArray& bytes);
QByteArray StreamReadBytes(QIODevice& stream);

}  // namespace tarvelo
