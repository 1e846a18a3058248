/*
 * Declares the columns of a quick-access row to the object framework: the user, the button's
 * event, its position and a state code.
 */
#include "Shell/QuickAccessRow.h"

#include <QWidget>

namespace tarvelo {

void TConfiguracionUsuarioToolbar::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Item de Configuración del Toolbar");
    TableName = QStringLiteral("CONFIGURACION_USR_TLB");
    DisplayFields.clear();
    DataSource = 1;
    ClassVersion = 2;
    // The widths 22 and 150 match the limits TQuickAccessList::Save uses when it quotes these two
    // values.
    AddStringProperty(QStringLiteral("USUARIO"), 22);
    AddStringProperty(QStringLiteral("EVENT"), 150);
    AddIntegerProperty(QStringLiteral("ORDEN"));
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                          {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")))
        ->Visible = false;
}

QObject* TConfiguracionUsuarioToolbar::CreateDefaultFrame() { return new QWidget(); }

}  // namespace tarvelo
