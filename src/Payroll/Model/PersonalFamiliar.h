#pragma once
// TPersonal_Familiar: a member of an employee's family group, an item of the
// employee's list GRUPO_FAMILIAR. Its flags feed the family allowances and the returns.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TPersonal_Familiar : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TPersonal_Familiar, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    // Any change of the percentage, clearing it too, ticks the frame's "Adherente"
    // box; unticking it afterwards is allowed and the percentage stays.
    void AdicionalObraSocialChange();

    TLinkedObjectProperty* GetPersonal() const;
    TBasicProperty* GetNombre() const;
    TStringCodeProperty* GetParentezco() const;
    TDateProperty* GetComienzoVinculo() const;
    TDateProperty* GetFinVinculo() const;
    TStringCodeProperty* GetDocumentoTipo() const;
    TBasicProperty* GetDocumentoNumero() const;
    TBasicProperty* GetEscolarizado() const;
    TBasicProperty* GetDiscapacitado() const;
    TBasicProperty* GetACargo() const;
    TBasicProperty* GetAdherente() const;
    TBasicProperty* GetImprimeLibroLey() const;
    TStringCodeProperty* GetEstado() const;
    TDoubleProperty* GetAdicionalObraSocial() const;
};

}  // namespace tarvelo
