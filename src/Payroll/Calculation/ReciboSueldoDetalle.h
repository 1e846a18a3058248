/*
 * Describes a concept line of a slip as a system object whose values are reached through property
 * accessors rather than data members. DeclareProperties has to run before an accessor is used,
 * since it creates the properties they return. The F.931 and base accessors with fixed names go
 * through GetImporteF931 and GetBase, so the range checks and the position arithmetic stay in one
 * place.
 */
#pragma once
// TReciboSueldoDetalle: one pay concept computed for a slip: quantity, unit amount, the
// amount in one of the slip's four columns, its F.931 amount and the bases it feeds.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TReciboSueldoDetalle : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReciboSueldoDetalle, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void DeclareFilters() override;

    // The slip that holds the line; the DETALLE list of TReciboSueldo joins on this link.
    TLinkedObjectProperty* GetRecibo() const;
    TLinkedObjectProperty* GetConcepto() const;
    TDoubleProperty* GetCantidad() const;
    TDoubleProperty* GetImporte() const;
    TDoubleProperty* GetHaberes() const;
    TDoubleProperty* GetDescuentos() const;
    TDoubleProperty* GetAsignaciones() const;
    // The F.931 amount of code k, 1 to 16, and its sixteen named accessors.
    TDoubleProperty* GetImporteF931(int code) const;
    // The named accessors pass codes within 1 to 16 and so avoid the null that GetImporteF931
    // returns outside that range. The codes follow the order of ImportesF931(), and TReciboSueldo
    // uses the same ones.
    TDoubleProperty* GetSueldo() const { return GetImporteF931(1); }
    TDoubleProperty* GetAdicionalRemunerativo() const { return GetImporteF931(2); }
    TDoubleProperty* GetAdicionalNoRemunerativo() const { return GetImporteF931(3); }
    TDoubleProperty* GetAdicionalZonaDesfavorable() const { return GetImporteF931(4); }
    TDoubleProperty* GetPremio() const { return GetImporteF931(5); }
    TDoubleProperty* GetAdicionalHorasExtras() const { return GetImporteF931(6); }
    TDoubleProperty* GetSAC() const { return GetImporteF931(7); }
    TDoubleProperty* GetVacaciones() const { return GetImporteF931(8); }
    TDoubleProperty* GetMaternidad() const { return GetImporteF931(9); }
    TDoubleProperty* GetNoRemunerativoArt() const { return GetImporteF931(10); }
    TDoubleProperty* GetAjusteAporteDecreto561() const { return GetImporteF931(11); }
    TDoubleProperty* GetIncrementoSalarialDecreto14() const { return GetImporteF931(12); }
    TDoubleProperty* GetAporteAdicionalObraSocial() const { return GetImporteF931(13); }
    TDoubleProperty* GetContribAdicionalObraSocial() const { return GetImporteF931(14); }
    TDoubleProperty* GetAporteAdicionalSegSocial() const { return GetImporteF931(15); }
    TDoubleProperty* GetContribTareaDifSegSocial() const { return GetImporteF931(16); }
    // Bases 1 to 10 (BASE11 has no accessor).
    TDoubleProperty* GetBase(int n) const;
    // The numbers passed here lie within 1 to 10, which GetBase accepts; its null for other
    // numbers concerns callers with a computed n.
    TDoubleProperty* GetBase1() const { return GetBase(1); }
    TDoubleProperty* GetBase2() const { return GetBase(2); }
    TDoubleProperty* GetBase3() const { return GetBase(3); }
    TDoubleProperty* GetBase4() const { return GetBase(4); }
    TDoubleProperty* GetBase5() const { return GetBase(5); }
    TDoubleProperty* GetBase6() const { return GetBase(6); }
    TDoubleProperty* GetBase7() const { return GetBase(7); }
    TDoubleProperty* GetBase8() const { return GetBase(8); }
    TDoubleProperty* GetBase9() const { return GetBase(9); }
    TDoubleProperty* GetBase10() const { return GetBase(10); }
    // These five lie behind the bases in the sequence, and each has its own position in the source
    // file's enum.
    TDoubleProperty* GetContribuciones() const;
    TDoubleProperty* GetMaternidadAnses() const;
    TDoubleProperty* GetBaseSac() const;
    TDoubleProperty* GetBasePlusVacacional() const;
    TDoubleProperty* GetBaseGanancias() const;
};

}  // namespace tarvelo
