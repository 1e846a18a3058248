#pragma once
// One e-mail address of an agenda register.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TRegistroDestEmail : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TRegistroDestEmail, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

}  // namespace tarvelo
