// The edit frames of system requests and of their progress entries.
#include "Framework/Security/SecurityFrames.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoImage.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/SoMemo.h"

namespace tarvelo {

namespace {
// The bounds are relative to the parent, which also owns the panel and deletes it.
QWidget* Panel(QWidget* parent, const QString& name, const QRect& bounds) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setGeometry(bounds);
    return panel;
}
}  // namespace

// Builds three bands over the full width: the request's data on top, texts and picture in the
// middle, and the handling data with the entries at the bottom. Each control's name is "edt" plus
// the name of its property, so renaming a property means renaming its control too.
QWidget* CreateSolicitudDeSistemaFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("SolicitudDeSistema"));
    const int width = 780;
    frame->resize(width, 520);

    QWidget* top = Panel(frame, QStringLiteral("pnl1"), QRect(0, 0, width, 97));
    // The top band has three columns, each with its own placer, starting at 8, 266 and 514. A row
    // takes 21 plus a gap of 4, so the three rows start at 8, 33 and 58 and end at 79, inside the
    // 97 of the panel.
    TFramePlacer first(top, 8, 8, 80);
    first.Add<TsoLinkedObject>(QStringLiteral("edtSOLICITANTE"), QStringLiteral("&Solicitante:"), 250);
    first.Add<TsoStringCode>(QStringLiteral("edtTIPO"), QStringLiteral("&Tipo: "), 250);
    first.Add<TsoStringCode>(QStringLiteral("edtPRIORIDAD"), QStringLiteral("&Prioridad"), 250);
    TFramePlacer second(top, 266, 8, 70);
    second.Add<TsoInteger>(QStringLiteral("edtNUMERO"), QStringLiteral("&Número: "), 220)->SetReadOnly(true);
    second.Add<TsoStringCode>(QStringLiteral("edtESTADO_SOLICITUD"), QStringLiteral("Estado:"), 240);
    second.Add<TsoDouble>(QStringLiteral("edtAVANCE"), QStringLiteral("Avance:"), 180)
        ->SetDisplayFormat(QStringLiteral(",0.00"));
    TFramePlacer third(top, 514, 8, 100);
    third.Add<TsoDateTime>(QStringLiteral("edtFECHA_SOLICITUD"), QStringLiteral("Fecha Solicitud:"), 258);
    third.Add<TsoDateTime>(QStringLiteral("edtFECHA_ESTIMADA_FINALIZACION"), QStringLiteral("Fin Estimada:"), 258);
    third.Add<TsoDateTime>(QStringLiteral("edtFECHA_CIERRE"), QStringLiteral("Fecha Cierre:"), 258);

    const int bottomHeight = 138;
    // The middle band takes what the other two leave: 520 - 97 - 138 = 285.
    const int middleHeight = frame->height() - 97 - bottomHeight;
    QWidget* middle = Panel(frame, QStringLiteral("pnl2"), QRect(0, 97, width, middleHeight));
    const int imageWidth = 324;
    // The picture keeps a margin of 8 on the right: it starts at 780 - 324 - 8 = 448 and ends at
    // 772.
    TFramePlacer picture(middle, width - imageWidth - 8, 4, 0);
    picture.AddTop<TsoImage>(QStringLiteral("edtCAPTURA"), QStringLiteral(" &Imagen de la Solicitud: "), imageWidth,
                             middleHeight - 8);
    // The 24 is three gaps of 8: left of the memos, between memos and picture, and right of the
    // picture. The memos are 432 wide and end at 440.
    const int memoWidth = width - imageWidth - 24;
    const int resolutionHeight = 81;
    TFramePlacer memos(middle, 8, 4, 0);
    // The 12 is the top margin, the gap that the placer adds and the bottom margin, 4 each. The
    // description is 192 high and ends at 196, and the resolution runs from 200 to 281, level with
    // the picture's lower edge.
    memos.AddTop<TsoMemo>(QStringLiteral("edtDESCRIPCION"), QStringLiteral(" Descripción de la Solicitud: "), memoWidth,
                          middleHeight - resolutionHeight - 12);
    memos.AddTop<TsoMemo>(QStringLiteral("edtRESOLUCION"), QStringLiteral(" Resolución del Caso: "), memoWidth,
                          resolutionHeight);

    QWidget* bottom = Panel(frame, QStringLiteral("sistemas"), QRect(0, 97 + middleHeight, width, bottomHeight));
    // Five rows from 4 on end at 125, within the 138 of this band; a sixth would not fit.
    TFramePlacer systems(bottom, 8, 4, 90);
    systems.Add<TsoTime>(QStringLiteral("edtTIEMPO_ESTIMADO"), QStringLiteral("&Estimado:"), 220);
    systems.Add<TsoTime>(QStringLiteral("edtTIEMPO_UTILIZADO"), QStringLiteral("Utilizado:"), 220);
    systems.Add<TsoInteger>(QStringLiteral("edtPRIORIDAD_ASIGNADA"), QStringLiteral("&Prioridad:"), 220);
    systems.Add<TsoDateTime>(QStringLiteral("edtFECHA_ACORDADA_FINALIZACION"), QStringLiteral("Fin Acordado:"), 220);
    // The request class supplies the candidates for this field through its OnLoadCandidates hook.
    systems.Add<TsoLinkedObject>(QStringLiteral("edtASIGNADO_A"), QStringLiteral("&Asignado A:"), 220)
        ->SetEditMode(lemComboList);
    auto* entries = new TjvObjectList(bottom);
    entries->setObjectName(QStringLiteral("edtNOVEDADES"));
    entries->SetStyle(osEmbeded);
    // The list is placed by hand beside the column: 236 is 8 + 220 + 8, and a width of 536 ends at
    // 772, leaving the same right margin as above.
    entries->setGeometry(236, 4, width - 244, bottomHeight - 8);
    return frame;
}

QWidget* CreateSolicitudDeSistemaNovedadFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("SolicitudDeSistemaNovedad"));
    frame->resize(560, 320);
    // Five rows from 8 on end at 129, inside the 138 of the panel.
    QWidget* top = Panel(frame, QStringLiteral("pnTop"), QRect(0, 0, 560, 138));
    TFramePlacer placer(top, 8, 8, 80);
    placer.Add<TsoDateTime>(QStringLiteral("edtFECHA_INICIO"), QStringLiteral("&Inicio:"), 260);
    placer.Add<TsoDateTime>(QStringLiteral("edtFECHA_FIN"), QStringLiteral("&Fin:"), 260);
    placer.Add<TsoLinkedObject>(QStringLiteral("edtUSUARIO"), QStringLiteral("&Usuario:"), 300);
    placer.Add<TsoStringCode>(QStringLiteral("edtNUEVO_ESTADO_SOLICITUD"), QStringLiteral("&Estado:"), 300);
    placer.Add<TsoInteger>(QStringLiteral("edtAVANCE"), QStringLiteral("&Avance:"), 160);
    // This placer works on the frame itself, so 142 counts from the frame's top, just under the
    // panel. The memo ends at 312 of 320.
    TFramePlacer below(frame, 8, 142, 0);
    below.AddTop<TsoMemo>(QStringLiteral("edtDESCRIPCION"), QStringLiteral("&Descripción:"), 544, 170);
    return frame;
}

}  // namespace tarvelo
