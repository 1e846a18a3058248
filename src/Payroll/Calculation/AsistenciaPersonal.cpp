/*
 * Declares the attendance record: its two keys, its figures, its column totals and the filter of
 * its list. A single list of names drives both the figure properties and their totals, so the two
 * cannot drift apart. The getters hold no pointers of their own; each call looks its property up
 * by name, which means the declaration has to run before a getter's result is used.
 */
#include "Payroll/Calculation/AsistenciaPersonal.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

// Built once, on the first call, and shared by all records. A name added here gains a property and
// a total in DeclareProperties, but a getter must still be written by hand.
const QStringList& TAsistenciaPersonal::Figures() {
    static const QStringList names = {QStringLiteral("HORAS_NORMALES"), QStringLiteral("PRE_ENT_HORAS"),
                                      QStringLiteral("POS_SAL_HORAS"),  QStringLiteral("POS_ENT_HORAS"),
                                      QStringLiteral("PRE_SAL_HORAS"),  QStringLiteral("AUSENCIAS"),
                                      QStringLiteral("PRESENCIAS"),     QStringLiteral("HORAS_TOTALES")};
    return names;
}

void TAsistenciaPersonal::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Asistencia del Personal");
    TableName = QStringLiteral("ASISTENCIA_PERSONAL");
    DisplayFields = QStringLiteral("NUMERO_LIQUIDACION;LEGAJO");
    ClassVersion = 1;
    AddIntegerProperty(QStringLiteral("NUMERO_LIQUIDACION"), 0);
    AddIntegerProperty(QStringLiteral("LEGAJO"), 0);
    for (const QString& name : Figures()) AddIntegerProperty(name, 0);
    AddEstadoProperty(*this);
    for (const QString& name : Figures()) AddSumary(name, skSum);
    CanAddItems = false;
    CanEditItems = false;
    CanViewItems = false;
    CanDelItems = true;
    CanChangeFilter = true;
    // Both parameters dereference what the getters find, so this has to follow the
    // AddIntegerProperty calls for the two keys.
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddEqualParam(*GetNumeroLiquidacion(), QStringLiteral("&Nro. Liquidación:"), false);
    general->AddEqualParam(*GetLegajo(), QStringLiteral("&Legajo:"), false);
    Filters().Select(0);
}

namespace {
// The cast is unchecked: pass only names declared through AddIntegerProperty, since another kind
// of property would be misread as an integer one.
TIntegerProperty* Figure(const TSystemObject& object, const char* name) {
    return static_cast<TIntegerProperty*>(object.PropertyByName(QString::fromLatin1(name)));
}
}  // namespace

TIntegerProperty* TAsistenciaPersonal::GetNumeroLiquidacion() const { return Figure(*this, "NUMERO_LIQUIDACION"); }
TIntegerProperty* TAsistenciaPersonal::GetLegajo() const { return Figure(*this, "LEGAJO"); }
TIntegerProperty* TAsistenciaPersonal::GetHorasNormales() const { return Figure(*this, "HORAS_NORMALES"); }
TIntegerProperty* TAsistenciaPersonal::GetPreEntHoras() const { return Figure(*this, "PRE_ENT_HORAS"); }
TIntegerProperty* TAsistenciaPersonal::GetPosSalHoras() const { return Figure(*this, "POS_SAL_HORAS"); }
TIntegerProperty* TAsistenciaPersonal::GetPosEntHoras() const { return Figure(*this, "POS_ENT_HORAS"); }
TIntegerProperty* TAsistenciaPersonal::GetPreSalHoras() const { return Figure(*this, "PRE_SAL_HORAS"); }
TIntegerProperty* TAsistenciaPersonal::GetAusencias() const { return Figure(*this, "AUSENCIAS"); }
TIntegerProperty* TAsistenciaPersonal::GetPresencias() const { return Figure(*this, "PRESENCIAS"); }
TIntegerProperty* TAsistenciaPersonal::GetHorasTotales() const { return Figure(*this, "HORAS_TOTALES"); }

}  // namespace tarvelo
