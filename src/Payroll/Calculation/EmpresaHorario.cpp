/*
 * Declares the stored class for a company's working hours, one record holding a weekday with a
 * start and an end time. There is no calculation here: DeclareProperties defines the columns,
 * searches and index, and the getters find those properties again by name.
 */
#include "Payroll/Calculation/EmpresaHorario.h"

#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TEmpresaHorario::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Horario de la Empresa");
    TableName = QStringLiteral("EMPRESAS_HORARIOS");
    DisplayFields = QStringLiteral("DIA;INICIO;FIN");
    ClassVersion = 2;
    HelpContext = 2100;
    // The company is part of the record but hidden from the operator.
    AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TEmpresa::StaticClass())->Visible = false;
    // Letters and names pair up by position: the third, 'M', is Martes and the fourth, 'm', is
    // Miercoles. Changing the case of a code would therefore turn one day into the other.
    AddStringCodeProperty(
        QStringLiteral("DIA"), QStringLiteral("DLMmJVS"),
        {QStringLiteral("Domingo"), QStringLiteral("Lunes"), QStringLiteral("Martes"), QStringLiteral("Miercoles"),
         QStringLiteral("Jueves"), QStringLiteral("Viernes"), QStringLiteral("Sabado")});
    AddTimeProperty(QStringLiteral("INICIO"));
    AddTimeProperty(QStringLiteral("FIN"));
    AddPlainEstadoProperty(*this);
    AddSearchProperty(QStringLiteral("DIA"), smStartsWith);
    AddSearchProperty(QStringLiteral("DIA"), smContains);
    AddIndex(QStringLiteral("DIA,INICIO"), true);
}

// The cast is unchecked, so it must agree with the kind of property added under this name in
// DeclareProperties; the same goes for GetDia.
TLinkedObjectProperty* TEmpresaHorario::GetEmpresa() const {
    return static_cast<TLinkedObjectProperty*>(PropertyByName(QStringLiteral("EMPRESA")));
}
TStringCodeProperty* TEmpresaHorario::GetDia() const {
    return static_cast<TStringCodeProperty*>(PropertyByName(QStringLiteral("DIA")));
}
TBasicProperty* TEmpresaHorario::GetInicio() const { return BasicProperty(QStringLiteral("INICIO")); }
TBasicProperty* TEmpresaHorario::GetFin() const { return BasicProperty(QStringLiteral("FIN")); }
TBasicProperty* TEmpresaHorario::GetEstado() const { return BasicProperty(QStringLiteral("ESTADO")); }

}  // namespace tarvelo
