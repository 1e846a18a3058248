/*
 * Builds the edit form of a yearly tax scale, with the year and description in a top panel and the
 * embedded list of brackets on a page below.
 */
#include "Payroll/Model/GananciasFrame.h"

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateGananciasFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Ganancias"), 620, 350);
    auto* panel = new QWidget(frame);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, frame->width(), 35);
    auto* label = new TsoLabel(panel);
    label->setObjectName(QStringLiteral("lblPERIODO"));
    label->setGeometry(7, 8, 100, 21);
    label->SetCaption(QStringLiteral("&Periodo:"));
    // The caption is empty and its width 0 because the separate label above carries the text; the
    // label is linked to the inner editor once that exists.
    auto* periodo = frame->Add<TsoInteger>(panel, QStringLiteral("PERIODO_ANO"), QRect(113, 8, 80, 21), QString(), 0);
    periodo->SetMinValue(0);
    periodo->SetMaxValue(0);
    label->SetFocusControl(periodo->Editor());
    frame->Add<TsoString>(panel, QStringLiteral("DESCRIPCION"), QRect(240, 8, 300, 21),
                          QStringLiteral("&Descripción: "), 110);
    frame->AddPages(QRect(3, 35, 600, 290));
    QWidget* escala = frame->AddPage(QStringLiteral("pgEscala"), QStringLiteral("Escala"), 0);
    auto* list = new TsoEmbededList(escala);
    list->setObjectName(QStringLiteral("edtESCALA"));
    list->SetStyle(osEmbeded);
    list->SetReadOnly(false);
    list->SetCaption(QString());
    list->setGeometry(0, 0, 588, 257);
    // This must follow AddPages, since PageSize is empty without the page control and the margins
    // would be computed wrongly.
    TPayrollEditFrame::AnchorAll(list, frame->PageSize());
    return frame;
}

}  // namespace tarvelo
