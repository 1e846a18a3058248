#pragma once
// TOrdenDePagoDeHaberes: the net pay of one payroll run to transfer to each employee's
// principal bank account, with the crediting date of the bank file. Its lines
// (TOrdenDePagoDeHaberesDetalle) are edited only through the rows of its grid, filled
// from the run's pay slips when the run is chosen and turned into lines at the save.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"
#include "Platform/Base/Money.h"
#include "Statutory/Payments/FilasPagoHaberes.h"

namespace tarvelo {

extern const QString kLiquidacionSinRecibosParaPagar;  // "La liquidación no tiene recibos para pagar."
extern const QString kOrdenDePagoSinLineas;            // "La orden de pago no tiene líneas para pagar."

class TOrdenDePagoDeHaberes : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TOrdenDePagoDeHaberes, TSystemObject)
public:
    enum : int {
        iNumero = 0,
        iLiquidacion,
        iLineas,
        iFechaAcreditacion,
        iImporteTotal,
        iDetalle,
        iPrestacion,
        iReferencia,
        iEstado
    };

    // The frame's grid reads the rows: it goes before them.
    ~TOrdenDePagoDeHaberes() override;

    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;
    void AfterShowData() override;
    // The rows become the lines; an order of no line pays nobody and is not saved (its box
    // says why, MotivoOrdenVacia).
    void BeforeSave(bool& cancel) override;
    void AfterCommit() override;

    // The run chosen: its payable slips become the rows (only in a new or edit window).
    void LiquidacionChanged();
    // IMPORTE_TOTAL and LINEAS from the rows: every amount above 0.00001 counts.
    void UpdateTotals();
    // Why an order without lines pays nobody: its run has no active slip
    // (kLiquidacionSinRecibosParaPagar), or none of them is payable (kOrdenDePagoSinLineas).
    QString MotivoOrdenVacia() const;

    // ---- the grid's rules
    TFilasPagoHaberes& Filas() { return filas_; }
    const TFilasPagoHaberes& Filas() const { return filas_; }
    // Only the amount and remark of a line row, only in a new or edit window.
    bool CellEditable(int column, int row) const;
    // Amount and remark cells of line rows are right-aligned, all else left.
    bool CellRightAligned(int column, int row) const;
    // The operator changed a cell's text (each keystroke); amounts update the totals.
    void CellTextChanged(int column, int row, const QString& text);
    // The operator left a cell: an amount is rewritten in the money format.
    void CellLeft(int column, int row);

    TAutoIncrementalProperty* GetNumero() const;
    TLinkedObjectProperty* GetLiquidacion() const;
    TIntegerProperty* GetLineas() const;
    TDateProperty* GetFechaAcreditacion() const;
    TDoubleProperty* GetImporteTotal() const;
    TEmbededListProperty* GetDetalle() const;
    TBasicProperty* GetPrestacion() const;
    TBasicProperty* GetReferencia() const;
    TStringCodeProperty* GetEstado() const;

private:
    // Refills the rows from the stored lines still payable (view and edit windows).
    void LoadStoredLines();
    void SizeColumns();
    TFilasPagoHaberes filas_;
    bool filasEditadas_ = false;
};

class TOrdenDePagoDeHaberesDetalle : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TOrdenDePagoDeHaberesDetalle, TSystemObject)
public:
    enum : int { iOrdenPago = 0, iCuentaBancaria, iPersonal, iImporte, iEstado, iObservaciones };

    void DeclareProperties(TSystemObject* owner) override;

    TLinkedObjectProperty* GetOrdenPago() const;
    TLinkedObjectProperty* GetCuentaBancaria() const;
    TLinkedObjectProperty* GetPersonal() const;
    TDoubleProperty* GetImporte() const;
    TStringCodeProperty* GetEstado() const;
    TBasicProperty* GetObservaciones() const;
};

// An amount in the data manager's money format ("$ 1.234,50" by default).
QString TextoDeImporte(double amount);
// A stored amount rounded to cents with halves away from zero, as the bank file pays it,
// in the money format: 2,675 is "$ 2,68" (its double would show "$ 2,67").
QString TextoDeImporte(TMoney amount);

}  // namespace tarvelo
