#pragma once
// TReciboSueldoDeduccion: one of the employee's income-tax deductions as applied to a slip.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TReciboSueldoDeduccion : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReciboSueldoDeduccion, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void DeclareFilters() override;

    TLinkedObjectProperty* GetRecibo() const;
    TLinkedObjectProperty* GetDeduccion() const;
    TDoubleProperty* GetCantidad() const;
    TDoubleProperty* GetImporte() const;
};

}  // namespace tarvelo
