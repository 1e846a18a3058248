#pragma once
// TTarea: the employer's own list of tasks an employee performs.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TTarea : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TTarea, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
