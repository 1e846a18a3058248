/*
 * Declares a family member of an employee, kept in EMPLEADOS_FAMILIARES, and reacts to one of its
 * values: a change of ADICIONAL_OBRA_SOCIAL runs AdicionalObraSocialChange, which sets ADHERENTE
 * where the frame rules apply. The getters address properties by declaration index, so the enum
 * has to keep the order in which DeclareProperties adds them.
 */
#include "Payroll/Model/PersonalFamiliar.h"

#include "Payroll/Model/EditFrameRules.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"

namespace tarvelo {

namespace {
// A property inserted in the middle moves the index of each one after it, so it needs its entry at
// the same place here.
enum : int {
    iPersonal = 0,
    iNombre,
    iParentezco,
    iComienzoVinculo,
    iFinVinculo,
    iDocumentoTipo,
    iDocumentoNumero,
    iEscolarizado,
    iDiscapacitado,
    iACargo,
    iAdherente,
    iImprimeLibroLey,
    iEstado,
    iAdicionalObraSocial,
};
}  // namespace

void TPersonal_Familiar::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Familiar");
    TableName = QStringLiteral("EMPLEADOS_FAMILIARES");
    DisplayFields = QStringLiteral("NOMBRE");
    ClassVersion = 4;
    // PERSONAL is hidden but not marked as required, so this declaration alone does not refuse a
    // member without an employee.
    AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass())->Visible = false;
    AddStringProperty(QStringLiteral("NOMBRE"), 100);
    // Each letter of HCO pairs with the caption at the same position: H with Hijo/a, C with
    // Conyuge, O with Otro. A new member starts as H.
    AddStringCodeProperty(QStringLiteral("PARENTEZCO"), QStringLiteral("HCO"),
                          {QStringLiteral("Hijo/a"), QStringLiteral("Conyuge"), QStringLiteral("Otro")},
                          TValue(QStringLiteral("H")));
    AddDateProperty(QStringLiteral("COMIENZO_VINCULO"));
    AddDateProperty(QStringLiteral("FIN_VINCULO"));
    AddDocumentoTipoProperty(*this);
    AddStringProperty(QStringLiteral("DOCUMENTO_NUMERO"), 20);
    // The order of the names matters as much as that of the calls: ESCOLARIZADO becomes index 7
    // and IMPRIME_LIBRO_LEY index 11, as the enum expects.
    for (const char* flag : {"ESCOLARIZADO", "DISCAPACITADO", "A_CARGO", "ADHERENTE", "IMPRIME_LIBRO_LEY"})
        AddBooleanProperty(QString::fromLatin1(flag), TValue(false));
    AddEstadoProperty(*this);
    AddDoubleProperty(QStringLiteral("ADICIONAL_OBRA_SOCIAL"), 0)->SetOnChange([this](TSystemProperty*) {
        AdicionalObraSocialChange();
    });
    // NOMBRE is added twice so that a search can match the start of the name or a part within it.
    AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    AddSearchProperty(QStringLiteral("NOMBRE"), smContains);
}

void TPersonal_Familiar::AdicionalObraSocialChange() {
    // When FrameRules answers false ADHERENTE keeps its value, so code that sets the percentage
    // cannot count on the flag following it. The rule only sets true; nothing here puts the flag
    // back to false.
    if (FrameRules(*this)) SetShownValue(GetAdherente(), TValue(true));
}

TLinkedObjectProperty* TPersonal_Familiar::GetPersonal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iPersonal);
}
TBasicProperty* TPersonal_Familiar::GetNombre() const { return DeclaredProperty(*this, iNombre); }
TStringCodeProperty* TPersonal_Familiar::GetParentezco() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iParentezco);
}
TDateProperty* TPersonal_Familiar::GetComienzoVinculo() const {
    return DeclaredProperty<TDateProperty>(*this, iComienzoVinculo);
}
TDateProperty* TPersonal_Familiar::GetFinVinculo() const { return DeclaredProperty<TDateProperty>(*this, iFinVinculo); }
TStringCodeProperty* TPersonal_Familiar::GetDocumentoTipo() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iDocumentoTipo);
}
TBasicProperty* TPersonal_Familiar::GetDocumentoNumero() const { return DeclaredProperty(*this, iDocumentoNumero); }
TBasicProperty* TPersonal_Familiar::GetEscolarizado() const { return DeclaredProperty(*this, iEscolarizado); }
TBasicProperty* TPersonal_Familiar::GetDiscapacitado() const { return DeclaredProperty(*this, iDiscapacitado); }
TBasicProperty* TPersonal_Familiar::GetACargo() const { return DeclaredProperty(*this, iACargo); }
TBasicProperty* TPersonal_Familiar::GetAdherente() const { return DeclaredProperty(*this, iAdherente); }
TBasicProperty* TPersonal_Familiar::GetImprimeLibroLey() const { return DeclaredProperty(*this, iImprimeLibroLey); }
TStringCodeProperty* TPersonal_Familiar::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iEstado);
}
TDoubleProperty* TPersonal_Familiar::GetAdicionalObraSocial() const {
    return DeclaredProperty<TDoubleProperty>(*this, iAdicionalObraSocial);
}

}  // namespace tarvelo
