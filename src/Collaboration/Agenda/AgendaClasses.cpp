/*
 * Keeps one static list of the agenda's class descriptors and enters them in, or takes them out
 * of, the system's class registry. Both entry points walk the same list, so what one registers the
 * other covers. Registration looks each name up first and leaves an existing entry alone, so a
 * second call does not register a class twice.
 */
#include "Collaboration/Agenda/AgendaClasses.h"

#include "Collaboration/Agenda/AgendaDestinatarios.h"
#include "Collaboration/Agenda/AgendaNovedad.h"
#include "Collaboration/Agenda/AgendaTarea.h"
#include "Collaboration/Agenda/AgendaTareaAlta.h"
#include "Collaboration/Agenda/AgendaTipos.h"
#include "Collaboration/Agenda/GruposDeTrabajo.h"
#include "Collaboration/Agenda/RegistroAgendaAdjunto.h"
#include "Collaboration/Agenda/RegistroDestEmail.h"
#include "Collaboration/Agenda/RegistroDestinatario.h"
#include "Collaboration/Agenda/RegistrosDeAgenda.h"
#include "Collaboration/Agenda/UsuariosGrupos.h"
#include "Framework/Core/ObjectFactory.h"

namespace tarvelo {

namespace {
// Groups first: the recipient lines and the creation refer to them.
const TSystemObjectClass* const* Classes(int& count) {
    // A function-local static is built on the first call, so the StaticClass() calls run then and
    // not during static initialisation, and the returned pointer stays valid afterwards.
    static const TSystemObjectClass* const classes[] = {
        &TUsuariosGrupos::StaticClass(),       &TGruposDeTrabajo::StaticClass(),
        &TRegistroDestinatario::StaticClass(), &TRegistroDestEmail::StaticClass(),
        &TRegistrosDeAgenda::StaticClass(),    &TAgendaTipos::StaticClass(),
        &TAgendaDestinatarios::StaticClass(),  &TRegistroAgendaAdjunto::StaticClass(),
        &TAgendaTarea::StaticClass(),          &TAgendaNovedad::StaticClass(),
        &TAgendaTareaAlta::StaticClass(),
    };
    // Taken from the array itself, so a new class needs just its entry above.
    count = static_cast<int>(std::size(classes));
    return classes;
}
}  // namespace

void RegisterAgendaClasses() {
    int count = 0;
    const TSystemObjectClass* const* classes = Classes(count);
    for (int k = 0; k < count; ++k)
        if (!FindSystemObjectClass(classes[k]->name)) RegisterSystemObjectClass(*classes[k]);
}

void UnregisterAgendaClasses() {
    int count = 0;
    const TSystemObjectClass* const* classes = Classes(count);
    for (int k = 0; k < count; ++k) UnregisterSystemObjectClass(*classes[k]);
}

}  // namespace tarvelo
