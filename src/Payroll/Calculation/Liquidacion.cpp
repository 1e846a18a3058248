/*
 * Defines the payroll run: its properties with their defaults, its actions, totals, searches and
 * filters, and the rules that tie some of its fields together. DeclareProperties installs two
 * change handlers, one that makes the bank follow the company and one that shows the SAC controls
 * according to the type. BeforeShowData applies the same rules when a run is opened, after
 * proposing a company for a new one. The getters find most properties by their position in the
 * enumeration below, so that list and the order of declaration must stay in step.
 */
#include "Payroll/Calculation/Liquidacion.h"

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/RutinasLiquidacion.h"
#include "Payroll/Model/Banco.h"
#include "Payroll/Model/EditFrameRules.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/EmpresaCuentaBancaria.h"
#include "Payroll/Model/ModelSupport.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

const TSystemObjectClass& ClaseLiquidacion() { return TLiquidacion::StaticClass(); }

namespace {
// Positions of the properties in the order DeclareProperties adds them, from 0 for
// FECHA_LIQUIDACION to 18 for SAC_ANO. The five totals must stay together and in the order of
// kTotales, because captions are given to them by counting from iTotalHaberes.
enum : int {
    iFechaLiquidacion = 0,
    iTipo,
    iRecibos,
    iDescripcion,
    iFechaPago,
    iFechaUltimoDeposito,
    iBanco,
    iEmpresa,
    iTotalHaberes,
    iTotalDescuentos,
    iTotalAsignaciones,
    iTotalContribuciones,
    iTotalAPercibir,
    iPeriodoMes,
    iPeriodoAno,
    iPeriodoUltimoAporteMes,
    iPeriodoUltimoAporteAno,
    iSacSemestre,
    iSacAno,
};

const char* const kTotales[] = {"TOTAL_HABERES", "TOTAL_DESCUENTOS", "TOTAL_ASIGNACIONES", "TOTAL_CONTRIBUCIONES",
                                "TOTAL_A_PERCIBIR"};
// Paired with kTotales by position: the third caption, "H. NO REMUNERATIVOS", belongs to
// TOTAL_ASIGNACIONES.
const char* const kCaptionsTotales[] = {"H. REMUNERATIVOS", "DEDUCCIONES", "H. NO REMUNERATIVOS", "CONTRIBUCIONES",
                                        "A PERCIBIR"};
}  // namespace

void TLiquidacion::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Liquidación");
    TableName = QStringLiteral("LIQUIDACIONES");
    DisplayFields = QStringLiteral("FECHA_LIQUIDACION;DESCRIPCION");
    ClassVersion = 16;

    // Period defaults are taken now, when the run is created, not when it is saved.
    const TDateTime today = TClock::Today();
    int year = 0, month = 0, day = 0;
    DecodeDate(today, year, month, day);

    AddDateProperty(QStringLiteral("FECHA_LIQUIDACION"), false, today);
    // Each letter pairs with the name at the same place: Z is "Semanal", Q "Primera quincena", M
    // "Segunda quincena/Mes", S "SAC", V "Vacaciones" and O "Otras Liquidaciones".
    // SacControlsVisible depends on the S.
    AddStringCodeProperty(
        QStringLiteral("TIPO"), QStringLiteral("ZQMSVO"),
        {QStringLiteral("Semanal"), QStringLiteral("Primera quincena"), QStringLiteral("Segunda quincena/Mes"),
         QStringLiteral("SAC"), QStringLiteral("Vacaciones"), QStringLiteral("Otras Liquidaciones")},
        TValue(QStringLiteral("M")));
    AddEmbededListProperty(QStringLiteral("RECIBOS"), QStringLiteral("LIQUIDACION"), TReciboSueldo::StaticClass());
    AddStringProperty(QStringLiteral("DESCRIPCION"), 100);
    AddDateProperty(QStringLiteral("FECHA_PAGO"));
    AddDateProperty(QStringLiteral("FECHA_ULTIMO_DEPOSITO"));
    AddLinkedObjectProperty(QStringLiteral("BANCO"), TBanco::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TEmpresa::StaticClass());
    for (const char* total : kTotales) AddDoubleProperty(QString::fromLatin1(total), 5);
    AddIntegerProperty(QStringLiteral("PERIODO_MES"), month);
    AddIntegerProperty(QStringLiteral("PERIODO_ANO"), year);
    AddIntegerProperty(QStringLiteral("PERIODO_ULTIMO_APORTE_MES"), MesAnterior());
    AddIntegerProperty(QStringLiteral("PERIODO_ULTIMO_APORTE_ANO"), AnoDelMesAnterior());
    // Months 2 to 7 propose the first semester, and 8 to 12 and 1 the second. The limits sit one
    // month late because they go by the month before: a run created in July still proposes the
    // first, one created in January the second. The year below follows the previous month for the
    // same reason.
    AddStringCodeProperty(QStringLiteral("SAC_SEMESTRE"), QStringLiteral("12"),
                          {QStringLiteral("Primer"), QStringLiteral("Segundo")},
                          TValue(month >= 2 && month <= 7 ? QStringLiteral("1") : QStringLiteral("2")));
    AddIntegerProperty(QStringLiteral("SAC_ANO"), AnoDelMesAnterior());
    // Properties added from here on have no entry in the enumeration and are fetched by name.
    // Adding them after SAC_ANO leaves the earlier positions unchanged.
    AddAutoIncrementalProperty(QStringLiteral("NUMERO"), true, 0);
    AddStringCodeProperty(QStringLiteral("TIPO_EMPLEADOS"), QStringLiteral("TDH"),
                          {QStringLiteral("Todos"), QStringLiteral("Días"), QStringLiteral("Horas")},
                          TValue(QStringLiteral("T")));

    GetNumero()->SetReadOnly(true);
    GetEmpresa()->SetRequired(true);
    GetEmpresa()->SetOnChange([this](TSystemProperty*) { EmpresaChange(); });
    GetFechaLiquidacion()->SetRequired(true);
    GetTipo()->SetOnChange([this](TSystemProperty*) { TipoChange(); });

    // The action classes are looked up by name at run time, so renaming one calls for the same
    // change here; the compiler will not notice a mismatch.
    for (const char* name : {"TCaRecibosGenerar", "TCaRecibosIndicadosGenerar", "TCaRecibosRecalcular",
                             "TCaRecibosRecalcularParcialmente", "TCaImprimirLiquidacion", "TCaImprimirLibroTarvelo",
                             "TCaImprimirReporteConceptos", "TCaCopiarDireccionesEmail"})
        AddContextualAction(ActionClassByName(QString::fromLatin1(name)), QString(), 0);

    AddEstadoProperty(*this);

    for (const char* total : kTotales) AddSumary(QString::fromLatin1(total), skSum);
    GetPeriodoMes()->Visible = false;
    GetPeriodoAno()->Visible = false;
    GetPeriodoAno()->SetCaption(QStringLiteral("PERIODO AÑO"));
    // Property 8 + k takes caption k, so with k = 4 property 12, TOTAL_A_PERCIBIR, becomes "A
    // PERCIBIR".
    for (int k = 0; k < 5; ++k) PropertyByIndex(iTotalHaberes + k)->SetCaption(QString::fromUtf8(kCaptionsTotales[k]));

    AddSearchProperty(QStringLiteral("DESCRIPCION"), smStartsWith);
    AddSearchProperty(QStringLiteral("DESCRIPCION"), smContains);
    AddSearchProperty(QStringLiteral("PERIODO_MES"), smExact);
    AddSearchProperty(QStringLiteral("PERIODO_ANO"), smExact);

    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddEqualParam(*GetEmpresa(), QStringLiteral("&Empresa:"), false);
    general->AddEqualParam(*GetBanco(), QStringLiteral("&Banco:"), false);
    general->AddEqualParam(*GetPeriodoMes(), QStringLiteral("&Mes"), false);
    general->AddEqualParam(*GetPeriodoAno(), QStringLiteral("&Año"), false);
    TSystemObjectFilterParam* fechas =
        general->AddRangeParam(*GetFechaLiquidacion(), QStringLiteral("&Desde:"), false, QStringLiteral("&Hasta:"));
    // A range parameter holds two properties, 0 for the start and 1 for the end. The filter
    // therefore opens on the runs dated from 30 days ago to today.
    static_cast<TBasicProperty*>(fechas->GetProperty(0))->SetAsDate(today - 30);
    static_cast<TBasicProperty*>(fechas->GetProperty(1))->SetAsDate(today);
    Filters().Select(0);
}

// Only a new run is given a company; a saved one keeps its own. TipoChange is called directly
// because opening a run need not change its type, and the SAC controls must match it from the
// start.
void TLiquidacion::BeforeShowData() {
    TSystemObject::BeforeShowData();
    if (IsNew) PresetCompany();
    TipoChange();
}

bool TLiquidacion::SacControlsVisible() const { return GetTipo()->GetAsString() == QLatin1String("S"); }

// Does nothing while the run has no frame. The frame also moves the SAC heading along with
// SAC_SEMESTRE.
void TLiquidacion::TipoChange() {
    IEditFrameRules* frame = FrameRules(*this);
    if (!frame) return;
    frame->SetControlVisible(QStringLiteral("SAC_SEMESTRE"), SacControlsVisible());
    frame->SetControlVisible(QStringLiteral("SAC_ANO"), SacControlsVisible());
}

// Loads the company and follows its link to the principal account. A blank identifier, a company
// that cannot be loaded, a missing account and one whose state is not 'A' all give an empty text,
// which callers can store as "no bank".
QString BancoDeCuentaPrincipal(const QString& empresaUuid) {
    if (empresaUuid.trimmed().isEmpty()) return QString();
    TSystemObjectPtr empresa = SystemObjectFactory().CreateObject(TEmpresa::StaticClass());
    if (!empresa->LoadObject(empresaUuid)) return QString();
    // The account is reached through the company object, so it is used only while that object is
    // alive. The cast gives null both for a missing link and for an object of another class.
    auto* cuenta = dynamic_cast<TEmpresaCuentaBancaria*>(
        static_cast<TEmpresa*>(empresa.get())->GetCuentaPrincipal()->GetLinkedObject());
    // a deleted account is no principal account
    if (!cuenta || cuenta->Uuid.trimmed().isEmpty() || cuenta->GetEstado()->GetAsString() != QLatin1String("A"))
        return QString();
    return cuenta->GetBanco()->GetLinkedUuid().trimmed();
}

void TLiquidacion::EmpresaChange() {
    // While a stored run is being loaded its own bank must stand, even if the company's principal
    // account has changed since.
    if (HasState(osLoading)) return;
    // A company without an active principal account clears the bank instead of leaving that of the
    // company chosen before.
    GetBanco()->SetLinkedUuid(BancoDeCuentaPrincipal(GetEmpresa()->GetLinkedUuid()));
    // There is an editor to refresh only when the run is on screen.
    if (GetBanco()->Control()) GetBanco()->Control()->RefreshFromProperty();
}

void TLiquidacion::PresetCompany() {
    const QString empresa = EmpresaActivaUnica();
    if (empresa.isEmpty()) return;
    // that company, only while its principal account is active
    TReadScope scope(nullptr);
    // Without a data connection the new run simply opens with no company proposed.
    if (!scope) return;
    TSystemData& data = *scope;
    const int n = data.DataSetCount();
    // The condition on ECB.ESTADO also drops companies without a principal account, since the
    // outer join gives them a null state. No row then means there is nothing to propose.
    if (!data.OpenDts(n, QStringLiteral("SELECT E.UUID, ECB.BANCO FROM EMPRESAS E LEFT JOIN EMPRESAS_CUENTAS_BANCARIAS "
                                        "ECB ON (E.CUENTA_PRINCIPAL=ECB.UUID) WHERE E.ESTADO='A' AND ECB.ESTADO='A'")))
        return;
    // Only the first row is looked at, and it must be the company EmpresaActivaUnica named;
    // otherwise neither field is filled.
    const bool found = !data.GetDataSet(n).Eof() && data.FieldAsString(n, 0).trimmed() == empresa;
    const QString banco = data.FieldAsString(n, 1).trimmed();
    data.CloseDataSet(n);
    if (!found) return;
    // The company goes first because its change handler also writes BANCO; the bank read by the
    // query is then set last and is the one that stays.
    GetEmpresa()->SetLinkedUuid(empresa);
    GetBanco()->SetLinkedUuid(banco);
}

// The typed getters pass a position to DeclaredProperty, and the type each one names must be that
// of the Add call which declared the property.
TDateProperty* TLiquidacion::GetFechaLiquidacion() const {
    return DeclaredProperty<TDateProperty>(*this, iFechaLiquidacion);
}
TStringCodeProperty* TLiquidacion::GetTipo() const { return DeclaredProperty<TStringCodeProperty>(*this, iTipo); }
TEmbededListProperty* TLiquidacion::GetRecibos() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iRecibos);
}
TBasicProperty* TLiquidacion::GetDescripcion() const { return DeclaredProperty(*this, iDescripcion); }
TDateProperty* TLiquidacion::GetFechaPago() const { return DeclaredProperty<TDateProperty>(*this, iFechaPago); }
TLinkedObjectProperty* TLiquidacion::GetBanco() const { return DeclaredProperty<TLinkedObjectProperty>(*this, iBanco); }
TLinkedObjectProperty* TLiquidacion::GetEmpresa() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iEmpresa);
}
TDoubleProperty* TLiquidacion::GetTotalHaberes() const {
    return DeclaredProperty<TDoubleProperty>(*this, iTotalHaberes);
}
TDoubleProperty* TLiquidacion::GetTotalDescuentos() const {
    return DeclaredProperty<TDoubleProperty>(*this, iTotalDescuentos);
}
TDoubleProperty* TLiquidacion::GetTotalAsignaciones() const {
    return DeclaredProperty<TDoubleProperty>(*this, iTotalAsignaciones);
}
TDoubleProperty* TLiquidacion::GetTotalContribuciones() const {
    return DeclaredProperty<TDoubleProperty>(*this, iTotalContribuciones);
}
TDoubleProperty* TLiquidacion::GetTotalAPercibir() const {
    return DeclaredProperty<TDoubleProperty>(*this, iTotalAPercibir);
}
TIntegerProperty* TLiquidacion::GetPeriodoMes() const { return DeclaredProperty<TIntegerProperty>(*this, iPeriodoMes); }
TIntegerProperty* TLiquidacion::GetPeriodoAno() const { return DeclaredProperty<TIntegerProperty>(*this, iPeriodoAno); }
TStringCodeProperty* TLiquidacion::GetSacSemestre() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iSacSemestre);
}
TIntegerProperty* TLiquidacion::GetSacAno() const { return DeclaredProperty<TIntegerProperty>(*this, iSacAno); }
// NUMERO and TIPO_EMPLEADOS are fetched by name, and the static cast checks nothing, so the name
// and type here must agree with DeclareProperties.
TAutoIncrementalProperty* TLiquidacion::GetNumero() const {
    return static_cast<TAutoIncrementalProperty*>(PropertyByName(QStringLiteral("NUMERO")));
}
TStringCodeProperty* TLiquidacion::GetTipoEmpleados() const {
    return static_cast<TStringCodeProperty*>(PropertyByName(QStringLiteral("TIPO_EMPLEADOS")));
}

}  // namespace tarvelo
