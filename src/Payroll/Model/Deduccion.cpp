/*
 * Declares a deduction and decides which of its fields the edit frame shows. Two properties steer
 * the display: APLICA_TOPE governs the two cap fields and TIPO governs the amount. Their change
 * handlers call the same methods that BeforeShowData runs, so opening a record and editing it
 * follow one rule. The visibility tests read only property values and work without a frame.
 */
#include "Payroll/Model/Deduccion.h"

#include "Payroll/Model/EditFrameRules.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TDeduccion::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Deduccion");
    TableName = QStringLiteral("DEDUCCIONES");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 6;
    AddCodeAndDescription(*this);
    AddEstadoProperty(*this);
    AddBooleanProperty(QStringLiteral("APLICA_TOPE"), TValue(false))->SetOnChange([this](TSystemProperty*) {
        AplicaTopeChange();
    });
    // Starts hidden to agree with APLICA_TOPE being false by default; IMPORTE below is hidden
    // likewise because TIPO starts as P.
    AddDoubleProperty(QStringLiteral("PORCENTAJE_TOPE"), 0)->Visible = false;
    AddDoubleProperty(QStringLiteral("IMPORTE_TOPE"), 0)->Visible = false;
    // The letters of the code string pair with the captions in order: P is Particular, G is
    // General. AmountVisible compares with the stored letter, so changing a letter here means
    // changing it there.
    AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("PG"),
                          {QStringLiteral("Particular"), QStringLiteral("General")}, TValue(QStringLiteral("P")))
        ->SetOnChange([this](TSystemProperty*) { TipoChange(); });
    AddDoubleProperty(QStringLiteral("IMPORTE"), 0)->Visible = false;
    // annual by default, although monthly is the first code
    AddStringCodeProperty(QStringLiteral("TIPO_IMPORTE"), QStringLiteral("MA"),
                          {QStringLiteral("Mensual"), QStringLiteral("Anual")}, TValue(QStringLiteral("A")));
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

void TDeduccion::BeforeShowData() {
    TSystemObject::BeforeShowData();
    // A loaded record may hold other values than the defaults, so both rules are applied again
    // before it is shown. With APLICA_TOPE true and TIPO G, the cap fields and the amount all
    // appear.
    AplicaTopeChange();
    TipoChange();
}

bool TDeduccion::CapFieldsVisible() const { return GetAplicaTope()->GetAsBoolean(); }

bool TDeduccion::AmountVisible() const { return GetTipo()->GetAsString() == QLatin1String("G"); }

void TDeduccion::AplicaTopeChange() {
    // Properties can change while no frame exists; the rule then does nothing, and BeforeShowData
    // applies it later.
    IEditFrameRules* frame = FrameRules(*this);
    if (!frame) return;
    frame->SetControlVisible(QStringLiteral("PORCENTAJE_TOPE"), CapFieldsVisible());
    frame->SetControlVisible(QStringLiteral("IMPORTE_TOPE"), CapFieldsVisible());
}

void TDeduccion::TipoChange() {
    if (IEditFrameRules* frame = FrameRules(*this))
        frame->SetControlVisible(QStringLiteral("IMPORTE"), AmountVisible());
}

TBasicProperty* TDeduccion::GetCodigo() const { return BasicProperty(QStringLiteral("CODIGO")); }
TBasicProperty* TDeduccion::GetDescripcion() const { return BasicProperty(QStringLiteral("DESCRIPCION")); }
TStringCodeProperty* TDeduccion::GetEstado() const {
    // The lookup is by name and the cast is unchecked, so the type here must be the one the
    // property was declared with.
    return static_cast<TStringCodeProperty*>(PropertyByName(QStringLiteral("ESTADO")));
}
TBasicProperty* TDeduccion::GetAplicaTope() const { return BasicProperty(QStringLiteral("APLICA_TOPE")); }
TDoubleProperty* TDeduccion::GetPorcentajeTope() const {
    return static_cast<TDoubleProperty*>(PropertyByName(QStringLiteral("PORCENTAJE_TOPE")));
}
TDoubleProperty* TDeduccion::GetImporteTope() const {
    return static_cast<TDoubleProperty*>(PropertyByName(QStringLiteral("IMPORTE_TOPE")));
}
TStringCodeProperty* TDeduccion::GetTipo() const {
    return static_cast<TStringCodeProperty*>(PropertyByName(QStringLiteral("TIPO")));
}
TDoubleProperty* TDeduccion::GetImporte() const {
    return static_cast<TDoubleProperty*>(PropertyByName(QStringLiteral("IMPORTE")));
}
TStringCodeProperty* TDeduccion::GetTipoImporte() const {
    return static_cast<TStringCodeProperty*>(PropertyByName(QStringLiteral("TIPO_IMPORTE")));
}

}  // namespace tarvelo
