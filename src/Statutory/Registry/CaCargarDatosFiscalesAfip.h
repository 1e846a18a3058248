#pragma once
// The company's (or an employee's) fiscal data copied from AFIP's registration
// certificate, read in the registry window; the operator then saves or discards the
// object as usual.
#include "Framework/Core/ContextualActions.h"
#include "Statutory/Registry/ConstanciaAfip.h"

namespace tarvelo {

class TCaCargarDatosFiscalesDeAFIP : public TSystemObjectContextualAction {
public:
    TCaCargarDatosFiscalesDeAFIP();
    // On a TEmpresa or a TPersonal (others are ignored); answers 0.
    int Execute(TSystemObject* object) override;
};

// Copies what was read: on a company the name, CUIT, and with the simplified regime's
// layout the address, postal code and city (looked up by name; none found clears it);
// on an employee the CUIL and, with that layout, the address. Nothing when the city
// cannot be looked up (the data layer told why): false.
bool CopiarConstancia(TSystemObject& object, const TConstanciaAfip& constancia);

// Registers the action by name.
void RegisterRegistryClasses();

}  // namespace tarvelo
