#pragma once
// TFeriado: a holiday. Two holidays that are not deleted never share a date.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TFeriado : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TFeriado, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetNombre() const;
    TDateProperty* GetFecha() const;
    TBasicProperty* GetEstado() const;
};

}  // namespace tarvelo
