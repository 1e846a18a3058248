#pragma once
// Agenda types; three are seeded under fixed keys.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TAgendaTipos : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TAgendaTipos, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;
    void SetDescripcion(const QString& text);
};

}  // namespace tarvelo
