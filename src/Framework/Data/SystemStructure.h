#pragma once
// The base every database of the program starts from: the system domains, the eight
// system tables with their seeded rows, and the two stored procedures.
namespace tarvelo {

class TSystemDataManager;

// Creates the domains and the system tables, each when missing, but only while the
// table REGISTERED_CLASSES does not exist. True when it ran.
bool CreateSystemStructure(TSystemDataManager& manager);

// Creates SET_USER_SESSION (the session context read by the change triggers) and
// VERIFICAR_ENVIADO_SISTEMA (repairs NULL change flags), each when missing.
void CreateSystemProcedures(TSystemDataManager& manager);

}  // namespace tarvelo
