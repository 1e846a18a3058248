/*
 * Defines the persistent class for condition codes: its properties, its search fields and the rows
 * it starts with. DeclareProperties calls shared helpers that each append properties, and the
 * getters at the end find them again by position, so the two must agree. UpgradeData is handed the
 * version stored so far and adds the seed rows only when that number is low enough.
 */
#include "Payroll/Model/Condicion.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TCondicion::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Condicion");
    TableName = QStringLiteral("CONDICIONES");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 4;
    AddCodeAndDescription(*this);
    AddContributionFlags(*this, true, false);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

void TCondicion::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // "N°" carries the degree sign, "Nº" the masculine ordinal, as the agency writes them.
    if (storedVersion < 2) {
        // Runs for stored versions 0 and 1 only. A database already at 2 or 3 skips the block, so
        // changing a row here does not reach it; that takes a further version step. Codes are
        // text, and 4, 7 and 8 have no row.
        SeedCodeRows(StaticClass(),
                     {
                         {"0", "Jubilado Decreto N° 894/01 y/o Dec 2288/02", false, false},
                         {"1", "SERVICIOS COMUNES Mayor de 18 años", true, true},
                         {"2", "Jubilado", false, false},
                         {"3", "Menor", true, true},
                         {"5", "SERVICIOS DIFERENCIADOS Mayor de 18 años", true, true},
                         {"6", "Pre- jubilables Sin relacion de dependencia -Sin servicios reales", true, true},
                         {"9", "Jubilado Decreto N° 206/00 y/o Decreto Nº 894/01.", true, true},
                         {"10", "Pensión (NO SIPA)", true, true},
                         {"11", "Pensión no Contributiva (NO SIPA)", true, true},
                         {"12", "Art. 8º Ley Nº 27426", true, true},
                         {"13", "Servicios Diferenciados no alcanzados por el Dto. 633/2018", true, true},
                     });
    }
}

// Positions follow the order of the calls in DeclareProperties: code and description take 0 and 1,
// the two contribution flags 2 and 3, the state 4. A property added in between shifts those after
// it.
TBasicProperty* TCondicion::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TCondicion::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TBasicProperty* TCondicion::GetAporte() const { return DeclaredProperty(*this, 2); }
TBasicProperty* TCondicion::GetContribucion() const { return DeclaredProperty(*this, 3); }
TStringCodeProperty* TCondicion::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 4); }

}  // namespace tarvelo
