/*
 * Enters the security object classes in the factory by name, then one module class and the audit
 * action. The first call of the public function does all the work and later calls return at once.
 * Each object class is also looked up before it is added, so one that is already known is left as
 * it is.
 */
#include "Framework/Security/SecurityClasses.h"

#include "Framework/Core/ContextualActions.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/AuditAction.h"
#include "Framework/Security/ChangeUserPassword.h"
#include "Framework/Security/SystemRequest.h"
#include "Framework/Security/SystemRequestEntry.h"
#include "Framework/Security/UserSession.h"
#include "Framework/Security/Users.h"
#include "Framework/Security/UsersAndPermissionsModule.h"

namespace tarvelo {

namespace {
template <class T>
void RegisterOnce() {
    if (!FindSystemObjectClass(T::StaticClass().name)) RegisterSystemObjectClass<T>();
}
}  // namespace

void RegisterSecurityClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterOnce<TTareasDePermisos>();
    RegisterOnce<TPerfilesDeUsuarios>();
    RegisterOnce<TUsuarios>();
    RegisterOnce<TSesionDeUsuario>();
    RegisterOnce<TsoChangeUserPassword>();
    RegisterOnce<TReporteDePermisosAsignados>();
    RegisterOnce<TExeVersion>();
    RegisterOnce<TSolicitudDeSistema>();
    RegisterOnce<TSolicitudDeSistemaNovedad>();
    // The module and the action are not looked up first, so only the flag above keeps them from
    // being registered a second time.
    RegisterModuleClass<TModulePermisosYUsuarios>(QStringLiteral("TModulePermisosYUsuarios"));
    RegisterActionClassByName(QStringLiteral("TCaAuditarObjeto"), ActionClass<TCaAuditarObjeto>());
}

}  // namespace tarvelo
