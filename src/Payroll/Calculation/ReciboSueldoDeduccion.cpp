/*
 * Declares one income-tax deduction line of a slip: a link back to the slip, a link to the
 * deduction, a quantity and an amount. TReciboSueldo embeds these lines through RECIBO, which is
 * hidden here. Unlike in the slip and its concept lines, the accessors find the properties by
 * name, so the order of the Add calls does not matter to them.
 */
#include "Payroll/Calculation/ReciboSueldoDeduccion.h"

#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Model/Deduccion.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TReciboSueldoDeduccion::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Deducción de Ganancias");
    TableName = QStringLiteral("LIQ_RECIBOS_DEDUCCIONES");
    DisplayFields = QStringLiteral("RECIBO;DEDUCCION");
    ClassVersion = 3;
    SoftDeletedBySet = true;

    AddLinkedObjectProperty(QStringLiteral("RECIBO"), TReciboSueldo::StaticClass())->Visible = false;
    AddLinkedObjectProperty(QStringLiteral("DEDUCCION"), TDeduccion::StaticClass());
    AddDoubleProperty(QStringLiteral("CANTIDAD"), 6, 1);
    AddDoubleProperty(QStringLiteral("IMPORTE"), 5, 0);
    AddEstadoProperty(*this);
    // GetDeduccion() looks the property up, so this has to come after its Add call.
    GetDeduccion()->SetRequired(true);

    CanAddItems = false;
    CanEditItems = false;
    CanDelItems = false;
    // every slip holds its deduction lines: the filter's copies only when asked for
    DeclareFiltersOnFirstUse();
}

void TReciboSueldoDeduccion::DeclareFilters() {
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddEqualParam(*GetDeduccion(), QStringLiteral("&Deduccion:"), false);
    general->AddEqualParam(*GetRecibo(), QStringLiteral("&Recibo:"), false);
    // General is the first filter added here, hence index 0.
    Filters().Select(0);
}

// The casts in these accessors are unchecked: name and type must match the Add call in
// DeclareProperties.
TLinkedObjectProperty* TReciboSueldoDeduccion::GetRecibo() const {
    return static_cast<TLinkedObjectProperty*>(PropertyByName(QStringLiteral("RECIBO")));
}
TLinkedObjectProperty* TReciboSueldoDeduccion::GetDeduccion() const {
    return static_cast<TLinkedObjectProperty*>(PropertyByName(QStringLiteral("DEDUCCION")));
}
TDoubleProperty* TReciboSueldoDeduccion::GetCantidad() const {
    return static_cast<TDoubleProperty*>(PropertyByName(QStringLiteral("CANTIDAD")));
}
TDoubleProperty* TReciboSueldoDeduccion::GetImporte() const {
    return static_cast<TDoubleProperty*>(PropertyByName(QStringLiteral("IMPORTE")));
}

}  // namespace tarvelo
