#pragma once
// One quick-access row: a toolbar button the user chose, in his order (table
// CONFIGURACION_USR_TLB). The toolbar is built from these rows at login.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TConfiguracionUsuarioToolbar : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TConfiguracionUsuarioToolbar, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    QObject* CreateDefaultFrame() override;  // an empty frame: rows are kept by the quick-access window
};

}  // namespace tarvelo
