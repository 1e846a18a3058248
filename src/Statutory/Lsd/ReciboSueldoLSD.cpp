/*
 * Declares the columns of an employee's LSD slip, from the links to its run and employee, through
 * codes, situations and time worked, to the concept lines and amounts. The accessors find
 * properties by position, so the order of the calls is what ties each column to its index in the
 * class's enum. Captions and visibility are set through those accessors, and so only after the
 * declarations.
 */
#include "Statutory/Lsd/ReciboSueldoLSD.h"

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
#include "Statutory/Lsd/LiquidacionLSD.h"
#include "Statutory/Lsd/ReciboSueldoDetalleLSD.h"

namespace tarvelo {

void TReciboSueldoLSD::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Recibo de Sueldo LSD");
    TableName = QStringLiteral("LIQ_RECIBOS_LSD");
    ClassVersion = 3;

    auto integer = [this](const char* name) { AddIntegerProperty(QString::fromLatin1(name)); };
    auto money = [this](const char* name) { AddDoubleProperty(QString::fromLatin1(name), 0); };
    auto flag = [this](const char* name) { AddBooleanProperty(QString::fromLatin1(name), TValue(false)); };
    auto link = [this](const char* name, const TSystemObjectClass& cls) {
        AddLinkedObjectProperty(QString::fromLatin1(name), cls);
    };

    link("LIQUIDACION_LSD", TLiquidacionLSD::StaticClass());
    link("PERSONAL", TPersonal::StaticClass());
    AddStringProperty(QStringLiteral("CUIL"), 20);
    AddStringProperty(QStringLiteral("LEGAJO"), 10);
    AddStringProperty(QStringLiteral("CBU"), 30);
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
    // Each situation is followed by its own day, giving SITUACION1, DIA1, SITUACION2 and so on,
    // the interleaving the index enum has.
    for (int k = 1; k <= 3; ++k) {
        AddLinkedObjectProperty(QStringLiteral("SITUACION") + QString::number(k), TSituacion::StaticClass());
        AddIntegerProperty(QStringLiteral("DIA") + QString::number(k));
    }
    integer("DIAS");
    integer("HORAS");
    // RECIBO_LSD is the link property by which each detail line points back to its slip; the name
    // must match the one TReciboSueldoDetalleLSD declares.
    AddEmbededListProperty(QStringLiteral("CONCEPTOS"), QStringLiteral("RECIBO_LSD"),
                           TReciboSueldoDetalleLSD::StaticClass());
    money("BRUTO");
    // The ten must stay consecutive, because Remuneracion reaches them by adding to
    // iRemuneracion1.
    for (int n = 1; n <= 10; ++n) AddDoubleProperty(QStringLiteral("REMUNERACION") + QString::number(n), 0);
    money("MNI_A_DETRAER");
    money("MATERNIDAD_ANSES");
    link("OBRA_SOCIAL", TObraSocial::StaticClass());
    integer("ADHERENTES");
    for (const char* name : {"APORTE_ADICIONAL_OBRA_SOCIAL", "CONTRIB_ADICIONAL_OBRA_SOCIAL",
                             "APORTE_ADICIONAL_SEG_SOCIAL", "CONTRIB_TAREA_DIF_SEG_SOCIAL"})
        money(name);
    AddEstadoProperty(*this);

    GetLiquidacionLSD()->Visible = false;
    GetPersonal()->SetCaption(QStringLiteral("EMPLEADO"));

    // The actions are looked up by class name, so this unit needs no include for them.
    AddContextualAction(ActionClassByName(QStringLiteral("TCaRecibosLSDRecalcular")), QString(), 0);
    AddContextualAction(ActionClassByName(QStringLiteral("TCaEnviarEmail")), QString(), 0);
}

// Remuneracion(10) lands on iRemuneracion1 + 9. Without the range check, 0 would return BRUTO and
// 11 MNI_A_DETRAER; callers get null instead and have to allow for it.
TBasicProperty* TReciboSueldoLSD::Remuneracion(int n) const {
    if (n < 1 || n > 10) return nullptr;
    return Basic(iRemuneracion1 + n - 1);
}

}  // namespace tarvelo
