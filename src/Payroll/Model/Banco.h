#pragma once
// TBanco: a bank of the national banking system, with its branches. The program
// seeds the 72 banks it knows, keyed "BANK_" followed by the bank's number.
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TBanco : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TBanco, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    TIntegerProperty* GetNumero() const;
    TBasicProperty* GetDescripcion() const;
    TEmbededListProperty* GetSucursales() const;
    TStringCodeProperty* GetEstado() const;

    // The key of the seeded bank `numero`: "BANK_" and the number without leading zeros.
    static QString SeededKey(int numero);
};

}  // namespace tarvelo
