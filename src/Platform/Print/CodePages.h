#pragma once
// Single-byte code pages of the printed text: the program's "ANSI" page (Windows-1252)
// in which documents hold their texts, and the OEM pages (850, 437) that dot-matrix
// printers speak. Tables of our own, so the bytes never depend on the machine's locale.
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

namespace tarvelo {

enum class TOemCodePage { Cp850 = 850, Cp437 = 437 };

// Text to Windows-1252. A character the page lacks becomes its letter without accent
// (š -> s), else '?'; a character beyond the 16-bit range is one '?'.
QByteArray ToAnsi(QStringView text);
QString FromAnsi(QByteArrayView bytes);

// The Unicode character of an OEM byte.
QChar OemToUnicode(std::uint8_t byte, TOemCodePage page);

// Byte n of the table is the OEM byte of the Windows-1252 byte n: by the character it
// stands for, else its letter without accent, else '?'. Bytes below 128 are unchanged.
using TByteTable = std::array<std::uint8_t, 256>;
const TByteTable& AnsiToOemTable(TOemCodePage page);
QByteArray AnsiToOem(QByteArrayView ansi, TOemCodePage page);

}  // namespace tarvelo
