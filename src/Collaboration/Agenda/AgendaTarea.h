#pragma once
// An agenda task: one row of AGENDA with its recipients and attachments. A chain of
// rows (a task, its follow-ups and its closing entry) points at its first row.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TAgendaDestinatarios;
class TRegistroAgendaAdjunto;
class TEmbededListProperty;
class TLinkedObjectProperty;

class TAgendaTarea : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TAgendaTarea, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    void SetFecha(TDateTime date);
    // "hh:nn" (or "h:nn"); a text that is no time leaves NULL.
    void SetHora(const QString& text);
    void SetHoraValue(TDateTime time);
    void SetTitulo(const QString& text);
    void SetNota(const QString& text);
    void SetPrivado(bool value);
    void SetAgendaPadreUuid(const QString& uuid);
    void SetTipoUuid(const QString& uuid);
    void SetOriginanteUuid(const QString& uuid);
    void SetInteresadoUuid(const QString& uuid);
    QString GetAgendaPadreUuid() const;
    QString GetTipoUuid() const;
    QString GetInteresadoUuid() const;
    // The loaded type and employee; none when the task names none.
    TSystemObject* GetTipo() const;
    TSystemObject* GetInteresado() const;
    int DestinatarioCount() const;
    TAgendaDestinatarios* Destinatario(int index) const;
    TAgendaDestinatarios* AddDestinatario();
    TRegistroAgendaAdjunto* AddAdjunto();
    TEmbededListProperty* GetDestinatarios() const;
    TEmbededListProperty* GetAdjuntos() const;
};

}  // namespace tarvelo
