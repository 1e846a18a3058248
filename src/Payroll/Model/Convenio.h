#pragma once
// TConvenio: a collective labour agreement (registered with its table; nothing refers to it yet).
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TConvenio : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TConvenio, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
