// The frames of user groups, work groups, agenda registers and their lines.
#include <QWidget>

#include "Collaboration/Agenda/AgendaFrames.h"
#include "Framework/Security/SecurityFrames.h"
#include "Framework/Ui/Anchors.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"

namespace tarvelo {

namespace {

// Serves both kinds of group, as DeclareUserGroup gives them the same DESCRIPCION and USUARIOS.
// The frame is made without a parent, so the caller has to give it one or delete it.
QWidget* GroupFrame(const char* name) {
    auto* frame = new QWidget();
    frame->setObjectName(QString::fromLatin1(name));
    frame->resize(460, 320);
    TFramePlacer p(frame, 8, 8, 80);
    p.Add<TsoString>(QStringLiteral("edtDESCRIPCION"), QString::fromUtf8("&Descripción:"), 440);
    auto* members = new TjvObjectList(frame);
    members->setObjectName(QStringLiteral("edtUSUARIOS"));
    members->SetStyle(osLinked);
    members->SetCaption(QStringLiteral("Usuarios"));
    // The list fills what the placer left, with 8 pixels free at the bottom: if Next() is 40, it
    // starts at 44, is 268 high and ends at 312 of 320.
    members->setGeometry(8, p.Next() + 4, 444, 320 - p.Next() - 12);
    Anchor(members, frame->size(), kAnchorAll);
    return frame;
}

}  // namespace

QWidget* CreateUsuariosGruposFrame(TSystemObject*) { return GroupFrame("UsuariosGrupos"); }
QWidget* CreateGruposDeTrabajoFrame(TSystemObject*) { return GroupFrame("GruposDeTrabajo"); }

QWidget* CreateRegistrosDeAgendaFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("RegistrosDeAgenda"));
    frame->resize(520, 420);
    TFramePlacer p(frame, 8, 8, 90);
    p.Add<TsoString>(QStringLiteral("edtDESCRIPCION"), QString::fromUtf8("&Descripción:"), 500);
    p.Add<TsoBoolean>(QStringLiteral("edtDESHABILITADO"), QStringLiteral("Des&habilitado:"), 160);
    auto* users = new TsoEmbededList(frame);
    users->setObjectName(QStringLiteral("edtDESTINATARIOS"));
    users->SetStyle(osEmbeded);
    users->setGeometry(8, p.Next() + 4, 504, 200);
    auto* mails = new TsoEmbededList(frame);
    mails->setObjectName(QStringLiteral("edtEMAILS"));
    mails->SetStyle(osEmbeded);
    // Starts 4 pixels below the users list and ends 8 above the frame's bottom. If Next() is 60,
    // the users take 64 to 264 and the mails 268 to 412 of 420.
    mails->setGeometry(8, p.Next() + 208, 504, 420 - p.Next() - 216);
    // Just the users list stretches in height. The mails list is tied to the bottom and keeps its
    // height, so the two don't overlap when the frame grows.
    Anchor(users, frame->size(), kAnchorAll);
    Anchor(mails, frame->size(), TAnchors(akLeft | akRight | akBottom));
    return frame;
}

QWidget* CreateRegistroDestinatarioFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("RegistroDestinatario"));
    frame->resize(440, 110);
    TFramePlacer p(frame, 8, 8, 80);
    p.Add<TsoStringCode>(QStringLiteral("edtTIPO"), QStringLiteral("&Tipo:"), 220);
    // The type stands above the recipient because TIPO selects whether this field links to a user
    // or to a user group.
    p.Add<TsoLinkedObjectBag>(QStringLiteral("edtDESTINATARIO_UUID"), QStringLiteral("Destinatario"), 420);
    p.Add<TsoBoolean>(QStringLiteral("edtDESHABILITADO"), QStringLiteral("Des&habilitado:"), 160);
    p.Add<TsoStringCode>(QStringLiteral("edtINTERACCION"), QString::fromUtf8("&Interacción:"), 240);
    return frame;
}

// Shows the three properties a user fills in; the line's ESTADO and REGISTRO_UUID get no control.
QWidget* CreateRegistroDestEmailFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("RegistroDestEmail"));
    frame->resize(420, 90);
    TFramePlacer p(frame, 8, 8, 50);
    p.Add<TsoString>(QStringLiteral("edtNOMBRE"), QStringLiteral("&Nombre:"), 400);
    p.Add<TsoString>(QStringLiteral("edtEMAIL"), QStringLiteral("&EMail:"), 400);
    p.Add<TsoStringCode>(QStringLiteral("edtTIPO"), QStringLiteral("&Tipo:"), 220);
    return frame;
}

}  // namespace tarvelo
