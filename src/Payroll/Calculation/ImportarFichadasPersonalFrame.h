#pragma once
// The frame of the punch import: the prompt, the date range and the company.
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateImportarFichadasPersonalFrame(TSystemObject* object);

}  // namespace tarvelo
