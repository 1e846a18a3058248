#pragma once
// TPersonalConcepto: a pay concept assigned to an employee, an item of the employee's
// list CONCEPTOS; the calculation computes only the concepts an employee holds.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TPersonalConcepto : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TPersonalConcepto, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    TLinkedObjectProperty* GetPersonal() const;
    TLinkedObjectProperty* GetConcepto() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
