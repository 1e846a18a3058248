#pragma once
// The edit frames of e-mails, their recipients and attachments, and the mail settings.
#include <QWidget>

namespace tarvelo {

class TSystemObject;

// Registers the frames ("<Class>_frm"). Once.
void RegisterEmailFrames();

QWidget* CreateEmailFrame(TSystemObject* object);
QWidget* CreateEmailDestinatarioFrame(TSystemObject* object);
QWidget* CreateEmailAdjuntoFrame(TSystemObject* object);
QWidget* CreateEmailConfigFrame(TSystemObject* object);

}  // namespace tarvelo
