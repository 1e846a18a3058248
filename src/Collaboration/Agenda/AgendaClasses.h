#pragma once
// The agenda's business classes, registered at start.
namespace tarvelo {

void RegisterAgendaClasses();
void UnregisterAgendaClasses();

}  // namespace tarvelo
