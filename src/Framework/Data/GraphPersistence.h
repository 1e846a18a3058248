#pragma once
// The database side of the object graph: how references and lists are read, written
// with their owner and deleted with it; candidate lists; quick search. Installed with
// the program's data manager.
#include <QString>

namespace tarvelo {

class TSystemData;
class TBasicListProperty;
class TSystemObject;

// Registers the reference and list handlers of the persistence and the graph store.
void InstallGraphPersistence();
void UninstallGraphPersistence();

// Writes a list's link rows or items in the owner's unit of work, before the owner's
// own row. False when a statement failed; `error` then says what.
bool SaveListItems(TBasicListProperty& list, TSystemData& data, QString& error);

}  // namespace tarvelo
