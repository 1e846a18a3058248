#pragma once
// The users-and-permissions module ("Archivo" > "Usuarios", "Cambiar contraseña",
// "Reporte de Permisos Asignados"), the permission report and the table of
// distributable executables.
#include "Framework/Core/SystemObject.h"
#include "Framework/Modules/SystemModule.h"

namespace tarvelo {

class IStringGrid;

class TModulePermisosYUsuarios : public TSystemModule {
public:
    explicit TModulePermisosYUsuarios(TSystemModuleItem* item);
    void RegisterActions() override;
};

// Every active user with each active profile he holds and each task of it, with
// when and by whom the profile was given. Fills the browse grid itself.
class TReporteDePermisosAsignados : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReporteDePermisosAsignados, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    // Fills grid rows 1, 2... through this object's column layout from the filter's
    // values and sets the grid's row count (the rows plus the header; 2 when empty).
    // Returns the number of rows found.
    int FillReport(IStringGrid& grid);
};

class TExeVersion : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TExeVersion, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

}  // namespace tarvelo
