#pragma once
// The document roles a workstation assigns a printer to (table CONFIGURACION_PRN_SYS).
// The program seeds them with readable keys; the operator may rename them but neither
// add nor delete any.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TImpresoraDelSistema : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TImpresoraDelSistema, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    // Registers the permission tasks and seeds the roles the stored version lacks.
    void UpgradeData(int storedVersion) override;

    TBasicProperty* GetNombre() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
};

// Permission tasks 21 and 22.
extern const QString kTareaImpresorasDelSistema;  // "CONFIG_PRN_SYS"
extern const QString kTareaImpresorasDelEquipo;   // "CONFIG_PRN_CMP"

}  // namespace tarvelo
