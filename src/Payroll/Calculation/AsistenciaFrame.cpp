/*
 * Builds the edit frames for four attendance classes, one factory each. None of the factories
 * looks at the object it is handed. Each returns a new frame that the caller must take over, and
 * the controls placed on it are created against that frame.
 */
#include "Payroll/Calculation/AsistenciaFrame.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>

#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

QObject* CreateFichadaFrame(TSystemObject*) { return new TPayrollEditFrame(QStringLiteral("Fichada"), 320, 240); }

QObject* CreateFeriadoFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("Feriado"), 374, 66);
    QLineEdit* nombre = PlainEdit(f, QStringLiteral("NOMBRE"), QRect(57, 8, 300, 19));
    auto* fecha = new QDateEdit(f);
    fecha->setObjectName(QStringLiteral("edtFECHA"));
    fecha->setGeometry(56, 32, 121, 19);
    fecha->setCalendarPopup(true);
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // calendarWidget() gives null unless the popup is switched on and the format shows date parts,
    // so both calls above have to stay ahead of this one.
    fecha->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    fecha->calendarWidget()->setWindowTitle(QStringLiteral("Seleccione una fecha"));
    // Labels come last because each is passed the edit it belongs to.
    PlainLabel(f, QStringLiteral("lblNombre"), QPoint(8, 11), QStringLiteral("&Nombre:"), nombre);
    PlainLabel(f, QStringLiteral("lblFecha"), QPoint(15, 35), QStringLiteral("&Fecha:"), fecha);
    return f;
}

QObject* CreateEmpresaHorarioFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("HorarioEmpresa"), 270, 105);
    // Rows are 27 pixels apart (16, 43, 70); the last ends at 91, inside the frame's height of
    // 105.
    f->Add<TsoStringCode>(f, QStringLiteral("DIA"), QRect(16, 16, 245, 21), QStringLiteral("&Día:"));
    f->Add<TsoTime>(f, QStringLiteral("INICIO"), QRect(16, 43, 173, 21), QStringLiteral("D&esde:"));
    f->Add<TsoTime>(f, QStringLiteral("FIN"), QRect(16, 70, 173, 21), QStringLiteral("&Hasta:"));
    return f;
}

QObject* CreateAsistenciaPersonalFrame(TSystemObject*) {
    return new TPayrollEditFrame(QStringLiteral("AsistenciaPersonal"), 270, 105);
}

}  // namespace tarvelo
