/*
 * Declares the columns of one employee's F.931 slip and finds the numbered remuneration columns.
 * Properties are reached by position through the header's enum, so every group added in
 * DeclareProperties has to fall exactly where the enum puts it. Some groups come from helpers
 * shared with the other AFIP slip, and the amount names come from a common list that is added in
 * three pieces.
 */
#include "Statutory/F931/ReciboSueldoF931.h"

#include "Payroll/Model/ImportesF931.h"
#include "Payroll/Model/Personal.h"
#include "Statutory/ReciboAfip.h"

namespace tarvelo {

// The block runs from position 3 to 18, which is 16 properties. A helper that declared more or
// fewer would shift DIAS and everything after it.
static_assert(TReciboSueldoF931::iDia3 - TReciboSueldoF931::iConyugue + 1 == kCodigosReciboAfip,
              "the codes block is the one both AFIP slips declare");

void TReciboSueldoF931::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Recibo de Sueldo F931");
    TableName = QStringLiteral("LIQ_RECIBOS_F931");
    ClassVersion = 3;

    auto money = [this](const char* name) { AddDoubleProperty(QString::fromLatin1(name), 0); };

    AddLinkedObjectProperty(QStringLiteral("LIQUIDACION_F931"), ClaseLiquidacionF931());
    AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass());
    AddStringProperty(QStringLiteral("CUIL"), 20);
    DeclararCodigosReciboAfip(*this);
    for (const char* name : {"DIAS", "HORAS", "HORAS_EXTRAS"}) AddIntegerProperty(QString::fromLatin1(name));
    const QStringList& importes = ImportesF931();
    // The enum has ten amounts from iSueldo to iNoRemunerativoArt, so this loop must add ten for
    // TOTAL to land on iTotal.
    for (int k = 0; k < kPrimerAjusteF931; ++k) AddDoubleProperty(importes[k], 0);
    for (const char* name : {"TOTAL", "REMUNERACION1", "REMUNERACION2", "REMUNERACION3", "REMUNERACION4",
                             "REMUNERACION5", "REMUNERACION8", "REMUNERACION9", "MNI_A_DETRAER"})
        money(name);
    for (int k = kPrimerAjusteF931; k < kPrimerAporteAdicionalF931; ++k) AddDoubleProperty(importes[k], 0);
    DeclararObraSocialReciboAfip(*this);
    for (const char* name : {"REMUNERACION6", "REMUNERACION7", "REMUNERACION10", "REMUNERACION11"}) money(name);
    CerrarReciboAfip(*this, iLiquidacionF931, iPersonal, QStringLiteral("TCaRecibosF931Recalcular"));
}

// A table is needed because the columns are not in numeric order: 8 and 9 are declared before 6
// and 7, so n = 8 gives position 38 and n = 6 gives 49. Outside 1 to 11 the result is null, and
// the -1 at index 0 is never used.
TBasicProperty* TReciboSueldoF931::Remuneracion(int n) const {
    static const int kIndexes[12] = {-1,
                                     iRemuneracion1,
                                     iRemuneracion2,
                                     iRemuneracion3,
                                     iRemuneracion4,
                                     iRemuneracion5,
                                     iRemuneracion6,
                                     iRemuneracion7,
                                     iRemuneracion8,
                                     iRemuneracion9,
                                     iRemuneracion10,
                                     iRemuneracion11};
    if (n < 1 || n > 11) return nullptr;
    return Basic(kIndexes[n]);
}

}  // namespace tarvelo
