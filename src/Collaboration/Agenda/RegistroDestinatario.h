#pragma once
// One recipient line: a user or a user group, as actor or viewer. Lines of a register,
// and the recipient lines of a new task.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TLinkedObjectBagProperty;

class TRegistroDestinatario : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TRegistroDestinatario, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    bool GetDeshabilitado() const;
    QChar GetInteraccion() const;
    QChar GetTipo() const;
    QString GetDestinatarioUuid() const;
    void SetTipo(QChar tipo);
    void SetInteraccion(QChar interaccion);
    void SetDeshabilitado(bool value);
    // The recipient of the class TIPO selects.
    void SetDestinatarioUuid(const QString& uuid);
    TLinkedObjectBagProperty* GetDestinatario() const;
};

}  // namespace tarvelo
