#pragma once
// TVariable: a named global number that concept scripts read by its name.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TVariable : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TVariable, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetNombre() const;
    TDoubleProperty* GetValor() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
