#pragma once
// Work groups: the members see each other's pending tasks in the personal agenda's
// group style.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TLinkedListProperty;

class TGruposDeTrabajo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TGruposDeTrabajo, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    TBasicProperty* GetDescripcion() const;
    TLinkedListProperty* GetUsuarios() const;
};

}  // namespace tarvelo
