#pragma once
// Permission tasks (system table TAREAS): the one routine through which every class
// registers the tasks it needs, from its data upgrade.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TTareasDePermisos : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TTareasDePermisos, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;
};

// Creates the task `clave` or updates it in place (name and numbers; its ESTADO is
// kept, so a deleted task stays deleted). Saves with its own commit. The arguments
// keep the order every caller uses: order, key, identifier, name. False when the save
// failed (the table is then as it was).
bool RegistrarTareaDePermiso(int orden, const QString& clave, double identificador, const QString& nombre);

}  // namespace tarvelo
