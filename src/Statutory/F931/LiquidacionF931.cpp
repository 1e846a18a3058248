/*
 * Declares the stored record of an F.931 run: its columns, its embedded slips, the actions offered
 * on it and the filter of its list. DeclareProperties adds the properties in a fixed order and the
 * getters find them again by position, so the two must change together. The filter comes last
 * because it is built on the company and end-date properties declared just before. When a new run
 * is about to be shown, its company is filled in if the lookup gives one.
 */
#include "Statutory/F931/LiquidacionF931.h"

#include "Framework/Data/SystemData.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/ModelSupport.h"
#include "Platform/Base/Clock.h"
#include "Statutory/F931/ReciboSueldoF931.h"

namespace tarvelo {

const TSystemObjectClass& ClaseLiquidacionF931() { return TLiquidacionF931::StaticClass(); }

namespace {
// Positions follow the Add calls in DeclareProperties: RECIBOS_F931 is 0 and the state property is
// 5. A property inserted before the end shifts the later ones, and their getters would then cast
// the wrong property.
enum : int { iRecibos = 0, iEmpresa, iFechaDesde, iFechaHasta, iNumero, iEstado };
}  // namespace

void TLiquidacionF931::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Liquidación F931");
    TableName = QStringLiteral("LIQUIDACIONES_F931");
    DisplayFields = QStringLiteral("NUMERO_F931;FECHA_DESDE;FECHA_HASTA");
    ClassVersion = 9;

    const TDateTime today = TClock::Today();
    AddEmbededListProperty(QStringLiteral("RECIBOS_F931"), QStringLiteral("LIQUIDACION_F931"),
                           TReciboSueldoF931::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TEmpresa::StaticClass())->SetRequired(true);
    AddDateProperty(QStringLiteral("FECHA_DESDE"), false, today - 30);
    AddDateProperty(QStringLiteral("FECHA_HASTA"), false, today);
    AddAutoIncrementalProperty(QStringLiteral("NUMERO_F931"), true, 0)->SetReadOnly(true);
    AddEstadoProperty(*this);

    for (const char* name : {"TCaRecibosF931Generar", "TCaRecibosF931Recalcular", "TCaExportacionF931"})
        AddContextualAction(ActionClassByName(QString::fromLatin1(name)), QString(), 0);

    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddEqualParam(*GetEmpresa(), QStringLiteral("&Empresa:"), false);
    // The range tests FECHA_HASTA alone, so a run is listed by its end date whatever its start.
    // Property 0 is the lower bound and 1 the upper: on 31 March they start as 1 March and 31
    // March.
    TSystemObjectFilterParam* fechas =
        general->AddRangeParam(*GetFechaHasta(), QStringLiteral("&Desde:"), false, QStringLiteral("&Hasta:"));
    static_cast<TBasicProperty*>(fechas->GetProperty(0))->SetAsDate(today - 30);
    static_cast<TBasicProperty*>(fechas->GetProperty(1))->SetAsDate(today);
    Filters().Select(0);
}

void TLiquidacionF931::BeforeShowData() {
    TSystemObject::BeforeShowData();
    // a stored run keeps its company: another one would change what it declares
    if (IsNew) PresetCompany();
}

void TLiquidacionF931::PresetCompany() {
    const QString empresa = EmpresaActivaUnica();
    if (!empresa.isEmpty()) GetEmpresa()->SetLinkedUuid(empresa);
}

TEmbededListProperty* TLiquidacionF931::GetRecibosF931() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iRecibos);
}
TLinkedObjectProperty* TLiquidacionF931::GetEmpresa() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iEmpresa);
}
TDateProperty* TLiquidacionF931::GetFechaDesde() const { return DeclaredProperty<TDateProperty>(*this, iFechaDesde); }
TDateProperty* TLiquidacionF931::GetFechaHasta() const { return DeclaredProperty<TDateProperty>(*this, iFechaHasta); }
TAutoIncrementalProperty* TLiquidacionF931::GetNumeroF931() const {
    return DeclaredProperty<TAutoIncrementalProperty>(*this, iNumero);
}
TStringCodeProperty* TLiquidacionF931::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iEstado);
}

}  // namespace tarvelo
