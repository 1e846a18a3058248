#include "Shell/SessionServices.h"

#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

namespace {
bool UserHoldsProfile(const QString& userUuid, const QString& profileUuid, TSystemDataManager* manager) {
    if (userUuid.trimmed().isEmpty() || profileUuid.trimmed().isEmpty()) return false;
    TDataScope d(nullptr, 0, manager);
    if (!d) return false;
    const int n = d->DataSetCount();
    const bool ok = d->OpenDts(
        n, QStringLiteral("SELECT COUNT(*) FROM USUARIOS_PERFILES UP INNER JOIN PERFILES_DE_USUARIOS P ON "
                          "(P.UUID=UP.UUID_PERFIL AND P.ESTADO='A') WHERE UP.UUID_USUARIO=") +
               SqlQuoted(userUuid.trimmed()) + QStringLiteral(" AND UP.UUID_PERFIL=") + SqlQuoted(profileUuid.trimmed()) +
               QStringLiteral(" AND UP.ESTADO='A'"));
    const bool holds = ok && d->FieldAsInteger(n, 0) > 0;
    d->CloseDataSet(n);
    return holds;
}
}  // namespace

bool OperatorHoldsProfile(const QString& profileUuid) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    return manager && UserHoldsProfile(manager->OperatorUuid, profileUuid, manager);
}

bool OperatorHoldsAdministrators() { return OperatorHoldsProfile(QStringLiteral("ADMINS")); }

bool EndOperatorSession(TSystemDataManager* manager) {
    if (!manager) manager = TSystemDataManager::Global();
    if (!manager || manager->SessionUuid.isEmpty()) return false;
    TDataScope d(nullptr, 0, manager);
    if (!d) return false;
    const int n = d->DataSetCount();
    const qint64 rows = d->ExecDts(n, QStringLiteral("UPDATE SESIONES_DE_USUARIOS SET FIN=CURRENT_TIMESTAMP, ESTADO='F' "
                                                     "WHERE UUID=") +
                                          SqlQuoted(manager->SessionUuid));
    d->CloseDataSet(n);
    return rows > 0 && d->Commit();
}

}  // namespace tarvelo
