#pragma once
// TPaises: a country, the top of the geographic reference.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TPaises : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TPaises, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

}  // namespace tarvelo
