#pragma once
// Dot-matrix printer models and their escape codes, and the page lengths sent to
// them by paper size.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace tarvelo {

enum TModelo {
    Cannon_F60,
    Cannon_Laser,
    Epson_FX,
    Epson_Stylus,
    HP_Deskjet,
    HP_Laserjet,
    HP_Thinkjet,
    IBM_Color_Jet,
    IBM_PC_Graphics,
    IBM_Proprinter,
    NEC_3500,
    NEC_Pinwriter,
    Mp20Mi,
    Custom,
};
inline constexpr int kModelCount = Custom + 1;

// The twelve escapes of a model, in this order. Each is text: decimal byte values
// separated by blanks ("27 70 27 53"); empty sends nothing.
enum TEscape {
    escNormal,
    escBold,
    escWideON,
    escWideOFF,
    escItalics,
    escULineON,
    escULineOFF,
    escCompON,
    escCompOFF,
    escSetup,
    escReset,
    escSelLength
};
inline constexpr int kEscapeCount = 12;
using TEscapes = std::array<QString, kEscapeCount>;

QString ModelName(TModelo model);
QStringList ModelNames();                               // the fourteen, in table order
bool ModelByName(const QString& name, TModelo* model);  // exact display name
// The built-in escapes of a model; Custom has none of its own (all empty).
TEscapes BuiltInEscapes(TModelo model);

// The bytes of an escape text: every blank-separated part that reads as a whole number
// sends that number modulo 256; anything else ("A", an empty part) sends nothing.
QByteArray EscapeBytes(const QString& escape);

// Paper sizes of fast mode.
enum TPageSize {
    pzDefault,
    pzLetter,
    pzLetterSmall,
    pzTabloid,
    pzLedger,
    pzLegal,
    pzStatement,
    pzExecutive,
    pzA3,
    pzA4,
    pzA4small,
    pzA5,
    pzB4,
    pzB5,
    pzFolio,
    pzQuarto,
    pz10x14,
    pz11x17,
    pzNote,
    pzEnv9,
    pzEnv10,
    pzEnv11,
    pzEnv12,
    pzEnv14,
    pzEnvDl,
    pzEnvC5,
    pzEnvC3,
    pzEnvC4,
    pzEnvC6,
    pzEnvC65,
    pzEnvB4,
    pzEnvB5,
    pzEnvB6,
    pzEnvItaly,
    pzEnvMonarch,
    pzEnvPersonal,
    pzFanfoldUS,
    pzFanfoldStd,
    pzFanfoldLgl,
    pzContinuous,
};
inline constexpr int kPageSizeCount = pzContinuous + 1;

QString PageSizeName(TPageSize size);  // "pzLegal"
bool PageSizeByName(const QString& name, TPageSize* size);
// The page length sent after SelLength: by paper size; continuous paper sends its own
// length (84 when it has none).
quint8 PageLengthByte(TPageSize size, quint8 pageLength);

}  // namespace tarvelo
