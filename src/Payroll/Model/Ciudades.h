#pragma once
// TCiudades: a city of a province.
#include <QString>

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TCiudades : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TCiudades, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    // The city's NOMBRE as text (what printed documents show of the company's city).
    QString GetNombreAsString() const;
};

}  // namespace tarvelo
