#pragma once
// The principal-account rule of an owner of bank accounts (an employee, a company):
// the owner names one of its own accounts in CUENTA_PRINCIPAL, and that account's
// ACTIVO is true on it alone, so that readers of the account table find it too.
// Everything happens in memory; the owner's save writes it.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"

namespace tarvelo {

// The candidates of CUENTA_PRINCIPAL: the owner's own accounts, saved or not.
int CuentaPrincipalCount(TBasicListProperty& accounts);
void FillCuentaPrincipalItems(TBasicListProperty& accounts, TUuidItems& items);
// Marking (a change of CUENTA_PRINCIPAL): ACTIVO true on the named account only.
void MarkCuentaPrincipal(TBasicListProperty& accounts, TLinkedObjectProperty& principal);
// Defaulting (a change of the account list): the candidates are reloaded; an empty
// principal takes the first account; a principal that left the list moves to the
// first account that remains, or is cleared when none does, so that nothing reads
// a deleted account's CBU. A principal still in the list stays.
void DefaultCuentaPrincipal(TBasicListProperty& accounts, TLinkedObjectProperty& principal);

// Wires the rule's events on an owner's two properties; `owner` answers them with its
// own handlers (GetCuentaPrincipalCount, FillCuentaPrincipalItems,
// CuentaPrincipalChange, CuentaBancariaChange). The principal's auto-select is set.
template <class Owner>
void InstallCuentaPrincipalRule(Owner* owner, TBasicListProperty& accounts, TLinkedObjectProperty& principal) {
    principal.OnCandidateCount = [owner](TLinkedObjectProperty*, int& count) {
        count = owner->GetCuentaPrincipalCount();
    };
    principal.OnLoadCandidates = [owner](TLinkedObjectProperty*, TUuidItems& items) {
        owner->FillCuentaPrincipalItems(items);
    };
    principal.SetOnChange([owner](TSystemProperty*) { owner->CuentaPrincipalChange(); });
    principal.AutoSelect = true;
    accounts.SetOnChange([owner](TSystemProperty*) { owner->CuentaBancariaChange(); });
}

}  // namespace tarvelo
