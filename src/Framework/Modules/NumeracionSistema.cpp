/*
 * Declares the counter records as a fixed list in which the operator can change a number but
 * cannot add or delete a counter.
 */
#include "Framework/Modules/NumeracionSistema.h"

#include "Framework/Core/SqlText.h"

namespace tarvelo {

void TNumeracionSistema::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Numeración del Sistema");
    TableName = QStringLiteral("NUMERACION");
    DisplayFields = QStringLiteral("CLAVE");
    // The structure check compares this with the stored class version, so a change to the columns
    // below needs a higher number to reach existing tables.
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
    // Hidden from the operator because this flag decides which counters the browse shows; it
    // starts as false, so a new counter is not listed until it is set.
    PropertyByName(QStringLiteral("CONFIGURABLE"))->Visible = false;
    PropertyByName(QStringLiteral("ESTADO"))->Visible = false;
    AddSearchProperty(QStringLiteral("CLAVE"), smStartsWith);
    AddSearchProperty(QStringLiteral("CLAVE"), smContains);
    // The browse lists only the counters an operator may change.
    TSystemObjectFilter* filter = Filters().AddFilter();
    filter->AddSqlCondition(QStringLiteral("CONFIGURABLE=") + SqlBoolean(true), QString(), true);
    Filters().Select(0);
}

}  // namespace tarvelo
