// The frame of a new task: what, when and for whom on the left, the repetition on the
// right, the recipient lines below both.
#include <QLabel>
#include <QWidget>

#include "Collaboration/Agenda/AgendaFrames.h"
#include "Framework/Security/SecurityFrames.h"
#include "Framework/Ui/Anchors.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/SoMemo.h"

namespace tarvelo {


QWidget* CreateAgendaTareaAltaFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("AgendaTareaAlta"));
    frame->resize(760, 470);
    // created in tab order: type, title, note, private, employee, recipients, repetition,
    // then date, time, interval, final date
    TFramePlacer left(frame, 8, 58, 100);
    left.Add<TsoLinkedObject>(QStringLiteral("edtTIPO_UUID"), QStringLiteral("&Tipo de Agenda:"), 420);
    left.Add<TsoString>(QStringLiteral("edtTITULO"), QString::fromUtf8("Tít&ulo:"), 420);
    left.Add<TsoMemo>(QStringLiteral("edtNOTA"), QStringLiteral("&Nota:"), 420, 80);
    left.Add<TsoBoolean>(QStringLiteral("edtPRIVADO"), QStringLiteral("&Privado:"), 140);
    left.Add<TsoLinkedObject>(QStringLiteral("edtINTERESADO_UUID"), QStringLiteral("&Empleado:"), 420);
    auto* recipients = new TsoEmbededList(frame);
    recipients->setObjectName(QStringLiteral("edtDESTINATARIOS"));
    recipients->SetStyle(osEmbeded);
    recipients->SetReadOnly(false);
    const int top = left.Next() + 4;
    recipients->setGeometry(8, top, 744, 470 - top - 8);
    Anchor(recipients, frame->size(), kAnchorAll);
    auto* header = new QLabel(QStringLiteral("Repeticiones"), frame);
    header->setObjectName(QStringLiteral("lblRepeticiones"));
    header->setGeometry(444, 8, 300, 18);
    TFramePlacer right(frame, 444, 30, 110);
    right.Add<TsoStringCode>(QStringLiteral("edtTIPO_REPETICION"), QString::fromUtf8("&Tipo de Repetición:"), 300);
    TFramePlacer when(frame, 8, 8, 70);
    when.Add<TsoDate>(QStringLiteral("edtFECHA"), QStringLiteral("&Fecha:"), 200);
    when.Add<TsoTime>(QStringLiteral("edtHORA"), QStringLiteral("&Hora:"), 150);
    right.Add<TsoInteger>(QStringLiteral("edtINTERVALO"), QStringLiteral("&Intervalo:"), 200);
    right.Add<TsoDate>(QStringLiteral("edtFECHA_FINAL"), QStringLiteral("Fecha F&inal:"), 240);
    return frame;
}

}  // namespace tarvelo
