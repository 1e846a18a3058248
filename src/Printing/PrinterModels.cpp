/*
 * Holds the tables of printer models and paper sizes and looks them up by enum value or by name.
 * Rows stand in the order of TModelo and TPageSize, so an enum value is also the row's index;
 * moving a row without its enum entry would silently pair names with the wrong data.
 * BuiltInEscapes gives a model's escapes as editable text, and EscapeBytes turns such text into
 * the bytes to send. Values outside the enums give empty or default results, and failed name
 * lookups return false.
 */
#include "Printing/PrinterModels.h"

namespace tarvelo {

namespace {

// Holds just the escapes that vary by model; BuiltInEscapes adds the rest, which are the same for
// every built-in model.
struct TModelRow {
    const char* name;
    // Normal, Bold, Italics, ULineON, ULineOFF, CompON, CompOFF, Reset
    const char* normal;
    const char* bold;
    const char* italics;
    const char* ulineOn;
    const char* ulineOff;
    const char* compOn;
    const char* compOff;
    const char* reset;
};

// The numbers are decimal byte values, not characters: "27 45 01" ends in byte 1, while "27 45 49"
// ends in byte 49, the character "1".
constexpr TModelRow kModels[kModelCount] = {
    {"CANNON F-60", "27 70 27 54 00", "27 69", "27 54 01", "27 45 01", "27 45 00", "15", "18", ""},
    {"CANNON LASER", "27 38", "27 79", "", "27 69", "27 82", "27 31 09", "27 31 13", ""},
    {"EPSON FX/LX/LQ", "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00", "15", "18", "27 64"},
    {"EPSON STYLUS", "27 70 27 53 27 45 00", "27 69", "27 52", "27 45 01", "27 45 00", "27 70 15", "18", "27 64"},
    {"HP DESKJET", "27 40 115 48 66 27 40 115 48 83", "27 40 115 51 66", "27 40 115 49 83", "27 38 100 48 68",
     "27 38 100 64", "27 40 115 49 54 46 54 72", "27 40 115 49 48 72", ""},
    {"HP LASERJET", "27 40 115 48 66 27 40 115 48 83", "27 40 115 53 66", "27 40 115 49 83", "27 38 100 68",
     "27 38 100 64", "27 40 115 49 54 46 54 72", "27 40 115 49 48 72", "12"},
    {"HP THINKJET", "27 70", "27 69", "", "27 45 49", "27 45 48", "15", "18", ""},
    {"IBM COLOR JET", "27 72", "27 71", "", "27 45 01", "27 45 00", "15", "18", ""},
    {"IBM PC GRAPHICS", "27 70 27 55", "27 69", "27 54", "27 45 01", "27 45 00", "15", "18", ""},
    {"IBM PROPRINTER", "27 70", "27 69", "", "27 45 01", "27 45 00", "15", "18", ""},
    {"NEC 3500", "27 72", "27 71", "", "27 45", "27 39", "15", "18", ""},
    {"NEC PINWRITER", "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00", "15", "18", ""},
    {"Mp20Mi", "27 77", "27 69", "27 52", "27 45 01", "27 45 00", "27 15", "18", "27 64"},
    {"Custom", "", "", "", "", "", "", "", ""},
};

// The length is a single byte, so an entry can be at most 255.
struct TPageRow {
    const char* name;
    quint8 length;
};

constexpr TPageRow kPageSizes[kPageSizeCount] = {
    {"pzDefault", 84},     {"pzLetter", 66},    {"pzLetterSmall", 66}, {"pzTabloid", 102},   {"pzLedger", 66},
    {"pzLegal", 84},       {"pzStatement", 51}, {"pzExecutive", 63},   {"pzA3", 99},         {"pzA4", 70},
    {"pzA4small", 70},     {"pzA5", 50},        {"pzB4", 84},          {"pzB5", 61},         {"pzFolio", 78},
    {"pzQuarto", 61},      {"pz10x14", 84},     {"pz11x17", 102},      {"pzNote", 66},       {"pzEnv9", 53},
    {"pzEnv10", 57},       {"pzEnv11", 62},     {"pzEnv12", 66},       {"pzEnv14", 69},      {"pzEnvDl", 52},
    {"pzEnvC5", 54},       {"pzEnvC3", 108},    {"pzEnvC4", 77},       {"pzEnvC6", 38},      {"pzEnvC65", 54},
    {"pzEnvB4", 83},       {"pzEnvB5", 59},     {"pzEnvB6", 30},       {"pzEnvItaly", 54},   {"pzEnvMonarch", 45},
    {"pzEnvPersonal", 39}, {"pzFanfoldUS", 66}, {"pzFanfoldStd", 72},  {"pzFanfoldLgl", 78}, {"pzContinuous", 84},
};

}  // namespace

QString ModelName(TModelo model) {
    return model >= 0 && model < kModelCount ? QString::fromLatin1(kModels[model].name) : QString();
}

QStringList ModelNames() {
    QStringList names;
    // The list keeps the order of TModelo, so a position in it equals the enum value.
    for (const TModelRow& row : kModels) names.append(QString::fromLatin1(row.name));
    return names;
}

// The comparison is case-sensitive. On false, *model is left untouched, so callers must test the
// result before they use it.
bool ModelByName(const QString& name, TModelo* model) {
    for (int i = 0; i < kModelCount; ++i)
        if (name == QLatin1String(kModels[i].name)) {
            *model = TModelo(i);
            return true;
        }
    return false;
}

TEscapes BuiltInEscapes(TModelo model) {
    TEscapes e;
    // Relies on Custom being the last model: it and anything outside the enum get twelve empty
    // texts.
    if (model < 0 || model >= Custom) return e;
    const TModelRow& row = kModels[model];
    e[escNormal] = QString::fromLatin1(row.normal);
    e[escBold] = QString::fromLatin1(row.bold);
    e[escWideON] = QStringLiteral("27 87 01");
    e[escWideOFF] = QStringLiteral("27 87 00");
    e[escItalics] = QString::fromLatin1(row.italics);
    e[escULineON] = QString::fromLatin1(row.ulineOn);
    e[escULineOFF] = QString::fromLatin1(row.ulineOff);
    e[escCompON] = QString::fromLatin1(row.compOn);
    e[escCompOFF] = QString::fromLatin1(row.compOff);
    // No built-in model has a setup escape.
    e[escSetup] = QString();
    e[escReset] = QString::fromLatin1(row.reset);
    // Not complete by itself: the byte from PageLengthByte has to follow it.
    e[escSelLength] = QStringLiteral("27 67");
    return e;
}

QByteArray EscapeBytes(const QString& escape) {
    QByteArray bytes;
    for (QStringView part : QStringView(escape).split(u' ')) {
        bool ok = false;
        // Base 10 is explicit, so a leading zero does not mean octal: "010" is 10.
        const int number = part.toInt(&ok, 10);
        // The part must begin with a digit or a sign, which turns away one that starts with a tab
        // even if toInt would accept it. isEmpty is tested before front(), which needs a
        // character.
        if (!ok || part.isEmpty() || !(part.front().isDigit() || part.front() == u'-' || part.front() == u'+'))
            continue;
        // The remainder keeps the sign of the number in C++, hence the second step: -1 gives -1 +
        // 256 = 255, 256 gives 0 and 300 gives 44.
        bytes.append(char(((number % 256) + 256) % 256));
    }
    return bytes;
}

QString PageSizeName(TPageSize size) {
    return size >= 0 && size < kPageSizeCount ? QString::fromLatin1(kPageSizes[size].name) : QString();
}

// Exact and case-sensitive like ModelByName; *size is unchanged on false.
bool PageSizeByName(const QString& name, TPageSize* size) {
    for (int i = 0; i < kPageSizeCount; ++i)
        if (name == QLatin1String(kPageSizes[i].name)) {
            *size = TPageSize(i);
            return true;
        }
    return false;
}

quint8 PageLengthByte(TPageSize size, quint8 pageLength) {
    // Continuous paper is answered before the table is consulted: a pageLength of 72 gives 72, and
    // 0 gives 84. For other sizes pageLength is ignored, so pzA4 always gives 70.
    if (size == pzContinuous) return pageLength ? pageLength : 84;
    return size >= 0 && size < kPageSizeCount ? kPageSizes[size].length : 84;
}

}  // namespace tarvelo
