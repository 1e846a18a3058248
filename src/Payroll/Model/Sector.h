#pragma once
// TSector: a sector of the employer, with its cost-centre code.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSector : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TSector, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetNombre() const;
    TBasicProperty* GetCodigoCentroCostos() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
