/*
 * Declares the columns of the table that stores voucher layouts, and keeps the one list that maps
 * a voucher class name to its factory. RegisterComprobanteClasses sets up both;
 * FindComprobanteClass and ComprobanteClassNames then read the list. It has no lock, and a name
 * looked up before it is registered gives nullptr.
 */
#include "Vouchers/ComprobantesDisenio.h"

#include <vector>

#include "Framework/Core/ObjectFactory.h"
#include "Vouchers/ReciboTarvelo.h"

namespace tarvelo {

void TComprobantesDisenio::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Registro de Diseño de Comprobante");
    TableName = QStringLiteral("COMPROBANTES_DISENIO");
    DisplayFields = QString();
    ClassVersion = 1;
    AddStringProperty(QStringLiteral("RECEIPT_KIND_UUID"), 22);
    AddStringProperty(QStringLiteral("ITEM_KEY"), 50);
    AddStringProperty(QStringLiteral("ITEM_PROPERTIES"), 200);
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                          {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")))
        ->Visible = false;
    AddIndex(QStringLiteral("RECEIPT_KIND_UUID"), true);
}

namespace {
std::vector<std::pair<QString, TComprobanteClass>>& VoucherClasses() {
    // Built on the first call, so it exists whichever caller comes first. The vector keeps
    // registration order, which ComprobanteClassNames returns.
    static std::vector<std::pair<QString, TComprobanteClass>> classes;
    return classes;
}
}  // namespace

void RegisterComprobanteClass(const QString& Name, TComprobanteClass Class) {
    for (auto& [name, made] : VoucherClasses())
        if (name == Name) {
            // A name registered again takes the new class but keeps its place, so names stay
            // unique.
            made = Class;
            return;
        }
    VoucherClasses().emplace_back(Name, Class);
}

TComprobanteClass FindComprobanteClass(const QString& Name) {
    for (const auto& [name, made] : VoucherClasses())
        if (name == Name) return made;
    return nullptr;
}

QStringList ComprobanteClassNames() {
    QStringList names;
    for (const auto& entry : VoucherClasses()) names << entry.first;
    return names;
}

void RegisterComprobanteClasses() {
    // This registration is skipped when repeated; the two below merely replace their own entries.
    if (!FindSystemObjectClass(TComprobantesDisenio::StaticClass().name))
        RegisterSystemObjectClass<TComprobantesDisenio>();
    RegisterComprobanteClass(QStringLiteral("TReciboTarvelo"), NewComprobante<TReciboTarvelo>);
    RegisterComprobanteClass(QStringLiteral("TLiquidacionTarvelo"), NewComprobante<TLiquidacionTarvelo>);
}

}  // namespace tarvelo
