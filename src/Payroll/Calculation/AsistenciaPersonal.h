#pragma once
// TAsistenciaPersonal: the attendance figures of one employee file number for one
// payroll run (its NUMERO); the calculation copies them into the pay slip. Rows come
// from outside the program; its list only shows, filters and deletes them.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TAsistenciaPersonal : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TAsistenciaPersonal, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TIntegerProperty* GetNumeroLiquidacion() const;
    TIntegerProperty* GetLegajo() const;
    TIntegerProperty* GetHorasNormales() const;
    TIntegerProperty* GetPreEntHoras() const;
    TIntegerProperty* GetPosSalHoras() const;
    TIntegerProperty* GetPosEntHoras() const;
    TIntegerProperty* GetPreSalHoras() const;
    TIntegerProperty* GetAusencias() const;
    TIntegerProperty* GetPresencias() const;
    TIntegerProperty* GetHorasTotales() const;

    // The eight figures a pay slip copies, in the order of their column totals.
    static const QStringList& Figures();
};

}  // namespace tarvelo
