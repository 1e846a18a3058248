#include "Statutory/F931/ReciboSueldoF931.h"

#include "Payroll/Model/Actividad.h"
#include "Payroll/Model/Condicion.h"
#include "Payroll/Model/Modalidad.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/ObraSocial.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/Siniestrado.h"
#include "Payroll/Model/Situacion.h"
#include "Payroll/Model/TipoEmpleador.h"
#include "Payroll/Model/Zona.h"
#include "Statutory/F931/LiquidacionF931.h"

namespace tarvelo {

void TReciboSueldoF931::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Recibo de Sueldo F931");
    TableName = QStringLiteral("LIQ_RECIBOS_F931");
    ClassVersion = 3;

    auto integer = [this](const char* name) { AddIntegerProperty(QString::fromLatin1(name)); };
    auto money = [this](const char* name) { AddDoubleProperty(QString::fromLatin1(name), 0); };
    auto flag = [this](const char* name) { AddBooleanProperty(QString::fromLatin1(name), TValue(false)); };
    auto link = [this](const char* name, const TSystemObjectClass& cls) {
        AddLinkedObjectProperty(QString::fromLatin1(name), cls);
    };

    link("LIQUIDACION_F931", TLiquidacionF931::StaticClass());
    link("PERSONAL", TPersonal::StaticClass());
    AddStringProperty(QStringLiteral("CUIL"), 20);
    flag("CONYUGUE");
    integer("HIJOS");
    link("TIPO_EMPLEADOR", TTipoEmpleador::StaticClass());
    link("ZONA", TZona::StaticClass());
    link("CONDICION", TCondicion::StaticClass());
    link("ACTIVIDAD", TActividad::StaticClass());
    link("MODALIDAD", TModalidad::StaticClass());
    link("SINIESTRADO", TSiniestrado::StaticClass());
    flag("SEGURO_VIDA");
    flag("CONVENCIONADO");
    for (int k = 1; k <= 3; ++k) {
        AddLinkedObjectProperty(QStringLiteral("SITUACION") + QString::number(k), TSituacion::StaticClass());
        AddIntegerProperty(QStringLiteral("DIA") + QString::number(k));
    }
    for (const char* name : {"DIAS", "HORAS", "HORAS_EXTRAS"}) integer(name);
    for (const char* name : {"SUELDO", "ADICIONAL_REMUNERATIVO", "ADICIONAL_NO_REMUNERATIVO",
                             "ADICIONAL_ZONA_DESFAVORABLE", "PREMIO", "ADICIONAL_HORAS_EXTRAS", "SAC", "VACACIONES",
                             "MATERNIDAD", "NO_REMUNERATIVO_ART", "TOTAL", "REMUNERACION1", "REMUNERACION2",
                             "REMUNERACION3", "REMUNERACION4", "REMUNERACION5", "REMUNERACION8", "REMUNERACION9",
                             "MNI_A_DETRAER", "AJUSTE_APORTE_DECRETO_561", "INCREMENTO_SALARIAL_DECRETO_14"})
        money(name);
    link("OBRA_SOCIAL", TObraSocial::StaticClass());
    integer("ADHERENTES");
    for (const char* name : {"APORTE_ADICIONAL_OBRA_SOCIAL", "CONTRIB_ADICIONAL_OBRA_SOCIAL",
                             "APORTE_ADICIONAL_SEG_SOCIAL", "CONTRIB_TAREA_DIF_SEG_SOCIAL", "REMUNERACION6",
                             "REMUNERACION7", "REMUNERACION10", "REMUNERACION11"})
        money(name);
    AddEstadoProperty(*this);

    GetLiquidacionF931()->Visible = false;
    GetPersonal()->SetCaption(QStringLiteral("EMPLEADO"));

    AddContextualAction(ActionClassByName(QStringLiteral("TCaRecibosF931Recalcular")), QString(), 0);
    AddContextualAction(ActionClassByName(QStringLiteral("TCaEnviarEmail")), QString(), 0);
}

TBasicProperty* TReciboSueldoF931::Remuneracion(int n) const {
    static const int kIndexes[12] = {-1, iRemuneracion1, iRemuneracion2, iRemuneracion3, iRemuneracion4,
                                     iRemuneracion5, iRemuneracion6, iRemuneracion7, iRemuneracion8,
                                     iRemuneracion9, iRemuneracion10, iRemuneracion11};
    if (n < 1 || n > 11) return nullptr;
    return Basic(kIndexes[n]);
}

}  // namespace tarvelo
