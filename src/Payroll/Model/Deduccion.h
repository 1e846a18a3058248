#pragma once
// TDeduccion: a deduction the income-tax withholding allows against an employee's
// taxable pay: general (one amount for everybody) or particular, monthly or annual,
// with an optional cap.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TDeduccion : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TDeduccion, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void BeforeShowData() override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
    TBasicProperty* GetAplicaTope() const;
    TDoubleProperty* GetPorcentajeTope() const;
    TDoubleProperty* GetImporteTope() const;
    TStringCodeProperty* GetTipo() const;
    TDoubleProperty* GetImporte() const;
    TStringCodeProperty* GetTipoImporte() const;

    // The frame's rules: the cap fields show while a cap applies, the amount only for
    // a general deduction. Hidden fields keep their values and are saved.
    bool CapFieldsVisible() const;
    bool AmountVisible() const;

private:
    // Applied only while the frame exists.
    void AplicaTopeChange();
    void TipoChange();
};

}  // namespace tarvelo
