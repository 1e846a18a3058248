#pragma once
// One entry of a task's history as the completion window shows and closes it: the
// same AGENDA row, with the columns the history needs.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TAgendaNovedad : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TAgendaNovedad, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    void SetAgendaPadreUuid(const QString& uuid);
    void SetFecha(TDateTime date);
    void SetHora(TDateTime time);
    void SetTitulo(const QString& text);
    void SetNota(const QString& text);
    void SetOriginanteUuid(const QString& uuid);
    void SetCierreFechaHora(TDateTime at);
    void SetCierreUsuarioUuid(const QString& uuid);
    void SetTipoUuid(const QString& uuid);
    void SetEstado(QChar estado);
    QString GetTitulo() const;
    QString GetTipoUuid() const;
    QChar GetEstado() const;
    // Closed by `user` at `at`, in memory.
    void MarkClosed(const QString& user, TDateTime at);
};

}  // namespace tarvelo
