/*
 * Declares a record with a code, a description and a state; DeclareProperties must have run before
 * the getters can hand these properties out.
 */
#pragma once
// TCalificacion: the employer's own job classification.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TCalificacion : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TCalificacion, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
