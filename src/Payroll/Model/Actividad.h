#pragma once
// TActividad: the activity code of the tax agency; the program seeds the codes and registers its permission task.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TActividad : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TActividad, TSystemObject)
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
