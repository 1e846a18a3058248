/*
 * Looks up who last changed an object's row and hands the result to whatever display is installed.
 * The action's Execute calls ReadAuditInfo, which follows the row's last-change session to the
 * workstation and user, and then passes the filled TAuditInfo to the presenter. The presenter is
 * shared by the whole program and may be replaced at run time; while none is set, the log takes
 * the result.
 */
#include "Framework/Security/AuditAction.h"

#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/DateTime.h"

namespace tarvelo {

const QString kNoAuditMessage = QStringLiteral("No hay disponible información de auditoría.");

namespace {
std::function<void(const TAuditInfo&)>& Presenter() {
    // A function-local static is built on first use, so a presenter can be set even during the
    // start-up of other static objects.
    static std::function<void(const TAuditInfo&)> presenter;
    return presenter;
}
}  // namespace

void SetAuditPresenter(std::function<void(const TAuditInfo&)> presenter) { Presenter() = std::move(presenter); }

bool ReadAuditInfo(TSystemObject& object, TAuditInfo& info) {
    if (object.TableName.isEmpty()) return false;
    TReadScope data(nullptr, object.DataSource);
    if (!data) return false;
    TSystemData& d = *data;
    // The current count serves as the index of a new data set, so data sets already open on this
    // connection keep their places.
    const int n = d.DataSetCount();
    // The inner join drops a row whose session is missing, which makes the result false; the left
    // join keeps a session whose user is missing.
    d.OpenDts(n, QStringLiteral("SELECT A.ULTIMO_CAMBIO_FECHA, U.NOMBRE, S.COMPUTADORA_NOMBRE, S.COMPUTADORA_DOMINIO, "
                                "S.USUARIO_SISTEMA_OPERATIVO, S.VERSION_SISTEMA FROM ") +
                     object.TableName + QStringLiteral(" A ") + QStringLiteral("INNER JOIN ") +
                     QStringLiteral("SESIONES_DE_USUARIOS S ON (A.ULTIMO_CAMBIO_SESION=S.UUID) ") +
                     QStringLiteral("LEFT JOIN ") + QStringLiteral("USUARIOS U ON (S.USUARIO_UUID=U.UUID) ") +
                     QStringLiteral("WHERE A.UUID=") + SqlQuoted(object.Uuid));
    TSystemDataSet& ds = d.GetDataSet(n);
    const bool found = !ds.Eof();
    // When no row comes back, `info` stays as the caller passed it, so its content counts only
    // after a true result.
    if (found) {
        info.dateTime = ds.FieldIsNull(0)
                            ? QString()
                            : FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), ds.FieldAsDateTime(0));
        info.userName = ds.FieldAsString(1);
        info.computer = ds.FieldAsString(2);
        info.domain = ds.FieldAsString(3);
        info.osUser = ds.FieldAsString(4);
        info.version = ds.FieldAsString(5);
    }
    d.CloseDataSet(n);
    return found;
}

TCaAuditarObjeto::TCaAuditarObjeto() {
    Caption = QStringLiteral("Auditar Registro");
    ShortCaption = QStringLiteral("Auditar");
    Modes = amBrowse | amView | amUpdate;
    Number = 7;
}

int TCaAuditarObjeto::Execute(TSystemObject* object) {
    if (!object) return 0;
    TAuditInfo info;
    if (!ReadAuditInfo(*object, info)) {
        InfoMessage(kNoAuditMessage);
        return 0;
    }
    if (Presenter()) {
        Presenter()(info);
    } else {
        DebugLog(QStringLiteral("Auditoría de ") + object->TableName + QChar(' ') + object->Uuid +
                 QStringLiteral(": ") + info.dateTime + QStringLiteral(", ") + info.userName + QStringLiteral(", ") +
                 info.computer);
    }
    return 0;
}

}  // namespace tarvelo
