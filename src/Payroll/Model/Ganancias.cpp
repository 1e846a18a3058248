#include "Payroll/Model/Ganancias.h"

#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/GananciasEscala.h"
#include "Payroll/Model/ModelSupport.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

void TGanancias::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Tablas del Impuesto a las Ganancias");
    TableName = QStringLiteral("GANANCIAS");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 2;
    // The year of the clock when the object is made: a scale created in a new year
    // defaults to that year.
    int year = 0, month = 0, day = 0;
    DecodeDate(TClock::Now(), year, month, day);
    AddIntegerProperty(QStringLiteral("PERIODO_ANO"), year, false)->Visible = false;
    AddStringProperty(QStringLiteral("DESCRIPCION"), 50);
    AddEmbededListProperty(QStringLiteral("ESCALA"), QStringLiteral("GANANCIAS"), TGananciasEscala::StaticClass());
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("PERIODO_ANO"), QStringLiteral("DESCRIPCION"));
}

void TGanancias::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // The bound is above the class version: every upgrade run registers the task again,
    // in place.
    if (storedVersion < 22)
        RegistrarTareaDePermiso(9009, QStringLiteral("GANANCIAS"), 9009,
                                QStringLiteral("Tablas del Impuesto a las Ganancias"));
}

TIntegerProperty* TGanancias::GetPeriodoAno() const { return DeclaredProperty<TIntegerProperty>(*this, 0); }
TBasicProperty* TGanancias::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TEmbededListProperty* TGanancias::GetEscala() const { return DeclaredProperty<TEmbededListProperty>(*this, 2); }
TStringCodeProperty* TGanancias::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 3); }

}  // namespace tarvelo
