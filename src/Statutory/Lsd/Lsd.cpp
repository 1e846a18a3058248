#include "Statutory/Lsd/Lsd.h"

#include "Framework/Core/ObjectFactory.h"
#include "Statutory/Lsd/CaExportacionLSD.h"
#include "Statutory/Lsd/CaRecibosLSD.h"
#include "Statutory/Lsd/LiquidacionLSD.h"
#include "Statutory/Lsd/ReciboSueldoDetalleLSD.h"
#include "Statutory/Lsd/ReciboSueldoLSD.h"

namespace tarvelo {

void RegisterLsdClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterActionClassByName(QStringLiteral("TCaRecibosLSDGenerar"), ActionClass<TCaRecibosLSDGenerar>());
    RegisterActionClassByName(QStringLiteral("TCaRecibosLSDRecalcular"), ActionClass<TCaRecibosLSDRecalcular>());
    RegisterActionClassByName(QStringLiteral("TCaExportacionLSD"), ActionClass<TCaExportacionLSD>());
    RegisterSystemObjectClass<TLiquidacionLSD>();
    RegisterSystemObjectClass<TReciboSueldoLSD>();
    RegisterSystemObjectClass<TReciboSueldoDetalleLSD>();
}

}  // namespace tarvelo
