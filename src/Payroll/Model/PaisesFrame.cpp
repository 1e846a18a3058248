/*
 * Builds the edit form of a country from two plain line edits and their labels.
 */
#include "Payroll/Model/PaisesFrame.h"

#include <QLineEdit>

#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreatePaisesFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QString(), 390, 73);
    // The edits come before the labels because each label is given the edit it belongs to.
    QLineEdit* codigo = PlainEdit(frame, QStringLiteral("CODIGO"), QRect(69, 16, 121, 19));
    QLineEdit* nombre = PlainEdit(frame, QStringLiteral("NOMBRE"), QRect(69, 40, 300, 19));
    PlainLabel(frame, QStringLiteral("lblCodigo"), QPoint(20, 19), QStringLiteral("&Código:"), codigo);
    PlainLabel(frame, QStringLiteral("lblNombre"), QPoint(16, 43), QStringLiteral("&Nombre:"), nombre);
    return frame;
}

}  // namespace tarvelo
