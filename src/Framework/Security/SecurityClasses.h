#pragma once
// Registration of the security classes, the users-and-permissions module and the
// audit action.

namespace tarvelo {

// Registers (once) the classes of users, profiles, tasks, sessions, password change,
// permission report, distributable executables and system requests; the module
// class TModulePermisosYUsuarios by name; the action TCaAuditarObjeto by name.
void RegisterSecurityClasses();

}  // namespace tarvelo
