#pragma once
// The attendance module: puts the attendance figures under "Reportes".
#include "Framework/Modules/SystemModule.h"

namespace tarvelo {

class TModuloAsistencia : public TSystemModule {
    Q_OBJECT
public:
    explicit TModuloAsistencia(TSystemModuleItem* item);
    void InitializeModule() override;
    void RegisterActions() override;
    void FinalizeModule() override;
};

}  // namespace tarvelo
