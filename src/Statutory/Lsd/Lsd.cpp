/*
 * Makes the LSD actions and object classes known to the framework under the names by which other
 * code looks them up.
 */
#include "Statutory/Lsd/Lsd.h"

#include "Framework/Core/ObjectFactory.h"
#include "Statutory/Lsd/CaExportacionLsd.h"
#include "Statutory/Lsd/CaRecibosLsd.h"
#include "Statutory/Lsd/LiquidacionLsd.h"
#include "Statutory/Lsd/ReciboSueldoDetalleLsd.h"
#include "Statutory/Lsd/ReciboSueldoLsd.h"

namespace tarvelo {

void RegisterLsdClasses() {
    // Later calls return at once, so nothing is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    // Actions go before the classes because TLiquidacionLSD::DeclareProperties looks them up by
    // exactly these names.
    RegisterActionClassByName(QStringLiteral("TCaRecibosLSDGenerar"), ActionClass<TCaRecibosLSDGenerar>());
    RegisterActionClassByName(QStringLiteral("TCaRecibosLSDRecalcular"), ActionClass<TCaRecibosLSDRecalcular>());
    RegisterActionClassByName(QStringLiteral("TCaExportacionLSD"), ActionClass<TCaExportacionLSD>());
    RegisterSystemObjectClass<TLiquidacionLSD>();
    RegisterSystemObjectClass<TReciboSueldoLSD>();
    RegisterSystemObjectClass<TReciboSueldoDetalleLSD>();
}

}  // namespace tarvelo
