#include "Statutory/Lsd/ReciboSueldoDetalleLsd.h"

#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TReciboSueldoDetalleLSD::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Línea de Recibo de Sueldo LSD");
    TableName = QStringLiteral("LIQ_RECIBOS_DETALLE_LSD");
    ClassVersion = 3;

    AddLinkedObjectProperty(QStringLiteral("RECIBO_LSD"), ClaseReciboSueldoLSD())->Visible = false;
    AddLinkedObjectProperty(QStringLiteral("CONCEPTO"), TConcepto::StaticClass())->SetRequired(true);
    AddDoubleProperty(QStringLiteral("CANTIDAD"), 6);
    // the concept's own unit set, in its order
    AddStringCodeProperty(
        QStringLiteral("UNIDAD"), QStringLiteral("$%AMQSDH"),
        {QStringLiteral("Tipo de moneda"), QStringLiteral("Porcentuales"), QStringLiteral("Año"), QStringLiteral("Mes"),
         QStringLiteral("Quincena"), QStringLiteral("Semanal"), QStringLiteral("Días"), QStringLiteral("Horas")},
        TValue(QStringLiteral("$")));
    AddDoubleProperty(QStringLiteral("HABERES_REMUNERATIVOS"), 5);
    AddDoubleProperty(QStringLiteral("HABERES_NO_REMUNERATIVOS"), 5);
    AddDoubleProperty(QStringLiteral("RETENCIONES"), 5);
    AddEstadoProperty(*this);
    AddDoubleProperty(QStringLiteral("IMPORTE"), 5)->Visible = false;
    AddStringCodeProperty(QStringLiteral("INDICADOR_TIPO"), QStringLiteral("DC"),
                          {QStringLiteral("Débito"), QStringLiteral("Crédito")}, TValue(QStringLiteral("C")))
        ->Visible = false;
}

}  // namespace tarvelo
