#include "Payroll/Model/Deduccion.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

namespace {

// Shows or hides a bound control of the frame (a widget, reached as an object so the
// model stays free of widgets).
void ShowControl(TSystemObject& object, const char* propertyName, bool visible) {
    if (QObject* control = object.FindControl(QString::fromLatin1(propertyName)))
        control->setProperty("visible", visible);
}

}  // namespace

void TDeduccion::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Deduccion");
    TableName = QStringLiteral("DEDUCCIONES");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 6;
    AddCodeAndDescription(*this);
    AddEstadoProperty(*this);
    AddBooleanProperty(QStringLiteral("APLICA_TOPE"), TValue(false))->OnChange = [this](TSystemProperty*) {
        AplicaTopeChange();
    };
    AddDoubleProperty(QStringLiteral("PORCENTAJE_TOPE"), 0)->Visible = false;
    AddDoubleProperty(QStringLiteral("IMPORTE_TOPE"), 0)->Visible = false;
    AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("PG"), {QStringLiteral("Particular"), QStringLiteral("General")},
                          TValue(QStringLiteral("P")))
        ->OnChange = [this](TSystemProperty*) { TipoChange(); };
    AddDoubleProperty(QStringLiteral("IMPORTE"), 0)->Visible = false;
    // annual by default, although monthly is the first code
    AddStringCodeProperty(QStringLiteral("TIPO_IMPORTE"), QStringLiteral("MA"), {QStringLiteral("Mensual"), QStringLiteral("Anual")},
                          TValue(QStringLiteral("A")));
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

void TDeduccion::BeforeShowData() {
    TSystemObject::BeforeShowData();
    AplicaTopeChange();
    TipoChange();
}

bool TDeduccion::CapFieldsVisible() const { return GetAplicaTope()->GetAsBoolean(); }

bool TDeduccion::AmountVisible() const { return GetTipo()->GetAsString() == QLatin1String("G"); }

void TDeduccion::AplicaTopeChange() {
    if (!Frame()) return;
    const bool visible = CapFieldsVisible();
    ShowControl(*this, "PORCENTAJE_TOPE", visible);
    ShowControl(*this, "IMPORTE_TOPE", visible);
}

void TDeduccion::TipoChange() {
    if (!Frame()) return;
    ShowControl(*this, "IMPORTE", AmountVisible());
}

TBasicProperty* TDeduccion::GetCodigo() const { return BasicProperty(QStringLiteral("CODIGO")); }
TBasicProperty* TDeduccion::GetDescripcion() const { return BasicProperty(QStringLiteral("DESCRIPCION")); }
TStringCodeProperty* TDeduccion::GetEstado() const {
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
