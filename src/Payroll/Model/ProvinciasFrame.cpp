/*
 * Lays out the province form by hand from plain line edits and labels, where sibling frames use
 * controls that carry their own caption.
 */
#include "Payroll/Model/ProvinciasFrame.h"

#include <QLineEdit>

#include "Framework/Ui/FrameBinding.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateProvinciasFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QString(), 374, 83);
    QLineEdit* pais = PlainEdit(frame, QStringLiteral("UUID_PAIS"), QRect(61, 8, 300, 19));
    // The country is a link to another record, so this editor alone gets a combo button.
    AddComboButton(pais);
    QLineEdit* codigo = PlainEdit(frame, QStringLiteral("CODIGO"), QRect(61, 32, 121, 19));
    QLineEdit* nombre = PlainEdit(frame, QStringLiteral("NOMBRE"), QRect(61, 56, 300, 19));
    // Labels come after the editors because each takes the pointer of the one it belongs to. Each
    // sits 3 pixels below its editor's top, as 11 against 8 here.
    PlainLabel(frame, QStringLiteral("lblPais"), QPoint(23, 11), QStringLiteral("&País:"), pais);
    PlainLabel(frame, QStringLiteral("lblCodigo"), QPoint(12, 35), QStringLiteral("&Código:"), codigo);
    PlainLabel(frame, QStringLiteral("lblNombre"), QPoint(8, 59), QStringLiteral("&Nombre:"), nombre);
    return frame;
}

}  // namespace tarvelo
