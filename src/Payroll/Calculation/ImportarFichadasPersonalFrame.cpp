/*
 * Builds the small form of the punch import: a prompt above three editors, each tied to a property
 * of the import by its name. The names must match those declared by TImportarFichadasPersonal.
 */
#include "Payroll/Calculation/ImportarFichadasPersonalFrame.h"

#include <QLabel>

#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateImportarFichadasPersonalFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("ImportarFichadasPersonal"), 435, 142);
    auto* estado = new QLabel(QStringLiteral("Haga clic en el rayo para comenzar la importación"), f);
    // SetEstadoVisible looks the label up by this name to hide it during the import, and the style
    // sheet below selects it by the same name, so the three must change together.
    estado->setObjectName(QStringLiteral("lblEstado"));
    estado->setGeometry(5, 5, 297, 25);
    estado->setAlignment(Qt::AlignCenter);
    const QColor info = estado->palette().color(QPalette::ToolTipBase);
    estado->setStyleSheet(QStringLiteral("QLabel#lblEstado { background-color: %1; border: 1px solid yellow; "
                                         "border-radius: 3px; }")
                              .arg(info.name()));
    // created in tab order: from, company, to
    f->Add<TsoDate>(f, QStringLiteral("FECHA_DESDE"), QRect(5, 36, 200, 21), QStringLiteral("Desde:"));
    f->Add<TsoLinkedObject>(f, QStringLiteral("EMPRESA"), QRect(5, 63, 400, 21), QStringLiteral("Empresa:"));
    f->Add<TsoDate>(f, QStringLiteral("FECHA_HASTA"), QRect(205, 36, 200, 21), QStringLiteral("Hasta:"));
    return f;
}

}  // namespace tarvelo
