#pragma once
// The progress entries of a system request, kept in order inside it.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSolicitudDeSistemaNovedad : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TSolicitudDeSistemaNovedad, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

}  // namespace tarvelo
