#pragma once
// TGanancias: the income-tax scale of one fiscal year, with its brackets in annual
// amounts.
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TGanancias : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TGanancias, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    TIntegerProperty* GetPeriodoAno() const;
    TBasicProperty* GetDescripcion() const;
    TEmbededListProperty* GetEscala() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
