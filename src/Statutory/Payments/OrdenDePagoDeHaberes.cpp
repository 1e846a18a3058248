/*
 * Defines the salary payment order and its lines as stored objects and keeps the order's grid in
 * step with them. Choosing a payroll run fills the rows of filas_ from its slips; opening a saved
 * order fills them from its stored lines. During editing the rows lead: cell changes go to filas_,
 * UpdateTotals derives the total and line count, and BeforeSave rebuilds the detail list from the
 * rows. filasEditadas_ marks rows that still have to be saved, until AfterCommit clears it.
 */
#include "Statutory/Payments/OrdenDePagoDeHaberes.h"

#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/RowReading.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/PersonalCuentaBancaria.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

const QString kLiquidacionSinRecibosParaPagar = QStringLiteral("La liquidación no tiene recibos para pagar.");
const QString kOrdenDePagoSinLineas = QStringLiteral("La orden de pago no tiene líneas para pagar.");

namespace {

using F = TFilasPagoHaberes;

// What a row shows of the employee, the account and its bank; the join keeps only
// active principal accounts with their bank, branch and type, of active employees.
const QString kCuentaJoins = QStringLiteral(
    " JOIN BANCOS B ON (B.UUID = C.BANCO) JOIN BANCO_SUCURSAL S ON (S.UUID = C.SUCURSAL)"
    " JOIN BANCO_TIPO_CUENTA T ON (T.UUID = C.TIPO_CUENTA)");

// Counts toward the totals; below it an amount is no payment.
constexpr double kMinimo = 0.00001;

}  // namespace

QString TextoDeImporte(double amount) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    return manager ? manager->FormatMoney(amount) : FormatMoneyText(QString(), amount);
}

// Half a cent goes up: 10.005 scales to 1001 and is written from 10.01. The grid keeps the
// resulting text, so totals and saved lines start from the rounded amount.
QString TextoDeImporte(TMoney amount) {
    // whole cents are the one kind of double the money format writes as they are
    return TextoDeImporte(static_cast<double>(amount.Scaled(2, TRounding::HalfUp)) / 100.0);
}

// ======================================================================= order

TOrdenDePagoDeHaberes::~TOrdenDePagoDeHaberes() { delete Frame(); }

// The Get methods find properties by index, so adding, moving or removing one here means checking
// the index constants. The handlers set further down also need their properties declared first.
void TOrdenDePagoDeHaberes::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Orden de Pago de Haberes");
    TableName = QStringLiteral("ORDEN_PAGO_HABERES");
    DisplayFields = QStringLiteral("NUMERO;LIQUIDACION;FECHA_ACREDITACION");
    ClassVersion = 22;

    const TDateTime today = TClock::Today();
    TAutoIncrementalProperty* numero = AddAutoIncrementalProperty(QStringLiteral("NUMERO"), true, 0);
    numero->SetRequired(true);
    numero->SetReadOnly(true);
    AddLinkedObjectProperty(QStringLiteral("LIQUIDACION"), TLiquidacion::StaticClass())->SetRequired(true);
    AddIntegerProperty(QStringLiteral("LINEAS"))->SetReadOnly(true);
    AddDateProperty(QStringLiteral("FECHA_ACREDITACION"), false, today)->SetRequired(true);
    AddDoubleProperty(QStringLiteral("IMPORTE_TOTAL"), 5)->SetReadOnly(true);
    AddEmbededListProperty(QStringLiteral("DETALLE"), QStringLiteral("ORDEN_PAGO"),
                           TOrdenDePagoDeHaberesDetalle::StaticClass());
    // The lengths 10 and 15 equal the widths these two texts have in the bank file, so a full text
    // fits there without being cut.
    AddStringProperty(QStringLiteral("PRESTACION"), 10);
    AddStringProperty(QStringLiteral("REFERENCIA"), 15);
    AddEstadoProperty(*this);

    GetLiquidacion()->SetOnChange([this](TSystemProperty*) { LiquidacionChanged(); });
    // the rows are the lines being edited: a changed amount or remark is a change to save
    GetDetalle()->SetOnIsModified([this](const TSystemProperty*) { return filasEditadas_; });

    // The action is found by its class name, which spares this unit an include of the export,
    // which itself includes the order. Renaming that class means changing the text here.
    AddContextualAction(ActionClassByName(QStringLiteral("TCaExportacionDePagoDeHaberes")), QString(), 0);
    AddSumary(QStringLiteral("IMPORTE_TOTAL"), skSum);

    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    TSystemObjectFilterParam* fechas =
        general->AddRangeParam(*GetFechaAcreditacion(), QStringLiteral("&Desde:"), false, QStringLiteral("&Hasta:"));
    static_cast<TBasicProperty*>(fechas->GetProperty(0))->SetAsDate(today - 30);
    static_cast<TBasicProperty*>(fechas->GetProperty(1))->SetAsDate(today);
    Filters().Select(0);
}

// Tied to ClassVersion: a database at version 21 gets the permission task, one already at 22 does
// not.
void TOrdenDePagoDeHaberes::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    if (storedVersion < 22)
        RegistrarTareaDePermiso(9001, QStringLiteral("PAGOS_HABERES"), 9001,
                                QStringLiteral("Orden de Pago de Haberes"));
}

// Replaces the rows with those of the run just chosen. The old detail lines are cleared too, since
// BeforeSave makes them again from the rows.
void TOrdenDePagoDeHaberes::LiquidacionChanged() {
    if (!InEditWindow(*this)) return;
    const QString run = GetLiquidacion()->GetLinkedUuid().trimmed();
    if (run.isEmpty()) return;
    // From here the run is fixed for this order, so a second choice cannot throw away amounts
    // typed into its rows.
    GetLiquidacion()->SetReadOnly(true);
    GetDetalle()->Clear();

    // Another run's rows never stay under this one: no payable slip, or a failed read,
    // leaves the grid empty.
    filas_.Clear();
    {
        TReadScope scope(nullptr);
        if (scope) {
            TSystemData& d = *scope;
            const int n = d.DataSetCount();
            // The inner joins leave out employees without an active account, or whose account
            // lacks a bank, branch or type. The UUIDs in the ordering settle equal LEGAJO values,
            // so the rows keep the same order when the saved order is loaded again.
            const QString sql =
                QStringLiteral(
                    "SELECT P.NOMBRE, B.DESCRIPCION, S.DESCRIPCION, T.DESCRIPCION, C.UUID, P.LEGAJO, P.UUID, "
                    "R.A_PERCIBIR FROM LIQ_RECIBOS R JOIN LIQUIDACIONES L ON (L.UUID = R.LIQUIDACION) "
                    "JOIN EMPLEADOS P ON (P.UUID = R.PERSONAL) "
                    "JOIN EMPLEADOS_CUENTAS_BANCARIAS C ON (C.PERSONAL = P.UUID)") +
                kCuentaJoins + QStringLiteral(" WHERE L.UUID = ") + SqlQuoted(run) +
                QStringLiteral(
                    " AND C.ESTADO = 'A' AND C.ACTIVO = 'T' AND R.ESTADO = 'A' AND P.ESTADO = 'A'"
                    " ORDER BY P.LEGAJO, P.UUID, C.UUID");
            if (d.OpenDts(n, sql)) {
                int row = 0;
                for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof(); ds.Next()) {
                    ++row;
                    filas_.SetRowCount(row + 1);
                    filas_.SetCell(F::cLegajo, row, ds.FieldAsString(5).trimmed());
                    // upper-cased here: the engine leaves accented letters of ISO 8859-1 alone
                    filas_.SetCell(F::cEmpleado, row, ds.FieldAsString(0).trimmed().toUpper());
                    filas_.SetCell(F::cBanco, row, ds.FieldAsString(1).trimmed());
                    filas_.SetCell(F::cSucursal, row, ds.FieldAsString(2).trimmed());
                    filas_.SetCell(F::cTipoCuenta, row, ds.FieldAsString(3).trimmed());
                    filas_.SetCell(F::cImporte, row, TextoDeImporte(ColumnaImporte(d, n, 7)));
                    filas_.SetCell(F::cObservaciones, row, QString());
                    filas_.SetCell(F::cCuenta, row, ds.FieldAsString(4).trimmed());
                    filas_.SetCell(F::cPersonal, row, ds.FieldAsString(6).trimmed());
                }
            }
            d.CloseDataSet(n);
        }
    }
    // Set even when no row was found, because the former detail lines were cleared above.
    filasEditadas_ = true;
    // Earlier resets came as each row was added, before its cells had text. This one lets a view
    // read the finished grid, and the widths are measured after it.
    if (filas_.OnReset) filas_.OnReset();
    SizeColumns();
    UpdateTotals();
}

// Parses the amounts back from the cell text. Rows of 1000.00, 0 and 250.50 give a total of
// 1250.50 and 2 lines; the row of 0 stays in the grid but counts as no payment.
void TOrdenDePagoDeHaberes::UpdateTotals() {
    double total = 0;
    qint64 lineas = 0;
    for (int row = 1; row < filas_.RowCount(); ++row) {
        if (!filas_.IsLineRow(row)) continue;
        const double amount = filas_.Amount(row);
        if (amount > kMinimo) {
            total += amount;
            ++lineas;
        }
    }
    GetImporteTotal()->SetAsFloat(total);
    GetLineas()->SetAsInteger(lineas);
}

void TOrdenDePagoDeHaberes::AfterShowData() {
    TSystemObject::AfterShowData();
    filas_.WriteHeadings();
    // In the other modes no stored lines are read; the rows of a new order come from
    // LiquidacionChanged.
    if (WindowMode == wmView || WindowMode == wmEdit) LoadStoredLines();
    SizeColumns();
}

// Reads the same values as LiquidacionChanged but in another column order, so the field positions
// of the two loops cannot be swapped. The amount comes from the stored line and not from the slip.
void TOrdenDePagoDeHaberes::LoadStoredLines() {
    filas_.Clear();
    filasEditadas_ = false;
    if (IsNew) return;
    TReadScope scope(nullptr);
    if (!scope) return;
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    const QString sql = QStringLiteral(
                            "SELECT P.LEGAJO, P.NOMBRE, B.DESCRIPCION, S.DESCRIPCION, T.DESCRIPCION, D.IMPORTE, "
                            "D.OBSERVACIONES, C.UUID, P.UUID FROM ORDEN_PAGO_HABERES_DETALLE D "
                            "JOIN EMPLEADOS P ON (P.UUID = D.PERSONAL) "
                            "JOIN EMPLEADOS_CUENTAS_BANCARIAS C ON (C.UUID = D.CUENTA_BANCARIA)") +
                        kCuentaJoins + QStringLiteral(" WHERE D.ORDEN_PAGO = ") + SqlQuoted(Uuid.trimmed()) +
                        QStringLiteral(
                            " AND D.ESTADO = 'A' AND C.ESTADO = 'A' AND C.ACTIVO = 'T' AND P.ESTADO = 'A'"
                            " ORDER BY P.LEGAJO, P.UUID, C.UUID");
    if (d.OpenDts(n, sql)) {
        int row = 0;
        for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof(); ds.Next()) {
            ++row;
            filas_.SetRowCount(row + 1);
            filas_.SetCell(F::cLegajo, row, ds.FieldAsString(0).trimmed());
            filas_.SetCell(F::cEmpleado, row, ds.FieldAsString(1).trimmed().toUpper());
            filas_.SetCell(F::cBanco, row, ds.FieldAsString(2).trimmed());
            filas_.SetCell(F::cSucursal, row, ds.FieldAsString(3).trimmed());
            filas_.SetCell(F::cTipoCuenta, row, ds.FieldAsString(4).trimmed());
            filas_.SetCell(F::cImporte, row, TextoDeImporte(ColumnaImporte(d, n, 5)));
            filas_.SetCell(F::cObservaciones, row, ds.FieldAsString(6).trimmed());
            filas_.SetCell(F::cCuenta, row, ds.FieldAsString(7).trimmed());
            filas_.SetCell(F::cPersonal, row, ds.FieldAsString(8).trimmed());
        }
    }
    d.CloseDataSet(n);
    // lines no longer payable are not shown: saving drops them, so the order counts as changed
    filasEditadas_ = false;
    // With 10 active lines stored and 8 rows shown, the flag becomes true. Outside edit mode it
    // stays false and the count is not read.
    if (WindowMode == wmEdit && d.OpenDts(n, QStringLiteral("SELECT COUNT(*) FROM ORDEN_PAGO_HABERES_DETALLE WHERE "
                                                            "ORDEN_PAGO = ") +
                                                 SqlQuoted(Uuid.trimmed()) + QStringLiteral(" AND ESTADO = 'A'")))
        filasEditadas_ = d.FieldAsInteger(n, 0) != filas_.LineRowCount();
    d.CloseDataSet(n);
    if (filas_.OnReset) filas_.OnReset();
}

// The rows work without a view, and then nobody measures texts; calling an empty std::function
// would throw.
void TOrdenDePagoDeHaberes::SizeColumns() {
    if (filas_.OnSizeColumns) filas_.OnSizeColumns();
}

QString TOrdenDePagoDeHaberes::MotivoOrdenVacia() const {
    const QString run = GetLiquidacion()->GetLinkedUuid().trimmed();
    TReadScope scope(nullptr);
    if (!scope) return kOrdenDePagoSinLineas;
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    // Starts as true so that a failed read gives the general reason instead of blaming the run.
    // Slips are counted without looking at accounts: 5 slips with no active account still answer
    // that the order has no lines.
    bool slips = true;
    if (d.OpenDts(n, QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE ESTADO = 'A' AND LIQUIDACION = ") +
                         SqlQuoted(run)))
        slips = d.FieldAsInteger(n, 0) > 0;
    d.CloseDataSet(n);
    return slips ? kOrdenDePagoSinLineas : kLiquidacionSinRecibosParaPagar;
}

// Rebuilds the detail list from the rows at each save, so a row set to 0 or no longer shown loses
// its line. This waits for the base class, whose cancel leaves the list as it was here.
void TOrdenDePagoDeHaberes::BeforeSave(bool& cancel) {
    TSystemObject::BeforeSave(cancel);
    if (cancel) return;
    TEmbededListProperty* detalle = GetDetalle();
    detalle->Clear();
    int lineas = 0;
    for (int row = 1; row < filas_.RowCount(); ++row) {
        if (!filas_.IsLineRow(row)) continue;
        const double amount = filas_.Amount(row);
        // Typing 0, or text that cannot be read as an amount, leaves the employee out of the saved
        // order.
        if (amount < kMinimo) continue;
        auto* line = static_cast<TOrdenDePagoDeHaberesDetalle*>(detalle->AddNew());
        if (!line) continue;
        ++lineas;
        line->GetCuentaBancaria()->SetLinkedUuid(filas_.Cell(F::cCuenta, row).trimmed());
        line->GetPersonal()->SetLinkedUuid(filas_.Cell(F::cPersonal, row).trimmed());
        line->GetObservaciones()->SetAsString(filas_.Cell(F::cObservaciones, row));
        line->GetImporte()->SetAsFloat(amount);
    }
    // an order of nobody is no payment: not saved, as an empty bank file is not written
    if (lineas == 0) {
        ErrorMessage(MotivoOrdenVacia());
        cancel = true;
    }
}

// The flag is cleared after the commit and not in BeforeSave, so a save that fails leaves the rows
// marked as changed.
void TOrdenDePagoDeHaberes::AfterCommit() {
    TSystemObject::AfterCommit();
    filasEditadas_ = false;
}

// The heading row and an empty row hold no account and stay closed. The other visible columns
// describe the employee and the bank and are not saved with the line.
bool TOrdenDePagoDeHaberes::CellEditable(int column, int row) const {
    return InEditWindow(*this) && filas_.IsLineRow(row) && (column == F::cImporte || column == F::cObservaciones);
}

bool TOrdenDePagoDeHaberes::CellRightAligned(int column, int row) const {
    return filas_.IsLineRow(row) && (column == F::cImporte || column == F::cObservaciones);
}

// Keeps the text as typed and recomputes the totals at once; putting it into money format waits
// for CellLeft, so the text does not change under the operator's typing.
void TOrdenDePagoDeHaberes::CellTextChanged(int column, int row, const QString& text) {
    if (!CellEditable(column, row)) return;
    if (filas_.Cell(column, row) == text) return;
    filas_.SetCell(column, row, text);
    filasEditadas_ = true;
    if (column == F::cImporte) UpdateTotals();
}

// Rewrites the amount in money format; text that cannot be read becomes a formatted 0. When the
// text already has that form nothing is written, so passing through a cell is no change to save.
void TOrdenDePagoDeHaberes::CellLeft(int column, int row) {
    if (column != F::cImporte || !filas_.IsLineRow(row)) return;
    const QString text = TextoDeImporte(filas_.Amount(row));
    if (filas_.Cell(column, row) == text) return;
    filas_.SetCell(column, row, text);
    filasEditadas_ = true;
}

// The type given to DeclaredProperty must fit what the matching Add call created in
// DeclareProperties, here AddAutoIncrementalProperty.
TAutoIncrementalProperty* TOrdenDePagoDeHaberes::GetNumero() const {
    return DeclaredProperty<TAutoIncrementalProperty>(*this, iNumero);
}
TLinkedObjectProperty* TOrdenDePagoDeHaberes::GetLiquidacion() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iLiquidacion);
}
TIntegerProperty* TOrdenDePagoDeHaberes::GetLineas() const {
    return DeclaredProperty<TIntegerProperty>(*this, iLineas);
}
TDateProperty* TOrdenDePagoDeHaberes::GetFechaAcreditacion() const {
    return DeclaredProperty<TDateProperty>(*this, iFechaAcreditacion);
}
TDoubleProperty* TOrdenDePagoDeHaberes::GetImporteTotal() const {
    return DeclaredProperty<TDoubleProperty>(*this, iImporteTotal);
}
TEmbededListProperty* TOrdenDePagoDeHaberes::GetDetalle() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iDetalle);
}
TBasicProperty* TOrdenDePagoDeHaberes::GetPrestacion() const { return DeclaredProperty(*this, iPrestacion); }
TBasicProperty* TOrdenDePagoDeHaberes::GetReferencia() const { return DeclaredProperty(*this, iReferencia); }
TStringCodeProperty* TOrdenDePagoDeHaberes::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iEstado);
}

// ======================================================================= line

void TOrdenDePagoDeHaberesDetalle::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Orden de Pago de Haberes Detalle");
    // The SQL texts of this unit and of the export name this table and its columns directly, so a
    // rename must reach them too.
    TableName = QStringLiteral("ORDEN_PAGO_HABERES_DETALLE");
    DisplayFields = QStringLiteral("IMPORTE");
    ClassVersion = 26;
    // The order's DETALLE list names this link to find its lines, so the two texts must agree.
    AddLinkedObjectProperty(QStringLiteral("ORDEN_PAGO"), TOrdenDePagoDeHaberes::StaticClass())->Visible = false;
    AddLinkedObjectProperty(QStringLiteral("CUENTA_BANCARIA"), TPersonalCuentaBancaria::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass());
    AddDoubleProperty(QStringLiteral("IMPORTE"), 5, 0);
    AddEstadoProperty(*this);
    AddStringProperty(QStringLiteral("OBSERVACIONES"), 60);
}

TLinkedObjectProperty* TOrdenDePagoDeHaberesDetalle::GetOrdenPago() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iOrdenPago);
}
TLinkedObjectProperty* TOrdenDePagoDeHaberesDetalle::GetCuentaBancaria() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iCuentaBancaria);
}
// Reloading the grid joins the employee through this link, while the bank file reaches it through
// the account. BeforeSave sets both from the same row, which keeps them in agreement.
TLinkedObjectProperty* TOrdenDePagoDeHaberesDetalle::GetPersonal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iPersonal);
}
TDoubleProperty* TOrdenDePagoDeHaberesDetalle::GetImporte() const {
    return DeclaredProperty<TDoubleProperty>(*this, iImporte);
}
TStringCodeProperty* TOrdenDePagoDeHaberesDetalle::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iEstado);
}
TBasicProperty* TOrdenDePagoDeHaberesDetalle::GetObservaciones() const {
    return DeclaredProperty(*this, iObservaciones);
}

}  // namespace tarvelo
