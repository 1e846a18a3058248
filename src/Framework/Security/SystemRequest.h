#pragma once
// System requests: help-desk tickets a user raises for the people who maintain the
// system, handled by holders of the task "USUARIO_SISTEMAS".
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TLinkedObjectProperty;

extern const QString kSystemsUserTask;  // "USUARIO_SISTEMAS"

class TSolicitudDeSistema : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TSolicitudDeSistema, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void PrepareNewItem() override;
    void AfterShowData() override;
    // A pending request that has an assignee becomes assigned.
    void BeforeSave(bool& cancel) override;
    void UpgradeData(int storedVersion) override;

    // The possible assignees: active users holding the task through an active
    // profile, each once.
    static int CountSystemsUsers();
    static void ListSystemsUsers(TLinkedObjectProperty* property, class TUuidItems& items);

private:
    void ApplyNewDefaults();
};

}  // namespace tarvelo
