#pragma once
// TSindicato: a trade union an employee belongs to.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSindicato : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TSindicato, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TStringCodeProperty* GetEstado() const;
    TBasicProperty* GetNombre() const;
};

}  // namespace tarvelo
