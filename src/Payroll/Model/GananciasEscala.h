#pragma once
// TGananciasEscala: one bracket of an income-tax scale, in annual amounts; the lower
// bound is inside the bracket, the upper bound outside.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TGananciasEscala : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TGananciasEscala, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TLinkedObjectProperty* GetGanancias() const;
    TDoubleProperty* GetDeMasDe() const;
    TDoubleProperty* GetHasta() const;
    TDoubleProperty* GetFijo() const;
    TDoubleProperty* GetPorcentaje() const;
    TDoubleProperty* GetSobreExcedente() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
