/*
 * Registers the printer role classes and installs the hook that prepares a workstation's printer
 * rows.
 */
#include "Vouchers/PrinterRoles.h"

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Ui/DocumentPrinter.h"
#include "Vouchers/ImpresoraDelEquipo.h"
#include "Vouchers/ImpresoraDelSistema.h"
#include "Vouchers/ImpresorasDelEquipo.h"

namespace tarvelo {

void RegisterPrinterRoleClasses() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a repeated call, even one made during them, changes
    // nothing.
    done = true;
    RegisterSystemObjectClass<TImpresoraDelSistema>();
    RegisterSystemObjectClass<TImpresorasDelEquipo>();
    RegisterSystemObjectClass<TImpresoraDelEquipo>();
    SetWorkstationPrintersHook(
        [](TSystemDataManager& manager, const QString& computer) { PrepareWorkstationPrinters(manager, computer); });
}

}  // namespace tarvelo
