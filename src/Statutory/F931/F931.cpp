/*
 * Makes the F931 run, its slip and their actions known to the framework, the actions under the
 * names given here as strings.
 */
#include "Statutory/F931/F931.h"

#include "Framework/Core/ObjectFactory.h"
#include "Statutory/F931/CaExportacionF931.h"
#include "Statutory/F931/CaRecibosF931.h"
#include "Statutory/F931/LiquidacionF931.h"
#include "Statutory/F931/ReciboSueldoF931.h"

namespace tarvelo {

void RegisterF931Classes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a repeated or nested call returns at once and nothing is
    // registered twice.
    done = true;
    RegisterActionClassByName(QStringLiteral("TCaRecibosF931Generar"), ActionClass<TCaRecibosF931Generar>());
    RegisterActionClassByName(QStringLiteral("TCaRecibosF931Recalcular"), ActionClass<TCaRecibosF931Recalcular>());
    RegisterActionClassByName(QStringLiteral("TCaExportacionF931"), ActionClass<TCaExportacionF931>());
    RegisterSystemObjectClass<TLiquidacionF931>();
    RegisterSystemObjectClass<TReciboSueldoF931>();
}

}  // namespace tarvelo
