/*
 * Writes the start and the end of a login session to its database row. Both functions find the row
 * through the manager's SessionUuid, which must be set before the session is opened. Opening works
 * in the caller's transaction and leaves the commit to it, while closing uses a data scope of its
 * own and commits or rolls back itself.
 */
#include "Framework/Security/UserSession.h"

#include "Framework/Core/SqlText.h"
#include "Framework/Core/Workstation.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Security/SecurityData.h"
#include "Framework/Security/Users.h"

namespace tarvelo {

namespace {
constexpr int kDescriptionSize = 50;  // the DM_DESCRIPTION columns
}

void TSesionDeUsuario::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Sesión de Usuario");
    TableName = QStringLiteral("SESIONES_DE_USUARIOS");
    DisplayFields = QStringLiteral("USUARIO_UUID;COMPUTADORA_NOMBRE;COMIENZO");
    ClassVersion = 8;
    AddLinkedObjectProperty(QStringLiteral("USUARIO_UUID"), TUsuarios::StaticClass());
    AddStringProperty(QStringLiteral("COMPUTADORA_NOMBRE"), 50);
    AddStringProperty(QStringLiteral("COMPUTADORA_DOMINIO"), 50);
    AddStringProperty(QStringLiteral("USUARIO_SISTEMA_OPERATIVO"), 50);
    AddDateTimeProperty(QStringLiteral("COMIENZO"));
    AddDateTimeProperty(QStringLiteral("FIN"));
    AddStringProperty(QStringLiteral("VERSION_SISTEMA"), 50);
    AddStringProperty(QStringLiteral("IP"), 50);
    AddIntegerProperty(QStringLiteral("PUERTO"));
    // Of these states, the opening insert writes A and EndUserSession writes F.
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AFD"),
                          {QStringLiteral("Activa"), QStringLiteral("Finalizada"), QStringLiteral("Borrado")},
                          TValue(QStringLiteral("A")));
}

bool OpenUserSession(TSystemData& data) {
    TSystemDataManager& manager = data.Manager();
    const int n = data.DataSetCount();
    data.ExecDts(n, QStringLiteral("EXECUTE PROCEDURE SET_USER_SESSION(") + SqlQuoted(manager.SessionUuid) +
                        QStringLiteral(",'F')"));
    // The outcome is read before the data set is closed. A failure does not stop the insert below;
    // both results are joined in the return value.
    const bool contextSet = !data.Failed(n);
    data.CloseDataSet(n);
    // The values must follow the order of the names in the VALUES list. Texts about the
    // workstation and the version are cut to 50 characters to fit their columns, so a name of 60
    // keeps its first 50. The start time comes from the database's clock.
    const qint64 inserted = RunParameterized(
        data,
        QStringLiteral("INSERT INTO SESIONES_DE_USUARIOS (UUID,USUARIO_UUID,COMPUTADORA_NOMBRE,COMPUTADORA_DOMINIO,"
                       "USUARIO_SISTEMA_OPERATIVO,VERSION_SISTEMA,COMIENZO,ESTADO) VALUES (:UUID,:USUARIO_UUID,"
                       ":COMPUTADORA_NOMBRE,:COMPUTADORA_DOMINIO,:USUARIO_SISTEMA_OPERATIVO,:VERSION_SISTEMA,"
                       "CURRENT_TIMESTAMP,'A')"),
        {manager.SessionUuid, manager.OperatorUuid, manager.ComputerName.left(kDescriptionSize),
         LocalDomainName().left(kDescriptionSize), OsUserName().left(kDescriptionSize),
         manager.VersionText.left(kDescriptionSize)});
    return contextSet && inserted > 0;
}

bool EndUserSession(TSystemDataManager* manager) {
    // Without a manager of its own the call falls back on the global one; with no session UUID it
    // returns before touching the database.
    TSystemDataManager* m = manager ? manager : TSystemDataManager::Global();
    if (!m || m->SessionUuid.isEmpty()) return false;
    TDataScope data(nullptr, 0, m);
    if (!data) return false;
    const qint64 closed = RunParameterized(
        *data, QStringLiteral("UPDATE SESIONES_DE_USUARIOS SET FIN=CURRENT_TIMESTAMP, ESTADO='F' WHERE UUID=:UUID"),
        {m->SessionUuid});
    // Zero means that no row has this UUID and -1 that the statement failed; either way nothing is
    // kept.
    if (closed <= 0) {
        data->Rollback();
        return false;
    }
    return data->Commit();
}

}  // namespace tarvelo
