#pragma once
// The base every database of the program starts from: the system domains, the eight
// system tables with their seeded rows, and the two stored procedures.
namespace tarvelo {

class TSystemDataManager;

// Creates the domains and the system tables with their keys, indexes and seeded
// rows, each table that is missing or whose creation was interrupted. True when
// something had to be made; raises when the catalog cannot be read.
bool CreateSystemStructure(TSystemDataManager& manager);

// The framework version row "SISTEMA" of REGISTERED_CLASSES, inserted or updated and
// committed. False when it could not be written.
bool StoreSystemVersion(TSystemDataManager& manager, int version);

// Creates SET_USER_SESSION (the session context read by the change triggers) and
// VERIFICAR_ENVIADO_SISTEMA (repairs NULL change flags), each when missing.
void CreateSystemProcedures(TSystemDataManager& manager);

}  // namespace tarvelo
