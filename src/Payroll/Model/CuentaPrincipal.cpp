/*
 * Keeps an owner's chosen account in step with its account list. The functions hold no state: they
 * read the list and the link passed in, one offering candidates, one writing the ACTIVO flags, one
 * repairing the choice after the list changes.
 */
#include "Payroll/Model/CuentaPrincipal.h"

namespace tarvelo {

namespace {
const QString kActivo = QStringLiteral("ACTIVO");
}

int CuentaPrincipalCount(TBasicListProperty& accounts) { return accounts.GetCount(); }

void FillCuentaPrincipalItems(TBasicListProperty& accounts, TUuidItems& items) {
    items.Clear();
    for (int i = 0; i < accounts.GetCount(); ++i) {
        TSystemObject* account = accounts.GetItem(i);
        items.Add(account->Uuid, account->GetDisplayText());
    }
}

void MarkCuentaPrincipal(TBasicListProperty& accounts, TLinkedObjectProperty& principal) {
    const QString chosen = principal.GetLinkedUuid().trimmed();
    for (int i = 0; i < accounts.GetCount(); ++i) {
        TSystemObject* account = accounts.GetItem(i);
        // Writing false matters as much as true: it clears the previous principal. With nothing
        // chosen, the isEmpty test stops an account with a blank key from matching.
        if (TBasicProperty* activo = account->BasicProperty(kActivo))
            activo->SetAsBoolean(!chosen.isEmpty() && account->Uuid.trimmed() == chosen);
    }
}

void DefaultCuentaPrincipal(TBasicListProperty& accounts, TLinkedObjectProperty& principal) {
    principal.LoadItems();
    const QString current = principal.GetLinkedUuid().trimmed();
    // Stays empty for an empty list, which makes the later SetLinkedUuid(first) a clearing.
    const QString first = accounts.GetCount() > 0 ? accounts.GetItem(0)->Uuid : QString();
    if (current.isEmpty()) {
        if (!first.isEmpty()) principal.SetLinkedUuid(first);
    } else if (accounts.IndexOfUuid(current) < 0) {
        // the principal account was removed from the list
        principal.SetLinkedUuid(first);
    }
    // reloading emptied the combo's choice: it shows the principal again
    principal.RefreshControl();
}

}  // namespace tarvelo
