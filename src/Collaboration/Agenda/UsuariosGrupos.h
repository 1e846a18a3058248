#pragma once
// User groups: named sets of users. A task given to a group reaches its members, and
// the personal agenda's group style raises alerts for the tasks of members.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TLinkedListProperty;

class TUsuariosGrupos : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TUsuariosGrupos, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    TBasicProperty* GetDescripcion() const;
    TLinkedListProperty* GetUsuarios() const;
};

// What user groups and work groups declare alike: DESCRIPCION, the members through the
// link table, ESTADO, the unicity and searches.
void DeclareUserGroup(TSystemObject& group, const QString& linkTable);

}  // namespace tarvelo
