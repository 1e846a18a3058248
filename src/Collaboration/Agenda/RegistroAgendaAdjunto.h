#pragma once
// A link from an agenda task to any business object, by class name and UUID.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TRegistroAgendaAdjunto : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TRegistroAgendaAdjunto, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    QString GetTitulo() const;
    QString GetClassName() const;
    QString GetObjectUuid() const;
    void SetTitulo(const QString& text);
    void SetClassName(const QString& name);
    void SetObjectUuid(const QString& uuid);
};

}  // namespace tarvelo
