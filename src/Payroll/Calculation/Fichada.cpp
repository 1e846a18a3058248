/*
 * Declares the stored record of an employee's clock-in at a company and decides whether a new one
 * repeats an earlier one. Its list can be filtered but not added to or edited by hand, and starts
 * on the last 30 days. MarkIfRepeated runs the count built by RepeatedQuery and changes the state
 * in memory; storing the record is left to the caller.
 */
#include "Payroll/Calculation/Fichada.h"

#include <cmath>

#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

namespace {
constexpr qint64 kMsPerMinute = 60000;

// The instant `minutes` away, counted on whole milliseconds so that no day-fraction
// error moves an end of the window.
TDateTime MinutesFrom(TDateTime value, int minutes) {
    // The value is a count of days, so it is rounded to whole milliseconds before the minutes are
    // added. For example, 0.5 is noon, or 43,200,000 ms; with -10 minutes it becomes 42,600,000,
    // which is 11:50.
    const qint64 ms = static_cast<qint64>(std::llround(value * kMsPerDay)) + minutes * kMsPerMinute;
    return static_cast<double>(ms) / kMsPerDay;
}
}  // namespace

void TFichada::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Registro de Fichadas");
    TableName = QStringLiteral("FICHADAS");
    DisplayFields = QStringLiteral("EMPRESA;PERSONAL;FECHA_HORA");
    ClassVersion = 1;

    AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TEmpresa::StaticClass());
    AddDateTimeProperty(QStringLiteral("FECHA_HORA"));
    // The letters match the names by position, and a new record starts as 'A'.
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("ARD"),
                          {QStringLiteral("Válida"), QStringLiteral("Repetida"), QStringLiteral("Borrada")},
                          TValue(QStringLiteral("A")))
        ->Visible = false;
    // The company is not part of the key: one employee cannot have two records at the same instant
    // even in different companies.
    AddUnicityConstraint({QStringLiteral("FECHA_HORA"), QStringLiteral("PERSONAL")});
    AddSearchProperty(QStringLiteral("PERSONAL"), smExact);
    CanEditItems = false;
    CanAddItems = false;
    CanChangeFilter = true;

    // Read once, when the properties are declared, so the default range of this object does not
    // move if it lives past midnight. The filter parameters are built from properties, which must
    // already exist here.
    const TDateTime today = TClock::Today();
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddEqualParam(*GetEmpresa(), QStringLiteral("&Empresa"), false);
    general->AddEqualParam(*GetPersonal(), QStringLiteral("&Empleado:"), false);
    TSystemObjectFilterParam* fechas =
        general->AddRangeParam(*GetFechaHora(), QStringLiteral("&Desde:"), false, QStringLiteral("&Hasta:"));
    static_cast<TBasicProperty*>(fechas->GetProperty(0))->SetAsDateTime(today - 30);
    static_cast<TBasicProperty*>(fechas->GetProperty(1))->SetAsDateTime(today);
    Filters().Select(0);
}

// Counts valid records of the same employee and company from 10 minutes before to 5 minutes after,
// both ends included: for 08:00, from 07:50 to 08:05. Records marked 'R' do not count, so with a
// valid 08:00 and a repeated 08:08, one at 08:12 is still valid.
QString TFichada::RepeatedQuery() const {
    const TDateTime at = GetFechaHora()->GetAsDateTime();
    return QStringLiteral("SELECT COUNT(*) FROM FICHADAS WHERE PERSONAL=") +
           SqlQuoted(GetPersonal()->GetLinkedUuid().trimmed()) + QStringLiteral(" AND EMPRESA=") +
           SqlQuoted(GetEmpresa()->GetLinkedUuid().trimmed()) + QStringLiteral(" AND FECHA_HORA BETWEEN ") +
           SqlDateTime(MinutesFrom(at, -10)) + QStringLiteral(" AND ") + SqlDateTime(MinutesFrom(at, 5)) +
           QStringLiteral(" AND ESTADO='A' ");
}

// Call it before the record is stored: the query does not exclude the record itself, so a saved
// valid one would find itself. If the data cannot be reached or the query fails, the state stays
// as it was.
void TFichada::MarkIfRepeated() {
    TDataScope scope(nullptr);
    if (!scope) return;
    TSystemData& data = *scope;
    const int n = data.DataSetCount();
    if (data.OpenDts(n, RepeatedQuery()) && data.FieldAsInteger(n, 0) > 0)
        GetEstado()->SetAsString(QStringLiteral("R"));
    data.CloseDataSet(n);
}

// The linked and code getters cast without a check, so their kinds must match those declared
// above.
TLinkedObjectProperty* TFichada::GetPersonal() const {
    return static_cast<TLinkedObjectProperty*>(PropertyByName(QStringLiteral("PERSONAL")));
}
TLinkedObjectProperty* TFichada::GetEmpresa() const {
    return static_cast<TLinkedObjectProperty*>(PropertyByName(QStringLiteral("EMPRESA")));
}
TBasicProperty* TFichada::GetFechaHora() const { return BasicProperty(QStringLiteral("FECHA_HORA")); }
TStringCodeProperty* TFichada::GetEstado() const {
    return static_cast<TStringCodeProperty*>(PropertyByName(QStringLiteral("ESTADO")));
}

}  // namespace tarvelo
