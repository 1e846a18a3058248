/*
 * Loads the list of printers from a profile file and applies a single edit to such a list in
 * memory. ReadPrinterTable chooses the file and section by save mode, then reads a count and that
 * many numbered records. ApplyPrinterEdit changes only the list it is given and returns a message
 * for the operator, empty when the edit was taken.
 */
#include "Printing/PrinterTable.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QStandardPaths>

#include "Framework/Core/Settings.h"
#include "Platform/Print/ProfileFile.h"

namespace tarvelo {

namespace {

// Beyond this a count is corrupt; reading it would only fill memory with empty entries.
constexpr int kMaxPrinters = 1000;

// Key suffixes in the order of TEscape, as in "Printer_0_PRNNormal". They are part of the file
// format: a changed name no longer finds stored values.
const char* const kEscapeValueNames[kEscapeCount] = {"_PRNNormal",  "_PRNBold",    "_PRNWideON",   "_PRNWideOFF",
                                                     "_PRNItalics", "_PRNULineON", "_PRNULineOFF", "_PRNCompON",
                                                     "_PRNCompOFF", "_PRNSetup",   "_PRNReset",    "_PRNSelLength"};

}  // namespace

QString RegistryFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tarvelo/registry.ini");
}

QList<TQmPrn> ReadPrinterTable(TQmSaveMode mode, const QString& saveTo) {
    QList<TQmPrn> table;
    if (mode == smNoSave) return table;
    QString path;
    QString section;
    QString missingText;
    if (mode == smRegistry) {
        path = RegistryFilePath();
        section = saveTo;
    } else {
        // "printers.ini" is looked up in the program's folder; a name with either kind of slash is
        // used as the path it is.
        const bool bareName = !saveTo.contains(u'/') && !saveTo.contains(u'\\');
        path = bareName ? QDir(TAppEnvironment::Instance().ExecutableFolder()).filePath(saveTo) : saveTo;
        section = QStringLiteral("Setup");
        // In file mode a missing text reads as "ERROR", in registry mode as empty. Missing numbers
        // are 0 in both.
        missingText = QStringLiteral("ERROR");
    }
    const TProfileFile file(path);
    if (mode == smRegistry && !file.HasSection(section)) return table;  // the key is opened, never created
    // Only the upper end needs a limit: with a negative count the loop does not run.
    const int count = std::min(file.ReadInteger(section, QStringLiteral("PrnCount"), 0), kMaxPrinters);
    for (int n = 0; n < count; ++n) {
        // Records are numbered from 0, so a count of 2 reads Printer_0 and Printer_1.
        const QString prefix = QStringLiteral("Printer_%1").arg(n);
        auto text = [&](const char* suffix) {
            return file.ReadString(section, prefix + QLatin1String(suffix), missingText);
        };
        auto number = [&](const char* suffix) { return file.ReadInteger(section, prefix + QLatin1String(suffix), 0); };
        TQmPrn record;
        record.Name = text("_Name");
        record.FastModel = text("_FastModel");
        record.WinModel = text("_WinModel");
        record.FastPort = text("_FastPort");
        record.MarginTop = number("_MarginTop");
        record.MarginBottom = number("_MarginBottom");
        record.Mode = number("_Mode") != 0;
        for (int e = 0; e < kEscapeCount; ++e) record.Escapes[e] = text(kEscapeValueNames[e]);
        table.append(record);
    }
    return table;
}

QString ApplyPrinterEdit(QList<TQmPrn>& table, int index, const TQmPrn& edited) {
    // Checked first, since the index is used on the table below; an empty selection passed as -1
    // ends here.
    if (index < 0 || index >= table.size()) return QStringLiteral("Primero debe seleccionar la impresora en la lista.");
    for (int i = 0; i < table.size(); ++i)
        if (i != index && table[i].Name == edited.Name)
            return QStringLiteral("No puede tener dos impresoras con el mismo nombre.");
    // Reached only after both checks, so a refused edit leaves the table as it was. The edited
    // entry is not compared with itself and may keep its name.
    table[index] = edited;
    return QString();
}

}  // namespace tarvelo
