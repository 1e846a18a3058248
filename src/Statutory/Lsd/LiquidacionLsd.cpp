/*
 * Describes how an LSD run is stored and offered to the operator: its table, properties, context
 * actions and filter. A run that is new when its data is first shown also gets a payroll run
 * proposed from the database. The getters find their properties by position, so the enum and the
 * order of the Add calls in DeclareProperties have to change together.
 */
#include "Statutory/Lsd/LiquidacionLsd.h"

#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Model/ModelSupport.h"
#include "Statutory/Lsd/ReciboSueldoLsd.h"

namespace tarvelo {

const TSystemObjectClass& ClaseLiquidacionLSD() { return TLiquidacionLSD::StaticClass(); }

namespace {
// Positions in the order DeclareProperties adds them, from 0: FORMA_PAGO is added fourth, so
// iFormaPago is 3. A property inserted in the middle shifts those after it.
enum : int { iRecibos = 0, iLiquidacion, iNumero, iFormaPago, iEstado };
}  // namespace

void TLiquidacionLSD::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Liquidación LSD");
    TableName = QStringLiteral("LIQUIDACIONES_LSD");
    DisplayFields = QStringLiteral("NUMERO_LSD;LIQUIDACION");
    ClassVersion = 8;

    AddEmbededListProperty(QStringLiteral("RECIBOS_LSD"), QStringLiteral("LIQUIDACION_LSD"),
                           TReciboSueldoLSD::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("LIQUIDACION"), TLiquidacion::StaticClass())->SetRequired(true);
    AddAutoIncrementalProperty(QStringLiteral("NUMERO_LSD"), true, 0)->SetReadOnly(true);
    // Codes and texts pair up by position, so the default "3" is "Acreditación en cuenta".
    AddStringCodeProperty(
        QStringLiteral("FORMA_PAGO"), QStringLiteral("123"),
        {QStringLiteral("Efectivo"), QStringLiteral("Cheque"), QStringLiteral("Acreditación en cuenta")},
        TValue(QStringLiteral("3")));
    AddEstadoProperty(*this);

    // Looking the actions up by name spares this file their headers. The names must be those used
    // in RegisterLsdClasses, which has to run first.
    for (const char* name : {"TCaRecibosLSDGenerar", "TCaRecibosLSDRecalcular", "TCaExportacionLSD"})
        AddContextualAction(ActionClassByName(QString::fromLatin1(name)), QString(), 0);

    // The filter takes its properties through the getters, so it can be built only after they have
    // been added.
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddEqualParam(*GetLiquidacion(), QStringLiteral("&Liquidacion:"), false);
    general->AddEqualParam(*GetFormaPago(), QStringLiteral("&Forma de pago:"), false);
    Filters().Select(0);
}

void TLiquidacionLSD::BeforeShowData() {
    TSystemObject::BeforeShowData();
    // a stored run keeps its payroll run: another one would change what it declares
    if (IsNew) PresetLiquidacion();
}

// Proposes a payroll run and leaves the link untouched when a read fails or no run has ESTADO 'A'.
// The operator can still choose another.
void TLiquidacionLSD::PresetLiquidacion() {
    TReadScope scope(nullptr);
    if (!scope) return;
    TSystemData& data = *scope;
    // The current count serves as the index of the next data set; closing the first one lets the
    // second query use the same index.
    const int n = data.DataSetCount();
    if (!data.OpenDts(n, QStringLiteral("SELECT COUNT(UUID) FROM LIQUIDACIONES WHERE ESTADO='A'"))) return;
    const qint64 count = data.FieldAsInteger(n, 0);
    data.CloseDataSet(n);
    if (count <= 0) return;
    if (!data.OpenDts(n, QStringLiteral("SELECT FIRST 1 UUID FROM LIQUIDACIONES WHERE ESTADO='A' "
                                        "ORDER BY ULTIMO_CAMBIO_FECHA DESC")))
        return;
    // Both values are taken before the data set is closed, since they come from its current row.
    const bool found = !data.GetDataSet(n).Eof();
    const QString liquidacion = data.FieldAsString(n, 0).trimmed();
    data.CloseDataSet(n);
    if (found) GetLiquidacion()->SetLinkedUuid(liquidacion);
}

TEmbededListProperty* TLiquidacionLSD::GetRecibosLSD() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iRecibos);
}
TLinkedObjectProperty* TLiquidacionLSD::GetLiquidacion() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iLiquidacion);
}
TAutoIncrementalProperty* TLiquidacionLSD::GetNumeroLSD() const {
    return DeclaredProperty<TAutoIncrementalProperty>(*this, iNumero);
}
TStringCodeProperty* TLiquidacionLSD::GetFormaPago() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iFormaPago);
}
TStringCodeProperty* TLiquidacionLSD::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iEstado);
}

}  // namespace tarvelo
