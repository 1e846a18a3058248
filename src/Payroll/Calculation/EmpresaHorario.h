#pragma once
// TEmpresaHorario: the working hours of a company on one weekday. Weekday letters 'D',
// 'L', 'M', 'm', 'J', 'V', 'S' (Sunday to Saturday): Tuesday 'M', Wednesday 'm'.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TEmpresaHorario : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TEmpresaHorario, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TLinkedObjectProperty* GetEmpresa() const;
    TStringCodeProperty* GetDia() const;
    TBasicProperty* GetInicio() const;
    TBasicProperty* GetFin() const;
    TBasicProperty* GetEstado() const;
};

}  // namespace tarvelo
