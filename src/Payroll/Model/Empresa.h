#pragma once
// TEmpresa: the employer company for whom payroll is run, with its bank accounts, one
// of them principal (CuentaPrincipal.h).
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TEmpresa : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TEmpresa, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    // A CUIT whose check digit is wrong is saved only when the operator says so.
    void BeforeSave(bool& cancel) override;

    // ---- the principal-account rule
    int GetCuentaPrincipalCount();
    void FillCuentaPrincipalItems(TUuidItems& items);
    void CuentaPrincipalChange();
    void CuentaBancariaChange();

    TBasicProperty* GetID() const;
    TBasicProperty* GetNombre() const;
    TBasicProperty* GetDireccion() const;
    TLinkedObjectProperty* GetCiudad() const;
    TBasicProperty* GetPostal() const;
    TBasicProperty* GetCUIT() const;
    TBinaryProperty* GetLogo() const;
    TLinkedObjectProperty* GetTipoEmpleador() const;
    TLinkedObjectProperty* GetActividad() const;
    TLinkedObjectProperty* GetZona() const;
    TBasicProperty* GetNumeroInscripcion() const;
    TBasicProperty* GetInformacionDiscrecional() const;
    TStringCodeProperty* GetEstado() const;
    TEmbededListProperty* GetCuentaBancaria() const;
    TLinkedObjectProperty* GetCuentaPrincipal() const;
};

// The key of the only active company: empty when there is none, there are several, or
// the data layer could not answer (it has shown why). New runs preset their company
// with it.
QString EmpresaActivaUnica();

}  // namespace tarvelo
