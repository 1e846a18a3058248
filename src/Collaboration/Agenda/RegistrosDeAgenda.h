#pragma once
// Agenda registers: named distribution lists of recipient lines and e-mail addresses.
// No part of the program creates them; existing ones are viewed and edited.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TRegistrosDeAgenda : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TRegistrosDeAgenda, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;
};

}  // namespace tarvelo
