#pragma once
// The printer of a document on this workstation: the printer the workstation assigns to
// the document's role (CONFIGURACION_PRN_CMP under this computer's CONFIGURACION_PRN_EQP
// row), else the one of the role "PREDETERMINADA", becomes the current printer.
#include <QString>
#include <functional>

namespace tarvelo {

class TSystemDataManager;

// The role of documents that have none of their own.
extern const QString kDefaultPrinterRole;  // "PREDETERMINADA"

// This computer as its printer rows name it (COMPUTADORA_NOMBRE holds 50 characters).
QString PrinterWorkstationName();

// The printer assigned to `role` on the workstation `computer` (active workstation and
// assignment rows only), falling back to "PREDETERMINADA" when the role is empty,
// missing or has nothing assigned; empty when neither gives a name.
QString AssignedDocumentPrinter(const QString& computer, const QString& role, TSystemDataManager* manager = nullptr);

// Makes the printer this workstation assigns to `role` current: when it is installed,
// it; when it is no longer installed, the printer that was current at start-up; when
// nothing is assigned the current printer stays. No message in any case.
void SelectDocumentPrinter(const QString& role = QString(), TSystemDataManager* manager = nullptr);
// The same for the workstation named `computer`.
void SelectDocumentPrinterFor(const QString& computer, const QString& role, TSystemDataManager* manager = nullptr);

// Run before every look-up to create the workstation's printer rows when they are
// missing; the printer-role classes install it (nothing is created without them).
using TWorkstationPrintersHook = std::function<void(TSystemDataManager&, const QString& computer)>;
void SetWorkstationPrintersHook(TWorkstationPrintersHook hook);

}  // namespace tarvelo
