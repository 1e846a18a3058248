/*
 * Describes one e-mail line of an agenda register, stored in REGISTROS_DEST_EMAIL.
 * TRegistrosDeAgenda embeds these lines in its EMAILS list.
 */
#include "Collaboration/Agenda/RegistroDestEmail.h"

#include "Framework/Data/Validation.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TRegistroDestEmail::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Email Destinatario del Registro de Agenda");
    TableName = QStringLiteral("REGISTROS_DEST_EMAIL");
    DisplayFields = QStringLiteral("EMAIL");
    ClassVersion = 2;
    AddStringProperty(QStringLiteral("NOMBRE"), 50);
    TBasicProperty* email = AddStringProperty(QStringLiteral("EMAIL"), 100);
    email->SetRequired(true);
    email->SetOnValidate(EmailValidator);
    AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("NRI"),
                          {QStringLiteral("Normal"), QStringLiteral("Resumido"), QStringLiteral("Inhabilitado")},
                          TValue(QStringLiteral("N")))
        ->SetRequired(true);
    AddEstadoProperty(*this, QStringLiteral("Activo"), QStringLiteral("Borrado"));
    // Holds the owning register. TRegistrosDeAgenda names this column in its EMAILS list, so a
    // rename has to be made in both classes.
    AddStringProperty(QStringLiteral("REGISTRO_UUID"), 22)->Visible = false;
    AddSearchProperty(QStringLiteral("EMAIL"), smStartsWith);
    AddSearchProperty(QStringLiteral("EMAIL"), smContains);
    AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    AddSearchProperty(QStringLiteral("NOMBRE"), smContains);
    AddIndex(QStringLiteral("REGISTRO_UUID"), true);
}

}  // namespace tarvelo
