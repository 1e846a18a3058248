#pragma once
// TSituacion: the employment situation code of the tax agency.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSituacion : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TSituacion, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TBasicProperty* GetAporte() const;
    TBasicProperty* GetContribucion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
