/*
 * Defines the activity record and brings its stored data up to date. DeclareProperties builds five
 * properties in a fixed order, and the getters at the end fetch them by position. UpgradeData
 * seeds the nine codes and registers the permission task, each step behind its own version
 * threshold.
 */
#include "Payroll/Model/Actividad.h"

#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TActividad::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Actividad");
    TableName = QStringLiteral("ACTIVIDADES");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 4;
    // These three calls fill positions 0 and 1, then 2 and 3, then 4, which the getters rely on; a
    // property added between them would shift the later ones.
    AddCodeAndDescription(*this);
    AddContributionFlags(*this, true, true);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

void TActividad::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // -1 (no version yet) and 0 are both below every threshold.
    if (storedVersion < 2) {
        SeedCodeRows(StaticClass(),
                     {
                         {"00", "Zona de Desastre. Decreto 1386/01 excepto actividad agropecuaria", true, true},
                         {"1", "Producción Primaria excepto actividad agropecuaria", true, true},
                         {"2", "Producción de bienes sin comercialización", true, true},
                         {"3", "Construcción de inmuebles", true, true},
                         {"4", "Turismo", true, true},
                         {"5", "Investigación  Científica y Tecnológica", true, true},
                         {"6", "Administración  Publica. CON OBRA SOCIAL 23660", true, true},
                         {"7", "Enseñanza Privada L.13047 no comprendidos en el D 137/05", true, true},
                         {"8", "Servicio Doméstico", true, true},
                     });
    }
    // A separate threshold from the seeding one: a store at version 2 skips the codes and gets
    // only the task, while one at version 3 gets neither.
    if (storedVersion < 3)
        RegistrarTareaDePermiso(10001, QStringLiteral("ACTIVIDADES"), 10001, QStringLiteral("Actividad"));
}

TBasicProperty* TActividad::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TActividad::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TBasicProperty* TActividad::GetAporte() const { return DeclaredProperty(*this, 2); }
TBasicProperty* TActividad::GetContribucion() const { return DeclaredProperty(*this, 3); }
TStringCodeProperty* TActividad::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 4); }

}  // namespace tarvelo
