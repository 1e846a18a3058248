#pragma once
// TLiquidacion: one payroll run of one company for one period, with its pay slips.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TLiquidacion : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TLiquidacion, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void BeforeShowData() override;

    // The SAC controls show only on an SAC run.
    bool SacControlsVisible() const;

    TDateProperty* GetFechaLiquidacion() const;
    TStringCodeProperty* GetTipo() const;
    TEmbededListProperty* GetRecibos() const;
    TBasicProperty* GetDescripcion() const;
    TDateProperty* GetFechaPago() const;
    TLinkedObjectProperty* GetBanco() const;
    TLinkedObjectProperty* GetEmpresa() const;
    TDoubleProperty* GetTotalHaberes() const;
    TDoubleProperty* GetTotalDescuentos() const;
    TDoubleProperty* GetTotalAsignaciones() const;
    TDoubleProperty* GetTotalContribuciones() const;
    TDoubleProperty* GetTotalAPercibir() const;
    TIntegerProperty* GetPeriodoMes() const;
    TIntegerProperty* GetPeriodoAno() const;
    TStringCodeProperty* GetSacSemestre() const;
    TIntegerProperty* GetSacAno() const;
    TAutoIncrementalProperty* GetNumero() const;
    TStringCodeProperty* GetTipoEmpleados() const;

private:
    void TipoChange();
    void EmpresaChange();
    // A new run of the only active company takes it and its principal account's bank.
    void PresetCompany();
};

// The bank of the company's principal account: empty without an active principal account.
QString BancoDeCuentaPrincipal(const QString& empresaUuid);

}  // namespace tarvelo
