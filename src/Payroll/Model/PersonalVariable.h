#pragma once
// TPersonalVariable: an employee's own value of a global variable, an item of the
// employee's list CONCEPTOS_VARIABLES; it wins over the variable's global value.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TPersonalVariable : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TPersonalVariable, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    TLinkedObjectProperty* GetPersonal() const;
    TLinkedObjectProperty* GetConceptoVariable() const;
    TDoubleProperty* GetValor() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
