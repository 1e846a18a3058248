#pragma once
// TSiniestrado: the work-accident code of the tax agency.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSiniestrado : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TSiniestrado, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TBasicProperty* GetAporte() const;
    TBasicProperty* GetContribucion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
