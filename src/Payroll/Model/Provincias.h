#pragma once
// TProvincias: a province of a country.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TProvincias : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TProvincias, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

}  // namespace tarvelo
