#include "Vouchers/ComprobantesDisenio.h"

#include "Framework/Core/ObjectFactory.h"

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
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"), {QStringLiteral("Activo"), QStringLiteral("Borrado")},
                          TValue(QStringLiteral("A")))
        ->Visible = false;
    AddIndex(QStringLiteral("RECEIPT_KIND_UUID"), true);
}

void RegisterComprobanteClasses() {
    if (!FindSystemObjectClass(TComprobantesDisenio::StaticClass().name)) RegisterSystemObjectClass<TComprobantesDisenio>();
}

}  // namespace tarvelo
