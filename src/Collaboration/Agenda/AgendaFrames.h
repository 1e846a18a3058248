/*
 * Declares one creation function for each agenda class and the call that registers them together.
 * Each function takes the business object and returns its editor as a plain QWidget, so a caller
 * needs no concrete frame type.
 */
#pragma once
// The edit frames of the agenda's classes, registered as "<Class>_frm".
class QWidget;

namespace tarvelo {

class TSystemObject;

QWidget* CreateAgendaTareaFrame(TSystemObject* object);
QWidget* CreateAgendaDestinatariosFrame(TSystemObject* object);
QWidget* CreateRegistroAgendaAdjuntoFrame(TSystemObject* object);
QWidget* CreateAgendaTiposFrame(TSystemObject* object);
QWidget* CreateAgendaNovedadFrame(TSystemObject* object);
QWidget* CreateAgendaTareaAltaFrame(TSystemObject* object);
QWidget* CreateUsuariosGruposFrame(TSystemObject* object);
QWidget* CreateGruposDeTrabajoFrame(TSystemObject* object);
QWidget* CreateRegistrosDeAgendaFrame(TSystemObject* object);
QWidget* CreateRegistroDestinatarioFrame(TSystemObject* object);
QWidget* CreateRegistroDestEmailFrame(TSystemObject* object);

void RegisterAgendaFrames();

}  // namespace tarvelo
