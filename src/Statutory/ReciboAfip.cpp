/*
 * Declares, fills and reads back the parts that both AFIP slips have in common. A slip class calls
 * the declaring functions in the order of its table's columns, and CerrarReciboAfip after them,
 * since it appends ESTADO. Filling finds each property by its position, the index of the block's
 * first one plus an offset of TCodigoReciboAfip, so the declarations and that enum must change
 * together. For the files, TTablasCodigosAfip loads the code tables with Leer and then turns a
 * block's keys into codes in memory, without a query for each slip.
 */
#include "Statutory/ReciboAfip.h"

#include "Framework/Core/ContextualActions.h"
#include "Framework/Core/LinkedObjects.h"
#include "Payroll/Model/Actividad.h"
#include "Payroll/Model/Condicion.h"
#include "Payroll/Model/ImportesF931.h"
#include "Payroll/Model/Modalidad.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/ObraSocial.h"
#include "Payroll/Model/Siniestrado.h"
#include "Payroll/Model/Situacion.h"
#include "Payroll/Model/TipoEmpleador.h"
#include "Payroll/Model/Zona.h"

namespace tarvelo {

namespace {
void Flag(TSystemObject& slip, const char* name) { slip.AddBooleanProperty(QString::fromLatin1(name), TValue(false)); }
void Link(TSystemObject& slip, const char* name, const TSystemObjectClass& cls) {
    slip.AddLinkedObjectProperty(QString::fromLatin1(name), cls);
}
}  // namespace

// The sequence of these calls is what gives the offsets of TCodigoReciboAfip their meaning: a
// property inserted or moved here without the same change in the enum shifts all that follow it.
void DeclararCodigosReciboAfip(TSystemObject& slip) {
    Flag(slip, "CONYUGUE");
    slip.AddIntegerProperty(QStringLiteral("HIJOS"));
    Link(slip, "TIPO_EMPLEADOR", TTipoEmpleador::StaticClass());
    Link(slip, "ZONA", TZona::StaticClass());
    Link(slip, "CONDICION", TCondicion::StaticClass());
    Link(slip, "ACTIVIDAD", TActividad::StaticClass());
    Link(slip, "MODALIDAD", TModalidad::StaticClass());
    Link(slip, "SINIESTRADO", TSiniestrado::StaticClass());
    Flag(slip, "SEGURO_VIDA");
    Flag(slip, "CONVENCIONADO");
    // Each situation is followed by its day, so situation k falls at offset 10 + 2 * (k - 1):
    // SITUACION2 is at 12 and DIA2 at 13, as in the enum.
    for (int k = 1; k <= 3; ++k) {
        slip.AddLinkedObjectProperty(QStringLiteral("SITUACION") + QString::number(k), TSituacion::StaticClass());
        slip.AddIntegerProperty(QStringLiteral("DIA") + QString::number(k));
    }
}

void LlenarCodigosReciboAfip(TSystemObject& slip, int first, const TEmpleadoAfip& empleado, const TFamiliaAfip& familia,
                             const QString& tipoEmpleador, const QString& zona) {
    // The casts are unchecked and rely on the declared order. With `first` = 5, kAfipZona (3)
    // reads property 8; a wrong `first` would treat a flag or a number as a link.
    const auto basic = [&](int k) { return static_cast<TBasicProperty*>(slip.PropertyByIndex(first + k)); };
    const auto link = [&](int k) { return static_cast<TLinkedObjectProperty*>(slip.PropertyByIndex(first + k)); };
    basic(kAfipConyugue)->SetAsBoolean(familia.conyugue);
    basic(kAfipHijos)->SetAsInteger(familia.hijos);
    link(kAfipTipoEmpleador)->SetLinkedUuid(tipoEmpleador);
    link(kAfipZona)->SetLinkedUuid(zona);
    link(kAfipCondicion)->SetLinkedUuid(empleado.condicion);
    link(kAfipActividad)->SetLinkedUuid(empleado.actividad);
    link(kAfipModalidad)->SetLinkedUuid(empleado.modalidad);
    link(kAfipSiniestrado)->SetLinkedUuid(empleado.siniestrado);
    basic(kAfipSeguroVida)->SetAsBoolean(empleado.seguroVida);
    basic(kAfipConvencionado)->SetAsBoolean(empleado.convencionado);
    link(kAfipSituacion1)->SetLinkedUuid(empleado.situacion);
    basic(kAfipDia1)->SetAsInteger(1);
}

bool TTablasCodigosAfip::Leer(TSystemData& data) {
    // The && stops at the first table that fails, leaving the later ones unread, so the tables are
    // usable just when the answer is true.
    return LeerCodigosAfip(data, QStringLiteral("SITUACIONES"), situaciones) &&
           LeerCodigosAfip(data, QStringLiteral("CONDICIONES"), condiciones) &&
           LeerCodigosAfip(data, QStringLiteral("ACTIVIDADES"), actividades) &&
           LeerCodigosAfip(data, QStringLiteral("ZONAS"), zonas) &&
           LeerCodigosAfip(data, QStringLiteral("MODALIDADES"), modalidades) &&
           LeerCodigosAfip(data, QStringLiteral("SINIESTRADO"), siniestrados);
}

TCodigosBloqueAfip TTablasCodigosAfip::Codigos(const std::function<QString(int offset)>& clave) const {
    const auto codigo = [&](const QHash<QString, TCodigoAfip>& table, int offset) {
        // value() answers a default-built TCodigoAfip for a key that is not in the table, so an
        // unset or unknown link does not stop the file; its code is then that default's.
        return table.value(clave(offset)).codigo;
    };
    TCodigosBloqueAfip c;
    c.situacion1 = codigo(situaciones, kAfipSituacion1);
    c.situacion2 = codigo(situaciones, kAfipSituacion2);
    c.situacion3 = codigo(situaciones, kAfipSituacion3);
    c.condicion = codigo(condiciones, kAfipCondicion);
    c.actividad = codigo(actividades, kAfipActividad);
    // Looked up once and kept, because the zone is the one table that also gives its description.
    const TCodigoAfip zona = zonas.value(clave(kAfipZona));
    c.zona = zona.codigo;
    c.zonaDescripcion = zona.descripcion;
    c.modalidad = codigo(modalidades, kAfipModalidad);
    c.siniestrado = codigo(siniestrados, kAfipSiniestrado);
    return c;
}

void DeclararObraSocialReciboAfip(TSystemObject& slip) {
    Link(slip, "OBRA_SOCIAL", TObraSocial::StaticClass());
    slip.AddIntegerProperty(QStringLiteral("ADHERENTES"));
    const QStringList& importes = ImportesF931();
    // The names and their order come from the F.931 amounts list, from its first additional
    // contribution to its end, so an amount appended to that list becomes a property of both
    // slips.
    for (int k = kPrimerAporteAdicionalF931; k < importes.size(); ++k) slip.AddDoubleProperty(importes[k], 0);
}

void CerrarReciboAfip(TSystemObject& slip, int runLink, int personal, const QString& recalcular) {
    AddEstadoProperty(slip);
    // Both indexes are those of properties declared earlier; ESTADO goes at the end and does not
    // move them.
    static_cast<TLinkedObjectProperty*>(slip.PropertyByIndex(runLink))->Visible = false;
    static_cast<TLinkedObjectProperty*>(slip.PropertyByIndex(personal))->SetCaption(QStringLiteral("EMPLEADO"));
    slip.AddContextualAction(ActionClassByName(recalcular), QString(), 0);
    slip.AddContextualAction(ActionClassByName(QStringLiteral("TCaEnviarEmail")), QString(), 0);
}

}  // namespace tarvelo
