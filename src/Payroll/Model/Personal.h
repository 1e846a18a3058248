#pragma once
// TPersonal: the employee. File number, identity, personal data, photo, dates of hire
// and leaving, salary, the agency's codes, and five lists: family members, bank
// accounts with one principal account, assigned concepts, employee variables and the
// income-tax deductions that apply.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

// The permission task that guards the print of an employee's ID card.
inline constexpr int kTareaCarnet = 101;

class TPersonal : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TPersonal, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;
    void BeforeShowData() override;
    // A CUIL whose check digit is wrong is saved only when the operator says so.
    void BeforeSave(bool& cancel) override;
    // The page rule also when the frame is made after the data was first shown.
    void AfterFrameCreated() override;

    // ---- the principal-account rule (CuentaPrincipal.h)
    int GetCuentaPrincipalCount();
    void FillCuentaPrincipalItems(TUuidItems& items);
    void CuentaPrincipalChange();
    void CuentaBancariaChange();
    // The page "Ganancias" shows while APLICA_GANANCIAS is true (with a frame only).
    void AplicaGananciasChange();

    // ---- typed accessors
    TBasicProperty* GetLegajo() const;
    TBasicProperty* GetActivo() const;
    TBasicProperty* GetNombre() const;
    TDateProperty* GetFechaNacimiento() const;
    TStringCodeProperty* GetSexo() const;
    TStringCodeProperty* GetEstadoCivil() const;
    TStringCodeProperty* GetDocumentoTipo() const;
    TBasicProperty* GetDocumentoNumero() const;
    TBasicProperty* GetCUIL() const;
    TStringCodeProperty* GetNacionalidad() const;
    TBasicProperty* GetDomicilio() const;
    TBinaryProperty* GetFoto() const;
    TDateProperty* GetFechaIngreso() const;
    TDateProperty* GetFechaBaja() const;
    TLinkedObjectProperty* GetCalificacion() const;
    TLinkedObjectProperty* GetTarea() const;
    TLinkedObjectProperty* GetObraSocial() const;
    TLinkedObjectProperty* GetSector() const;
    TEmbededListProperty* GetGrupoFamiliar() const;
    TDoubleProperty* GetSueldoBasico() const;
    TLinkedObjectProperty* GetSindicato() const;
    TEmbededListProperty* GetConceptos() const;
    TLinkedObjectProperty* GetEmpresa() const;
    TEmbededListProperty* GetCuentaBancaria() const;
    TLinkedObjectProperty* GetCuentaPrincipal() const;
    TBasicProperty* GetEmail() const;
    TLinkedObjectProperty* GetActividad() const;
    TLinkedObjectProperty* GetModalidad() const;
    TLinkedObjectProperty* GetCondicion() const;
    TLinkedObjectProperty* GetSiniestrado() const;
    TBasicProperty* GetConvencionado() const;
    TBasicProperty* GetSeguroVida() const;
    TDoubleProperty* GetMNI() const;
    TLinkedObjectProperty* GetSituacion() const;
    TStringCodeProperty* GetEstado() const;
    TDoubleProperty* GetBcdAporteOsFsr() const;
    TDoubleProperty* GetBcdContribucionesOsFsr() const;
    TDoubleProperty* GetBcdRiesgosTrabajo() const;
    TDoubleProperty* GetBcdContribsSegSocial() const;
    TDoubleProperty* GetBcdAporteSegSocial() const;
    TBasicProperty* GetCorrespondeReduccion() const;
    TBasicProperty* GetTrabajadorCCT() const;
    TStringCodeProperty* GetTipoHorario() const;
    TBasicProperty* GetAplicaGanancias() const;
    TLinkedListProperty* GetDeducciones() const;
    TEmbededListProperty* GetConceptosVariables() const;
};

// The document types of employees and family members alike.
TStringCodeProperty* AddDocumentoTipoProperty(TSystemObject& object);

}  // namespace tarvelo
