#pragma once
// A workstation's printers (table CONFIGURACION_PRN_EQP): the computer's name and domain
// and one assignment per document role (TImpresoraDelEquipo), which its window edits but
// neither adds to nor deletes from.
#include <QString>

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TEmbededListProperty;
class TSystemDataManager;

class TImpresorasDelEquipo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TImpresorasDelEquipo, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    // The assignments are saved with their workstation: none stores the list's first entry.
    void BeforeSave(bool& cancel) override;

    TBasicProperty* GetComputadoraNombre() const;
    TBasicProperty* GetComputadoraDominio() const;
    TEmbededListProperty* GetImpresoras() const;
    TStringCodeProperty* GetEstado() const;
};

// The UUID of the active workstation row of `computer`. When it or the assignment of an
// active role is missing, they are made first (nothing assigned), in a transaction of
// their own; not while other work of the connection is pending, which must not be
// committed with them. Empty when there is no row and none could be made.
QString PrepareWorkstationPrinters(TSystemDataManager& manager, const QString& computer);

// Whether the logged-in operator may configure this computer's printers: the holders of
// the task "CONFIG_PRN_CMP" and the administrators (whose profile takes no tasks).
bool OperatorMayConfigurePrinters();
extern const QString kSinPermisoImpresorasDelEquipo;
extern const QString kImpresorasDelEquipoNoPreparadas;

}  // namespace tarvelo
