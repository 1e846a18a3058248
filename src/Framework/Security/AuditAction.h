#pragma once
// The contextual action "Auditar Registro": who changed a row last, when, from which
// workstation and with which program version.
#include <QString>
#include <functional>

#include "Framework/Core/ContextualActions.h"

namespace tarvelo {

class TSystemObject;

extern const QString kNoAuditMessage;  // "No hay disponible información de auditoría."

// The last change of a row, as the audit window shows it.
struct TAuditInfo {
    QString dateTime;  // "dd/mm/yyyy hh:nn:ss"
    QString userName;  // empty when the session's user no longer exists
    QString computer;
    QString domain;
    QString osUser;
    QString version;
};

// Reads the last change of the object's row through its session. False when there
// is none to tell (a row never saved in a recorded session, or its session is gone).
bool ReadAuditInfo(TSystemObject& object, TAuditInfo& info);

// How the audit is shown; the windows install the audit window. Without one the
// information goes to the log.
void SetAuditPresenter(std::function<void(const TAuditInfo&)> presenter);

class TCaAuditarObjeto : public TSystemObjectContextualAction {
public:
    TCaAuditarObjeto();
    // Shows the audit of the object's row; always 0, so no list reloads after it.
    int Execute(TSystemObject* object) override;
};

}  // namespace tarvelo
