/*
 * Makes the payment order, its line and the bank file action known to the framework; a static flag
 * lets repeated calls return before registering the same classes twice.
 */
#include "Statutory/Payments/PagoHaberes.h"

#include "Framework/Core/ObjectFactory.h"
#include "Statutory/Payments/CaExportacionDePagoDeHaberes.h"
#include "Statutory/Payments/OrdenDePagoDeHaberes.h"

namespace tarvelo {

void RegisterPaymentsClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterActionClassByName(QStringLiteral("TCaExportacionDePagoDeHaberes"),
                              ActionClass<TCaExportacionDePagoDeHaberes>());
    RegisterSystemObjectClass<TOrdenDePagoDeHaberes>();
    RegisterSystemObjectClass<TOrdenDePagoDeHaberesDetalle>();
}

}  // namespace tarvelo
