#include "Payroll/Model/PayrollModelFrames.h"

#include "Framework/Core/SystemObject.h"
#include "Payroll/Model/ActividadFrame.h"
#include "Payroll/Model/BancoFrame.h"
#include "Payroll/Model/BancoSucursalFrame.h"
#include "Payroll/Model/BancoTipoCuentaFrame.h"
#include "Payroll/Model/CalificacionFrame.h"
#include "Payroll/Model/CiudadesFrame.h"
#include "Payroll/Model/ConceptoF931Frame.h"
#include "Payroll/Model/ConceptoLSDFrame.h"
#include "Payroll/Model/ConceptoFrame.h"
#include "Payroll/Model/CondicionFrame.h"
#include "Payroll/Model/ConvenioFrame.h"
#include "Payroll/Model/DeduccionFrame.h"
#include "Payroll/Model/GananciasEscalaFrame.h"
#include "Payroll/Model/GananciasFrame.h"
#include "Payroll/Model/ModalidadFrame.h"
#include "Payroll/Model/ObraSocialFrame.h"
#include "Payroll/Model/PaisesFrame.h"
#include "Payroll/Model/ProvinciasFrame.h"
#include "Payroll/Model/SectorFrame.h"
#include "Payroll/Model/SindicatoFrame.h"
#include "Payroll/Model/SiniestradoFrame.h"
#include "Payroll/Model/SituacionFrame.h"
#include "Payroll/Model/TareaFrame.h"
#include "Payroll/Model/TipoEmpleadorFrame.h"
#include "Payroll/Model/VariableFrame.h"
#include "Payroll/Model/ZonaFrame.h"

namespace tarvelo {

namespace {

// Reference tables: banks, geography, the agency's codes, variables, income tax.
void RegisterReferenceTableFrames() {
    RegisterFrameClass(QStringLiteral("TConceptoF931_frm"), CreateConceptoF931Frame);
    RegisterFrameClass(QStringLiteral("TConceptoLSD_frm"), CreateConceptoLSDFrame);
    RegisterFrameClass(QStringLiteral("TConvenio_frm"), CreateConvenioFrame);
    RegisterFrameClass(QStringLiteral("TVariable_frm"), CreateVariableFrame);
    RegisterFrameClass(QStringLiteral("TDeduccion_frm"), CreateDeduccionFrame);
    RegisterFrameClass(QStringLiteral("TGanancias_frm"), CreateGananciasFrame);
    RegisterFrameClass(QStringLiteral("TGananciasEscala_frm"), CreateGananciasEscalaFrame);
    RegisterFrameClass(QStringLiteral("TBanco_frm"), CreateBancoFrame);
    RegisterFrameClass(QStringLiteral("TBancoSucursal_frm"), CreateBancoSucursalFrame);
    RegisterFrameClass(QStringLiteral("TBancoTipoCuenta_frm"), CreateBancoTipoCuentaFrame);
    RegisterFrameClass(QStringLiteral("TPaises_frm"), CreatePaisesFrame);
    RegisterFrameClass(QStringLiteral("TProvincias_frm"), CreateProvinciasFrame);
    RegisterFrameClass(QStringLiteral("TCiudades_frm"), CreateCiudadesFrame);
    RegisterFrameClass(QStringLiteral("TActividad_frm"), CreateActividadFrame);
    RegisterFrameClass(QStringLiteral("TTipoEmpleador_frm"), CreateTipoEmpleadorFrame);
    RegisterFrameClass(QStringLiteral("TZona_frm"), CreateZonaFrame);
    RegisterFrameClass(QStringLiteral("TCalificacion_frm"), CreateCalificacionFrame);
    RegisterFrameClass(QStringLiteral("TTarea_frm"), CreateTareaFrame);
    RegisterFrameClass(QStringLiteral("TObraSocial_frm"), CreateObraSocialFrame);
    RegisterFrameClass(QStringLiteral("TModalidad_frm"), CreateModalidadFrame);
    RegisterFrameClass(QStringLiteral("TSiniestrado_frm"), CreateSiniestradoFrame);
    RegisterFrameClass(QStringLiteral("TCondicion_frm"), CreateCondicionFrame);
    RegisterFrameClass(QStringLiteral("TSituacion_frm"), CreateSituacionFrame);
    RegisterFrameClass(QStringLiteral("TSindicato_frm"), CreateSindicatoFrame);
    RegisterFrameClass(QStringLiteral("TSector_frm"), CreateSectorFrame);
}

}  // namespace

void RegisterPayrollModelFrames() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterReferenceTableFrames();
    RegisterFrameClass(QStringLiteral("TConcepto_frm"), CreateConceptoFrame);
}

}  // namespace tarvelo
