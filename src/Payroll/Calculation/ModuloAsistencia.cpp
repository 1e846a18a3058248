/*
 * Adds a menu entry under "Reportes" that browses TAsistenciaPersonal; starting and stopping are
 * left to TSystemModule.
 */
#include "Payroll/Calculation/ModuloAsistencia.h"

namespace tarvelo {

TModuloAsistencia::TModuloAsistencia(TSystemModuleItem* item) : TSystemModule(item) {
    Description = QStringLiteral("Asistencia");
    ModuleVersion = 1;
    DatabaseVersion = 0;
    Images = {QStringLiteral("theme:apps/utilities-terminal")};
}

void TModuloAsistencia::InitializeModule() { TSystemModule::InitializeModule(); }

void TModuloAsistencia::RegisterActions() {
    TSystemModule::RegisterActions();
    // The target is given as text, so the class name in it must stay the same as that of the
    // registered class.
    AddMenuAction(QStringLiteral("Reportes"), QStringLiteral("Asistencia de Empleados"),
                  QStringLiteral("@BrowseClass:TAsistenciaPersonal"), 0, 0, 0);
}

void TModuloAsistencia::FinalizeModule() { TSystemModule::FinalizeModule(); }

}  // namespace tarvelo
