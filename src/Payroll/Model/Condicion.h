#pragma once
// TCondicion: the employee condition code of the tax agency; the program seeds the codes.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TCondicion : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TCondicion, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TBasicProperty* GetAporte() const;
    TBasicProperty* GetContribucion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
