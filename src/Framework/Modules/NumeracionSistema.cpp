#include "Framework/Modules/NumeracionSistema.h"

namespace tarvelo {

void TNumeracionSistema::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Numeración del Sistema");
    TableName = QStringLiteral("NUMERACION");
    DisplayFields = QStringLiteral("CLAVE");
    ClassVersion = 5;
    HelpContext = 1920;
    CanAddItems = false;
    CanDelItems = false;
    CanViewItems = false;
    CanChangeFilter = false;
    AddStringProperty(QStringLiteral("CLAVE"), 50);
    AddDoubleProperty(QStringLiteral("NUMERO"), 6);
    AddBooleanProperty(QStringLiteral("CONFIGURABLE"), TValue(false));
    AddStringProperty(QStringLiteral("ESTADO"), 1, TValue(QStringLiteral("A")));
    PropertyByName(QStringLiteral("CLAVE"))->SetReadOnly(true);
    PropertyByName(QStringLiteral("NUMERO"))->SetRequired(true);
    PropertyByName(QStringLiteral("CONFIGURABLE"))->Visible = false;
    PropertyByName(QStringLiteral("ESTADO"))->Visible = false;
    AddSearchProperty(QStringLiteral("CLAVE"), 1);
    AddSearchProperty(QStringLiteral("CLAVE"), 2);
}

}  // namespace tarvelo
