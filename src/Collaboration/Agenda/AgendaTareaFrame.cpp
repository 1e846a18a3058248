// The frames of a task and its parts: shown by the view window (every editor locked).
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

namespace {
// The frame comes back without a parent, so whoever receives it must give it one or delete it.
QWidget* NewFrame(const char* name, int width, int height) {
    auto* frame = new QWidget();
    frame->setObjectName(QString::fromLatin1(name));
    frame->resize(width, height);
    return frame;
}
}  // namespace

// Stacks the task's fields in one column and gives the recipient list the space left below.
// Locking comes last because it works on the children that exist at that moment.
QWidget* CreateAgendaTareaFrame(TSystemObject*) {
    QWidget* frame = NewFrame("AgendaTarea", 520, 470);
    TFramePlacer p(frame, 8, 8, 100);
    p.Add<TsoDate>(QStringLiteral("edtFECHA"), QStringLiteral("&Fecha:"), 220);
    p.Add<TsoTime>(QStringLiteral("edtHORA"), QStringLiteral("&Hora:"), 160);
    p.Add<TsoLinkedObject>(QStringLiteral("edtTIPO_UUID"), QStringLiteral("&Tipo de Agenda:"), 400);
    p.Add<TsoString>(QStringLiteral("edtTITULO"), QString::fromUtf8("Tít&ulo:"), 400);
    p.Add<TsoMemo>(QStringLiteral("edtNOTA"), QStringLiteral("&Nota:"), 500, 70);
    p.Add<TsoBoolean>(QStringLiteral("edtPRIVADO"), QStringLiteral("&Privado:"), 140);
    p.Add<TsoLinkedObject>(QStringLiteral("edtORIGINANTE_UUID"), QStringLiteral("&Originante:"), 400);
    p.Add<TsoLinkedObject>(QStringLiteral("edtINTERESADO_UUID"), QStringLiteral("&Empleado:"), 400);
    p.Add<TsoDateTime>(QStringLiteral("edtCIERRE_FECHA_HORA"), QStringLiteral("&Fecha Cierre:"), 260);
    p.Add<TsoLinkedObject>(QStringLiteral("edtCIERRE_USUARIO_UUID"), QStringLiteral("&Usuario Cierre:"), 400);
    auto* recipients = new TsoEmbededList(frame);
    recipients->setObjectName(QStringLiteral("edtDESTINATARIOS"));
    recipients->SetStyle(osEmbeded);
    // The list starts 4 below the column's end and stops 8 above the frame's bottom edge: with
    // Next() at 300 it runs from 304 for a height of 158, down to 462 of 470.
    recipients->setGeometry(8, p.Next() + 4, 500, 470 - p.Next() - 12);
    Anchor(recipients, frame->size(), kAnchorAll);
    // Disabling the direct children is enough, since Qt disables a widget's own children with it.
    // The loop also takes in the recipient list, so the two lines that follow must stay after it.
    for (QWidget* w : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setEnabled(false);
    // Enabled again so that its rows can still be reached, but read-only so that they cannot be
    // changed.
    recipients->setEnabled(true);
    recipients->SetReadOnly(true);
    return frame;
}

QWidget* CreateAgendaDestinatariosFrame(TSystemObject*) {
    QWidget* frame = NewFrame("AgendaDestinatarios", 420, 90);
    TFramePlacer p(frame, 8, 8, 90);
    p.Add<TsoLinkedObject>(QStringLiteral("edtUSUARIO_UUID"), QStringLiteral("&Destinatario:"), 400);
    p.Add<TsoStringCode>(QStringLiteral("edtINTERACCION"), QString::fromUtf8("&Interacción:"), 240);
    p.Add<TsoBoolean>(QStringLiteral("edtPENDIENTE"), QStringLiteral("&Pendiente:"), 140);
    return frame;
}

QWidget* CreateRegistroAgendaAdjuntoFrame(TSystemObject*) {
    QWidget* frame = NewFrame("RegistroAgendaAdjunto", 420, 40);
    TFramePlacer p(frame, 8, 8, 60);
    // Add returns the new editor, which is disabled at once: the title can be read here but not
    // typed.
    p.Add<TsoString>(QStringLiteral("edtTITULO"), QString::fromUtf8("Tít&ulo:"), 400)->setEnabled(false);
    return frame;
}

QWidget* CreateAgendaTiposFrame(TSystemObject*) {
    QWidget* frame = NewFrame("AgendaTipos", 420, 40);
    TFramePlacer p(frame, 8, 8, 80);
    p.Add<TsoString>(QStringLiteral("edtDESCRIPCION"), QString::fromUtf8("&Descripción:"), 400);
    return frame;
}

// Fields stand on the left, note and closing time on the right, and a line closes the frame at the
// bottom. The completion window finds that line by its object name, so the name must not change on
// one side only.
QWidget* CreateAgendaNovedadFrame(TSystemObject*) {
    QWidget* frame = NewFrame("AgendaNovedad", 640, 132);
    TFramePlacer p(frame, 8, 6, 100);
    p.Add<TsoDate>(QStringLiteral("edtFECHA"), QStringLiteral("&Fecha:"), 220)->SetReadOnly(true);
    auto* hora = p.Add<TsoTime>(QStringLiteral("edtHORA"), QStringLiteral("&Hora:"), 160);
    hora->SetReadOnly(true);
    hora->setEnabled(false);
    p.Add<TsoString>(QStringLiteral("edtTITULO"), QString::fromUtf8("Título:"), 300)->SetReadOnly(true);
    p.Add<TsoString>(QStringLiteral("edtORIGINANTE_UUID"), QStringLiteral("Registrado por:"), 300)->SetReadOnly(true);
    p.Add<TsoString>(QStringLiteral("edtCIERRE_USUARIO_UUID"), QStringLiteral("Realizado por:"), 300)
        ->SetReadOnly(true);
    // This column starts at 316 and its note is 316 wide, so it ends at 632, 8 short of the
    // frame's right edge.
    TFramePlacer right(frame, 316, 6, 0);
    auto* nota = right.AddTop<TsoMemo>(QStringLiteral("edtNOTA"), QStringLiteral("&Nota:"), 316, 72);
    nota->SetReadOnly(true);
    auto* cierre = right.Add<TsoDateTime>(QStringLiteral("edtCIERRE_FECHA_HORA"), QStringLiteral("Cierre:"), 260);
    cierre->SetReadOnly(true);
    cierre->SetLabelWidth(60);  // the column's captions are on top; this one beside, never hidden
    auto* separator = new QWidget(frame);
    separator->setObjectName(QStringLiteral("Separador"));
    // A plain QWidget does not fill itself with its palette's window colour unless this is set.
    separator->setAutoFillBackground(true);
    QPalette pal = separator->palette();
    pal.setColor(QPalette::Window, Qt::darkGray);
    separator->setPalette(pal);
    // Covers the lowest 3 of the 132 rows, from 129 on. The position is fixed for the size set
    // above, so code that widens the frame must place the line again.
    separator->setGeometry(0, frame->height() - 3, frame->width(), 3);
    return frame;
}

}  // namespace tarvelo
