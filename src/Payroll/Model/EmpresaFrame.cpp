/*
 * Builds the edit forms of a company and of its bank account. The company form keeps code and name
 * above a set of three pages, for general data, bank accounts and tax data; each control is added
 * to its page's widget and bound by property name. Pages must exist before their controls, and the
 * page control before its pages. The account form is left entirely to a shared builder.
 */
#include "Payroll/Model/EmpresaFrame.h"

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoImage.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"
#include "Payroll/Model/PersonalCuentaBancariaFrame.h"
#include "Payroll/Model/PersonalFrame.h"

namespace tarvelo {

QObject* CreateEmpresaFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("Empresa"), 661, 395);
    f->Add<TsoString>(f, QStringLiteral("ID"), QRect(10, 8, 200, 21), QStringLiteral("Código:"), 120);
    f->Add<TsoString>(f, QStringLiteral("NOMBRE"), QRect(10, 35, 400, 21), QStringLiteral("Nombre o Razón Social:"),
                      120);
    f->AddPages(QRect(3, 62, 647, 326));
    // Read after AddPages has set up the page control; the embedded list below is given this size
    // along with its own rectangle.
    const QSize page = f->PageSize();

    QWidget* empresa = f->AddPage(QStringLiteral("pgEmpresa"), QStringLiteral("Empresa"), 0);
    f->Add<TsoString>(empresa, QStringLiteral("DIRECCION"), QRect(11, 8, 400, 21), QStringLiteral("Domicilio:"), 120);
    f->Add<TsoLinkedObject>(empresa, QStringLiteral("CIUDAD"), QRect(11, 35, 270, 21), QStringLiteral("Ciudad:"), 120);
    f->Add<TsoString>(empresa, QStringLiteral("POSTAL"), QRect(11, 62, 270, 21), QStringLiteral("Código Postal:"), 120);
    // Add returns the new control, which is passed straight on to be set up as a CUIT editor.
    MakeCuitEditor(
        f->Add<TsoString>(empresa, QStringLiteral("CUIT"), QRect(11, 89, 270, 21), QStringLiteral("C.U.I.T.:"), 120));
    f->Add<TsoString>(empresa, QStringLiteral("NUMERO_INSCRIPCION"), QRect(11, 116, 270, 21),
                      QStringLiteral("Número de Inscripción:"), 120);
    f->Add<TsoString>(empresa, QStringLiteral("INFORMACION_DISCRECIONAL"), QRect(11, 143, 270, 21),
                      QStringLiteral("Info. Discrecional:"), 120);
    // Sits right of the fields, which end at x = 281 (11 + 270), and starts at y = 35, below the
    // wider address line that runs to x = 411.
    f->Add<TsoImage>(empresa, QStringLiteral("LOGO"), QRect(294, 35, 329, 245), QStringLiteral("Logo:"), 329, llTop);

    QWidget* cuentas = f->AddPage(QStringLiteral("pgCuentaBancaria"), QStringLiteral("Cuenta Bancaria"), 10);
    f->Add<TsoLinkedObject>(cuentas, QStringLiteral("CUENTA_PRINCIPAL"), QRect(16, 16, 400, 21),
                            QStringLiteral("Cuenta Principal:"), 100)
        ->SetEditMode(lemComboList);
    // The name is written out in full here, "edt" plus the property's name, the form by which the
    // frame rules look up controls.
    TPayrollEditFrame::AddEmbeddedList(cuentas, QStringLiteral("edtCUENTA_BANCARIA"), QRect(18, 43, 591, 238), page);

    QWidget* afip = f->AddPage(QStringLiteral("pgAFIP"), QStringLiteral("AFIP"), 2);
    f->Add<TsoLinkedObject>(afip, QStringLiteral("TIPO_EMPLEADOR"), QRect(11, 8, 400, 21),
                            QStringLiteral("Tipo Empleador:"), 120);
    f->Add<TsoLinkedObject>(afip, QStringLiteral("ACTIVIDAD"), QRect(11, 35, 400, 21), QStringLiteral("Actividad:"),
                            120);
    f->Add<TsoLinkedObject>(afip, QStringLiteral("ZONA"), QRect(11, 62, 400, 21), QStringLiteral("Zona:"), 120);
    return f;
}

QObject* CreateEmpresaCuentaBancariaFrame(TSystemObject*) {
    // The object is not needed to build the form; the name passed is what sets this form apart for
    // the shared builder.
    return CreateBankAccountFrame(QStringLiteral("EmpresaCuentaBancaria"));
}

}  // namespace tarvelo
