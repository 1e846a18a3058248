#pragma once
// The counters of the auto-numbered properties (table NUMERACION). The start-up check
// treats this class before every other, since saving any numbered object needs it.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TNumeracionSistema : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TNumeracionSistema, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

}  // namespace tarvelo
