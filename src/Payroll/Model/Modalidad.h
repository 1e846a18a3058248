#pragma once
// TModalidad: the hiring modality code of the tax agency.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TModalidad : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TModalidad, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TBasicProperty* GetAporte() const;
    TBasicProperty* GetContribucion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
