/*
 * Builds the edit forms for a salary receipt and for its concept and deduction lines. The three
 * public factories ignore their object argument and return a new TPayrollEditFrame whose controls
 * are tied to properties by name. The receipt form puts two embedded lists and a memo on tabbed
 * pages, with the employee above them and read-only totals below. The two line forms share
 * LineFrame and differ in name, height and linked property.
 */
#include "Payroll/Calculation/ReciboSueldoFrame.h"

#include "Framework/Ui/Anchors.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/SoMemo.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

namespace {

TjvObjectList* EmbeddedList(QWidget* page, const QString& property, const QSize& pageSize) {
    return TPayrollEditFrame::AddEmbeddedList(page, QStringLiteral("edt") + property, QRect(0, 0, 588, 257), pageSize);
}

// The fields sit 27 units apart (tops 16, 43, 70) and the last one ends at 91, so the heights
// passed in, 103 and 105, leave a small margin below it.
QObject* LineFrame(const QString& name, int height, const QString& linkProperty, const QString& linkCaption) {
    auto* f = new TPayrollEditFrame(name, 424, height);
    f->Add<TsoLinkedObject>(f, linkProperty, QRect(10, 16, 400, 21), linkCaption);
    f->Add<TsoDouble>(f, QStringLiteral("CANTIDAD"), QRect(10, 43, 221, 21), QStringLiteral("&Cantidad:"));
    f->Add<TsoDouble>(f, QStringLiteral("IMPORTE"), QRect(10, 70, 221, 21), QStringLiteral("&Importe:"));
    return f;
}

}  // namespace

QObject* CreateReciboSueldoFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("ReciboSueldo"), 620, 480);
    // the pages come first in the tab order, the employee second
    f->AddPages(QRect(3, 35, 600, 290));
    // Read after AddPages has laid out the page area; both lists and the memo are placed against
    // this one size.
    const QSize page = f->PageSize();
    QWidget* general = f->AddPage(QStringLiteral("pgGeneral"), QStringLiteral("General"), 3);
    EmbeddedList(general, QStringLiteral("DETALLE"), page);
    QWidget* ganancias = f->AddPage(QStringLiteral("pgGanancias"), QStringLiteral("Ganancias"), 8);
    EmbeddedList(ganancias, QStringLiteral("DEDUCCIONES"), page);
    QWidget* observaciones = f->AddPage(QStringLiteral("pgObservaciones"), QStringLiteral("Observaciones"), 3);
    // the caption above; arranged first, then sized, so the editor fills the page
    auto* memo = new TsoMemo(observaciones);
    memo->setObjectName(QStringLiteral("edtOBSERVACIONES"));
    memo->SetCaption(QStringLiteral("&Observaciones:"));
    memo->SetLabelLayout(llTop);
    memo->ArrangeControls();
    memo->setGeometry(QRect(QPoint(0, 0), page));
    TPayrollEditFrame::AnchorAll(memo, page);
    f->Add<TsoLinkedObject>(f, QStringLiteral("PERSONAL"), QRect(10, 8, 400, 21), QStringLiteral("&Empleado:"));
    struct Total {
        const char* property;
        const char* caption;
        int top;
    };
    // The totals keep a step of 27 units; the last ends at 438 + 21 = 459, inside the form's
    // height of 480.
    for (const Total& t :
         {Total{"HABERES", "&H. Remunerativos", 330}, Total{"DESCUENTOS", "Deducciones:", 357},
          Total{"ASIGNACIONES", "&H. No Remunerativos:", 384}, Total{"A_PERCIBIR", "&A percibir:", 411},
          Total{"CONTRIBUCIONES", "&Contribuciones:", 438}}) {
        auto* c = f->Add<TsoDouble>(f, QString::fromLatin1(t.property), QRect(373, t.top, 231, 21),
                                    QString::fromUtf8(t.caption), 110);
        c->SetReadOnly(true);
        // Held to the right and bottom edges relative to the form's present size, so the totals
        // keep their distance from that corner when the form is resized.
        Anchor(c, f->size(), akRight | akBottom);
    }
    return f;
}

QObject* CreateReciboSueldoDetalleFrame(TSystemObject*) {
    return LineFrame(QStringLiteral("ReciboSueldoDetalle"), 103, QStringLiteral("CONCEPTO"),
                     QStringLiteral("&Concepto:"));
}

QObject* CreateReciboSueldoDeduccionFrame(TSystemObject*) {
    return LineFrame(QStringLiteral("ReciboSueldoDeduccion"), 105, QStringLiteral("DEDUCCION"),
                     QStringLiteral("&Deducción:"));
}

}  // namespace tarvelo
