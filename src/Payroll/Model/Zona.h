#pragma once
// TZona: the zone code of the tax agency, within a province.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TZona : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TZona, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TLinkedObjectProperty* GetProvincia() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
