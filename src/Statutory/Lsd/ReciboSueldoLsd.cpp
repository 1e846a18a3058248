/*
 * Declares the LSD slip's columns, leaving the blocks it shares with the other AFIP slip to common
 * helpers. The helpers add properties in sequence, so each call must stay where the index enum
 * expects its block.
 */
#include "Statutory/Lsd/ReciboSueldoLsd.h"

#include "Payroll/Model/Personal.h"
#include "Statutory/Lsd/ReciboSueldoDetalleLsd.h"
#include "Statutory/ReciboAfip.h"

namespace tarvelo {

const TSystemObjectClass& ClaseReciboSueldoLSD() { return TReciboSueldoLSD::StaticClass(); }

// The block runs from index 5 to index 20, so the helper must declare 16 properties. A different
// number would shift DIAS and everything after it.
static_assert(TReciboSueldoLSD::iDia3 - TReciboSueldoLSD::iConyugue + 1 == kCodigosReciboAfip,
              "the codes block is the one both AFIP slips declare");

void TReciboSueldoLSD::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Recibo de Sueldo LSD");
    TableName = QStringLiteral("LIQ_RECIBOS_LSD");
    ClassVersion = 3;

    auto money = [this](const char* name) { AddDoubleProperty(QString::fromLatin1(name), 0); };

    AddLinkedObjectProperty(QStringLiteral("LIQUIDACION_LSD"), ClaseLiquidacionLSD());
    AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass());
    AddStringProperty(QStringLiteral("CUIL"), 20);
    AddStringProperty(QStringLiteral("LEGAJO"), 10);
    AddStringProperty(QStringLiteral("CBU"), 30);
    DeclararCodigosReciboAfip(*this);
    AddIntegerProperty(QStringLiteral("DIAS"));
    AddIntegerProperty(QStringLiteral("HORAS"));
    AddEmbededListProperty(QStringLiteral("CONCEPTOS"), QStringLiteral("RECIBO_LSD"),
                           TReciboSueldoDetalleLSD::StaticClass());
    money("BRUTO");
    for (int n = 1; n <= 10; ++n) AddDoubleProperty(QStringLiteral("REMUNERACION") + QString::number(n), 0);
    money("MNI_A_DETRAER");
    money("MATERNIDAD_ANSES");
    // This call and the next have to fill the indexes from iObraSocial to iEstado, which the
    // assertion above does not cover.
    DeclararObraSocialReciboAfip(*this);
    CerrarReciboAfip(*this, iLiquidacionLSD, iPersonal, QStringLiteral("TCaRecibosLSDRecalcular"));
}

TBasicProperty* TReciboSueldoLSD::Remuneracion(int n) const {
    // Outside 1 to 10 the sum would reach a neighbouring column, so null is returned.
    if (n < 1 || n > 10) return nullptr;
    return Basic(iRemuneracion1 + n - 1);
}

}  // namespace tarvelo
