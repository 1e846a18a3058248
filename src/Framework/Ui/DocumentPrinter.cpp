/*
 * Finds the printer that the database assigns to a document role on a workstation and makes it the
 * current one. SelectDocumentPrinter fills in this computer's name, AssignedDocumentPrinter runs
 * the hook and then up to two look-ups, and SelectDocumentPrinterFor applies the name found. The
 * hook is the one piece of state kept here, and it is shared by the whole program.
 */
#include "Framework/Ui/DocumentPrinter.h"

#include "Framework/Core/SqlText.h"
#include "Framework/Core/Workstation.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Print/Printers.h"

namespace tarvelo {

const QString kDefaultPrinterRole = QStringLiteral("PREDETERMINADA");

namespace {

constexpr int kComputerNameSize = 50;

// A local static is built on first use, so the hook can be installed even while other globals are
// still being set up.
TWorkstationPrintersHook& Hook() {
    static TWorkstationPrintersHook hook;
    return hook;
}

const QString kAssignedSql = QStringLiteral(
    "SELECT CRC.ASIGNADA, CRC.MODALIDAD, CRC.VISTA_PREVIA FROM CONFIGURACION_PRN_CMP CRC "
    "INNER JOIN CONFIGURACION_PRN_EQP CPE ON (CRC.EQUIPO=CPE.UUID AND CPE.ESTADO='A' AND "
    "CPE.COMPUTADORA_NOMBRE=?) WHERE CRC.ESTADO='A' AND CRC.IMPRESORA=? ");

QString LookUp(TSystemData& data, const QString& computer, const QString& role) {
    const int n = data.DataSetCount();
    QString assigned;
    if (data.OpenPrepared(n, kAssignedSql, {TFbValue::FromText(computer), TFbValue::FromText(role)}, [&] {
            // The same query with its values quoted into the text; its columns and conditions must
            // be kept in step with kAssignedSql.
            return QStringLiteral(
                       "SELECT CRC.ASIGNADA, CRC.MODALIDAD, CRC.VISTA_PREVIA FROM CONFIGURACION_PRN_CMP CRC "
                       "INNER JOIN CONFIGURACION_PRN_EQP CPE ON (CRC.EQUIPO=CPE.UUID AND CPE.ESTADO='A' AND "
                       "CPE.COMPUTADORA_NOMBRE=") +
                   SqlQuoted(computer) + QStringLiteral(") WHERE CRC.ESTADO='A' AND CRC.IMPRESORA=") + SqlQuoted(role) +
                   QChar(' ');
        })) {
        const TSystemDataSet& rows = data.GetDataSet(n);
        // Just the first row counts, and a blank name reads as nothing assigned, which lets the
        // caller fall back.
        if (!rows.Eof()) assigned = rows.FieldAsString(0).trimmed();
    }
    data.CloseDataSet(n);
    return assigned;
}

}  // namespace

QString PrinterWorkstationName() { return LocalComputerName().trimmed().left(kComputerNameSize); }

void SetWorkstationPrintersHook(TWorkstationPrintersHook hook) { Hook() = std::move(hook); }

QString AssignedDocumentPrinter(const QString& computer, const QString& role, TSystemDataManager* manager) {
    TSystemDataManager* m = manager ? manager : TSystemDataManager::Global();
    if (!m || !m->IsConnected()) return QString();
    // Runs ahead of the read scope and of both look-ups, since it may add the rows they search
    // for.
    if (Hook()) Hook()(*m, computer);
    TReadScope data(nullptr, 1, m);
    if (!data) return QString();
    QString assigned;
    if (!role.isEmpty()) assigned = LookUp(*data, computer, role);
    if (assigned.isEmpty()) assigned = LookUp(*data, computer, kDefaultPrinterRole);
    return assigned;
}

void SelectDocumentPrinter(const QString& role, TSystemDataManager* manager) {
    SelectDocumentPrinterFor(PrinterWorkstationName(), role, manager);
}

void SelectDocumentPrinterFor(const QString& computer, const QString& role, TSystemDataManager* manager) {
    const QString assigned = AssignedDocumentPrinter(computer, role, manager);
    if (assigned.isEmpty()) return;
    // A name that cannot be made current must not leave the previous document's printer selected,
    // so the start-up printer comes back.
    if (!Printers().SetCurrent(assigned)) Printers().RestoreStartupPrinter();
}

}  // namespace tarvelo
