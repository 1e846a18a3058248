/*
 * Lays out the edit form of a payroll run and keeps its SAC heading in step with the SAC fields.
 * CreateLiquidacionFrame places the editors, each tied to a property of TLiquidacion by name, and
 * finally sets the visibility that suits the run's type. Later changes of type reach
 * SetControlVisible from the run itself.
 */
#include "Payroll/Calculation/LiquidacionFrame.h"

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Calculation/Liquidacion.h"

namespace tarvelo {

TLiquidacionFrame::TLiquidacionFrame() : TPayrollEditFrame(QStringLiteral("Liquidacion"), 840, 342) {}

// The SAC heading is a plain label with no property of its own, so it follows SAC_SEMESTRE, whose
// name is matched without regard to case. SAC_ANO does not touch it. Until the label exists, only
// the editor is affected.
void TLiquidacionFrame::SetControlVisible(const QString& propertyName, bool visible) {
    TPayrollEditFrame::SetControlVisible(propertyName, visible);
    if (propertyName.compare(QLatin1String("SAC_SEMESTRE"), Qt::CaseInsensitive) == 0)
        if (auto* label = findChild<TsoLabel*>(QStringLiteral("lblSAC"))) label->setVisible(visible);
}

QObject* CreateLiquidacionFrame(TSystemObject* object) {
    auto* f = new TLiquidacionFrame();
    TsoLabel* periodo = TPayrollEditFrame::AddLabel(f, QStringLiteral("lblPERIODO"), QRect(16, 16, 100, 21),
                                                    QStringLiteral("&Periodo:"));
    auto* mes = f->Add<TsoInteger>(f, QStringLiteral("PERIODO_MES"), QRect(118, 16, 80, 21), QString(), 0);
    // One label serves both the month and the year, which is why their own captions are empty. Its
    // shortcut key leads to the month.
    periodo->SetFocusControl(mes);
    f->Add<TsoInteger>(f, QStringLiteral("PERIODO_ANO"), QRect(204, 16, 80, 21), QString(), 0);
    f->Add<TsoStringCode>(f, QStringLiteral("TIPO"), QRect(16, 43, 337, 21), QStringLiteral("&Tipo:"));
    f->Add<TsoString>(f, QStringLiteral("DESCRIPCION"), QRect(16, 70, 337, 21), QStringLiteral("&Descripción:"));
    f->Add<TsoLinkedObject>(f, QStringLiteral("EMPRESA"), QRect(16, 97, 337, 21), QStringLiteral("Empresa:"), 100);
    f->Add<TsoDate>(f, QStringLiteral("FECHA_LIQUIDACION"), QRect(359, 16, 200, 21),
                    QStringLiteral("&Fecha Liquidación:"));
    f->Add<TsoDate>(f, QStringLiteral("FECHA_PAGO"), QRect(359, 43, 200, 21), QStringLiteral("Fecha Pa&go:"));
    TsoLabel* ultimo = TPayrollEditFrame::AddLabel(f, QStringLiteral("lblULTIMO_PERIODO"), QRect(359, 70, 100, 21),
                                                   QStringLiteral("&Último Periodo:"));
    auto* ultimoMes =
        f->Add<TsoInteger>(f, QStringLiteral("PERIODO_ULTIMO_APORTE_MES"), QRect(458, 70, 40, 21), QString(), 0);
    // The same arrangement as the period above: a single label for two editors, with the focus
    // going to the month.
    ultimo->SetFocusControl(ultimoMes);
    f->Add<TsoInteger>(f, QStringLiteral("PERIODO_ULTIMO_APORTE_ANO"), QRect(499, 70, 60, 21), QString(), 0);
    f->Add<TsoDate>(f, QStringLiteral("FECHA_ULTIMO_DEPOSITO"), QRect(359, 97, 200, 21),
                    QStringLiteral("&Ultimo Depósito:"));
    TPayrollEditFrame::AddEmbeddedList(f, QStringLiteral("edtRECIBOS"), QRect(16, 124, 553, 205), f->size());
    auto* numero =
        f->Add<TsoInteger>(f, QStringLiteral("NUMERO"), QRect(717, 16, 120, 19), QStringLiteral("Número:"), 50);
    numero->SetMinValue(1);
    numero->SetMaxValue(9999999);
    f->Add<TsoStringCode>(f, QStringLiteral("SAC_SEMESTRE"), QRect(565, 70, 140, 21), QStringLiteral("&Semestre:"), 55);
    f->Add<TsoInteger>(f, QStringLiteral("SAC_ANO"), QRect(565, 97, 140, 21), QStringLiteral("&Año:"), 55);
    f->Add<TsoStringCode>(f, QStringLiteral("TIPO_EMPLEADOS"), QRect(565, 16, 140, 21), QStringLiteral("&Empleados:"),
                          60);
    TsoLabel* sac =
        TPayrollEditFrame::AddLabel(f, QStringLiteral("lblSAC"), QRect(627, 43, 40, 21), QStringLiteral("SAC"));
    QFont font = sac->font();
    font.setBold(true);
    font.setPointSize(9);
    sac->setFont(font);
    // The font is also given to the label inside the control, when there is one, so that the
    // heading's own text turns bold.
    if (QLabel* inner = sac->InnerLabel()) inner->setFont(font);

    // The cast gives null for no object or one of another class, and the SAC fields then start
    // hidden.
    auto* run = dynamic_cast<TLiquidacion*>(object);
    const bool sacVisible = run && run->SacControlsVisible();
    // Must come after the controls and lblSAC are created, because SetControlVisible looks the
    // heading up among the frame's children.
    for (const char* name : {"SAC_SEMESTRE", "SAC_ANO"}) f->SetControlVisible(QString::fromLatin1(name), sacVisible);
    return f;
}

}  // namespace tarvelo
