#pragma once
// TFichada: one clock punch of an employee of a company. A punch close in time to
// another valid punch of the same employee and company is born repeated ('R').
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TFichada : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TFichada, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    // Marks this unsaved punch 'R' when a valid punch of its employee and company lies
    // from 10 minutes before it to 5 minutes after it, both ends included.
    void MarkIfRepeated();
    // The query the rule runs.
    QString RepeatedQuery() const;

    TLinkedObjectProperty* GetPersonal() const;
    TLinkedObjectProperty* GetEmpresa() const;
    TBasicProperty* GetFechaHora() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
