/*
 * Fills the frame registry with one factory for each agenda class, under the class name followed
 * by "_frm". The names and the creation functions stand side by side in one local table, which is
 * needed just while the loop runs.
 */
#include "Collaboration/Agenda/AgendaFrames.h"

#include <QWidget>

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

void RegisterAgendaFrames() {
    const std::pair<const char*, QWidget* (*)(TSystemObject*)> frames[] = {
        {"TAgendaTarea_frm", CreateAgendaTareaFrame},
        {"TAgendaDestinatarios_frm", CreateAgendaDestinatariosFrame},
        {"TRegistroAgendaAdjunto_frm", CreateRegistroAgendaAdjuntoFrame},
        {"TAgendaTipos_frm", CreateAgendaTiposFrame},
        {"TAgendaNovedad_frm", CreateAgendaNovedadFrame},
        {"TAgendaTareaAlta_frm", CreateAgendaTareaAltaFrame},
        {"TUsuariosGrupos_frm", CreateUsuariosGruposFrame},
        {"TGruposDeTrabajo_frm", CreateGruposDeTrabajoFrame},
        {"TRegistrosDeAgenda_frm", CreateRegistrosDeAgendaFrame},
        {"TRegistroDestinatario_frm", CreateRegistroDestinatarioFrame},
        {"TRegistroDestEmail_frm", CreateRegistroDestEmailFrame},
    };
    for (const auto& [name, create] : frames) {
        // A plain copy for the lambda to capture: capturing a structured binding is not allowed
        // before C++20, and a reference into the local table would dangle after the return.
        auto* factory = create;
        RegisterFrameClass(QString::fromLatin1(name), [factory](TSystemObject* o) -> QObject* { return factory(o); });
    }
}

}  // namespace tarvelo
