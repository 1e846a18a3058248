#pragma once
// One recipient of one agenda task: the user, actor or viewer, and whether the task is
// still in his agenda.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TAgendaDestinatarios : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TAgendaDestinatarios, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    QChar GetInteraccion() const;
    QString GetUsuarioUuid() const;
    bool GetPendiente() const;
    void SetUsuarioUuid(const QString& uuid);
    void SetInteraccion(QChar interaccion);
    void SetPendiente(bool pending);
};

}  // namespace tarvelo
