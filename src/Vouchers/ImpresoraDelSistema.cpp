/*
 * Declares the table of document roles and seeds it step by step as its version rises. UpgradeData
 * collects pointers to the roles that the stored version lacks, then saves them in a single call
 * to SeedInOneTransaction. A new database also gets the two permission tasks for configuring
 * printers.
 */
#include "Vouchers/ImpresoraDelSistema.h"

#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

const QString kTareaImpresorasDelSistema = QStringLiteral("CONFIG_PRN_SYS");
const QString kTareaImpresorasDelEquipo = QStringLiteral("CONFIG_PRN_CMP");

namespace {

// One role to seed. The key is read as Latin-1 and must stay plain ASCII, while name and
// description are read as UTF-8 because they hold accented letters.
struct TSeededPrinterRole {
    const char* key;
    const char* name;
    const char* description;  // the name when null
};

// Version 1: the roles of every installation, in this order.
const TSeededPrinterRole kFirstPrinterRoles[] = {
    {"FACTURA_A", "Factura A", nullptr},
    {"FACTURA_B", "Factura B", nullptr},
    {"NOTA_CRED_A", "Nota de Crédito A", nullptr},
    {"NOTA_CRED_B", "Nota de Crédito B", nullptr},
    {"NOTA_DEB_A", "Nota de Débito A", nullptr},
    {"NOTA_DEB_B", "Nota de Débito B", nullptr},
    {"REMITO", "Remito", nullptr},
    {"RECIBO", "Recibo", nullptr},
    {"PEDIDO", "Pedido de Venta", nullptr},
    {"ORDEN_PAGO", "Orden de Pago", nullptr},
    {"PRESUPUESTO_A", "Presupuesto A", nullptr},
    {"PRESUPUESTO_B", "Presupuesto B", nullptr},
    {"PREDETERMINADA", "Predeterminada",
     "Impresora Predeterminada. Se usará cuando no haya determinada una impresora específica para la tarea "
     "requerida."},
};
// Kept apart from the first table because a database that already holds those roles needs only the
// later ones.
const TSeededPrinterRole kPrinterRoleOfVersion3 = {"FONDOS", "Movimiento de Fondos", nullptr};
const TSeededPrinterRole kPrinterRoleOfVersion4 = {"FACTURA_P", "Factura Proforma", nullptr};
// Version 5: the payroll prints ask for these; without them they could only use the default.
const TSeededPrinterRole kPrinterRolesOfVersion5[] = {
    {"RECIBO_SUELDO", "Recibo de Sueldo", nullptr},
    {"LIQUIDACION", "Liquidación", nullptr},
};

}  // namespace

void TImpresoraDelSistema::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Impresora del Sistema");
    TableName = QStringLiteral("CONFIGURACION_PRN_SYS");
    DisplayFields = QStringLiteral("NOMBRE");
    // Matches the last step in UpgradeData, storedVersion < 5. A role added later needs a step of
    // its own there together with a higher number here.
    ClassVersion = 5;
    CanAddItems = false;
    CanDelItems = false;
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    AddStringProperty(QStringLiteral("DESCRIPCION"), 150);
    AddEstadoProperty(*this);
}

// The steps add up, so one call can cover several versions. A stored version of 0 takes all 17
// roles, 2 takes the last four, 3 takes FACTURA_P and the two payroll roles, and 5 takes none.
void TImpresoraDelSistema::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // Holds pointers into the constant tables above, which live as long as the program, so they
    // stay valid inside the seeding callback.
    std::vector<const TSeededPrinterRole*> roles;
    if (storedVersion <= 0) {
        RegistrarTareaDePermiso(21, kTareaImpresorasDelSistema, 21, QStringLiteral("Impresoras del Sistema"));
        RegistrarTareaDePermiso(22, kTareaImpresorasDelEquipo, 22, QStringLiteral("Impresoras del Equipo"));
        for (const TSeededPrinterRole& role : kFirstPrinterRoles) roles.push_back(&role);
    }
    if (storedVersion < 3) roles.push_back(&kPrinterRoleOfVersion3);
    if (storedVersion < 4) roles.push_back(&kPrinterRoleOfVersion4);
    if (storedVersion < 5)
        for (const TSeededPrinterRole& role : kPrinterRolesOfVersion5) roles.push_back(&role);
    // An up-to-date table returns here and opens no seeding transaction.
    if (roles.empty()) return;
    SeedInOneTransaction([&](TSystemData& data) {
        TSeededRows rows(StaticClass(), data);
        for (const TSeededPrinterRole* role : roles) {
            const QString name = QString::fromUtf8(role->name);
            const QString description = role->description ? QString::fromUtf8(role->description) : name;
            const bool saved = rows.Save(QString::fromLatin1(role->key), [&](TSystemObject& row) {
                // The cast holds because rows was built with this class's StaticClass().
                auto& r = static_cast<TImpresoraDelSistema&>(row);
                r.GetNombre()->SetAsString(name);
                r.GetDescripcion()->SetAsString(description);
            });
            // Stops at the first role that cannot be saved and passes the failure to
            // SeedInOneTransaction.
            if (!saved) return false;
        }
        return true;
    });
}

// The numbers follow the order of the Add calls in DeclareProperties: NOMBRE 0, DESCRIPCION 1,
// ESTADO 2. Changing that order means changing them here.
TBasicProperty* TImpresoraDelSistema::GetNombre() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TImpresoraDelSistema::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TStringCodeProperty* TImpresoraDelSistema::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
