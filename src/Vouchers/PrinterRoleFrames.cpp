/*
 * Builds the edit frames of three printer role classes and registers a factory for each, so a
 * frame is made when its registered name is asked for. A factory ignores the object it is passed,
 * creates a new frame of fixed size, fills it with controls named after fields, and hands it to
 * the caller without keeping a pointer.
 */
#include "Vouchers/PrinterRoleFrames.h"

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

namespace {

QObject* CreateImpresoraDelSistemaFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("ImpresoraDelSistema"), 437, 60);
    frame->Add<TsoString>(frame, QStringLiteral("NOMBRE"), QRect(16, 3, 300, 21), QStringLiteral("&Nombre:"));
    frame->Add<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(16, 30, 400, 21),
                          QStringLiteral("&Descripción:"));
    return frame;
}

QObject* CreateImpresorasDelEquipoFrame(TSystemObject*) {
    // One size serves the frame, the list and the anchoring, so the list covers the whole frame;
    // change it here and the three stay equal.
    const QSize size(320, 240);
    auto* frame = new TPayrollEditFrame(QStringLiteral("ImpresorasDelEquipo"), size.width(), size.height());
    auto* list = new TsoEmbededList(frame);
    list->setObjectName(QStringLiteral("edtIMPRESORAS"));
    list->setGeometry(QRect(QPoint(0, 0), size));
    list->SetStyle(osEmbeded);
    list->SetCaption(QString());
    list->SetReadOnly(false);
    list->SetAlternateColors(false);
    list->SetCanChangeOrder(false);
    TPayrollEditFrame::AnchorAll(list, size);
    return frame;
}

QObject* CreateImpresoraDelEquipoFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("ImpresoraDelEquipo"), 441, 116);
    frame->Add<TsoLinkedObject>(frame, QStringLiteral("IMPRESORA"), QRect(16, 11, 400, 21),
                                QStringLiteral("Impresora:"));
    auto* printer =
        frame->Add<TsoString>(frame, QStringLiteral("ASIGNADA"), QRect(16, 38, 400, 21), QStringLiteral("&Asignada:"));
    // This mode is set after Add, which is why the pointer it returns is kept for this field
    // alone.
    printer->SetEditMode(semComboList);
    frame->Add<TsoStringCode>(frame, QStringLiteral("MODALIDAD"), QRect(16, 65, 400, 21),
                              QStringLiteral("&Modalidad:"));
    frame->Add<TsoBoolean>(frame, QStringLiteral("VISTA_PREVIA"), QRect(16, 92, 121, 17),
                           QStringLiteral("&Vista Previa:"));
    return frame;
}

}  // namespace

void RegisterPrinterRoleFrames() {
    // The text is the look-up key, the class name followed by "_frm"; renaming a class means
    // changing its key too.
    RegisterFrameClass(QStringLiteral("TImpresoraDelSistema_frm"), CreateImpresoraDelSistemaFrame);
    RegisterFrameClass(QStringLiteral("TImpresorasDelEquipo_frm"), CreateImpresorasDelEquipoFrame);
    RegisterFrameClass(QStringLiteral("TImpresoraDelEquipo_frm"), CreateImpresoraDelEquipoFrame);
}

}  // namespace tarvelo
