/*
 * Declares the table of agenda types, shown and searched by description, and fills it with three
 * fixed rows when the stored data comes from a class version below 7.
 */
#include "Collaboration/Agenda/AgendaTipos.h"

#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TAgendaTipos::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Tipos de Agenda");
    TableName = QStringLiteral("AGENDA_TIPOS");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 7;
    AddStringProperty(QStringLiteral("DESCRIPCION"), 50);
    AddPlainEstadoProperty(*this);
    AddSearchProperty(QStringLiteral("DESCRIPCION"), smStartsWith);
    AddSearchProperty(QStringLiteral("DESCRIPCION"), smContains);
}

void TAgendaTipos::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // The limit equals ClassVersion above: data stored at 6 is seeded, data stored at 7 is left as
    // it is.
    if (storedVersion >= 7) return;
    const std::pair<const char*, const char*> seeds[] = {
        {"LIQUIDACION", "Liquidaciones"},
        {"SISTEMAS", "Solicitud a Sistemas"},
        {"TAREA_PENDIENTE", "Tarea Pendiente Manual"},
    };
    SeedInOneTransaction([&](TSystemData& data) {
        TSeededRows rows(StaticClass(), data);
        for (const auto& [key, text] : seeds) {
            const bool saved = rows.Save(QString::fromLatin1(key), [&](TSystemObject& row) {
                static_cast<TAgendaTipos&>(row).SetDescripcion(QString::fromUtf8(text));
            });
            // The first row that fails ends the seeding; the rows after it are not tried and the
            // helper is told false.
            if (!saved) return false;
        }
        return true;
    });
}

// Writes by position, so DESCRIPCION must stay the first property declared above.
void TAgendaTipos::SetDescripcion(const QString& text) { DeclaredProperty(*this, 0)->SetAsString(text); }

}  // namespace tarvelo
