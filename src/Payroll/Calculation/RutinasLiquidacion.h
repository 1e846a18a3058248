#pragma once
// Small routines shared by the payroll run, the calculation, the vouchers and the
// statutory files. They keep no state, touch no database and raise nothing.
#include <QString>

#include "Framework/Core/SqlText.h"
#include "Framework/Core/TextHelpers.h"

namespace tarvelo {

// Whether a concept included in runs of letter `incluirEn` (its INCLUIR_EN) applies to
// a run of kind `tipoLiquidacion` (its TIPO). An unknown inclusion letter applies to none.
bool ConceptoAplicaALiquidacion(QChar incluirEn, QChar tipoLiquidacion);
bool ConceptoAplicaALiquidacion(const QString& incluirEn, const QString& tipoLiquidacion);

// The month before today's (12 in January) and its year, by the program's clock.
int MesAnterior();
int AnoDelMesAnterior();

// Zeros on the left up to `width`; a longer text is never cut.
QString CompletarConCeros(const QString& text, int width);

// The amount in upper-case Spanish words as pay slips print it: one routine under two names.
inline QString MontoEnLetras(double amount) { return AmountInWords(amount); }

int MaximoEntero(int a, int b);

// "1", "2", "S", "O" give the names of those periods; any other code an empty text.
QString NombrePeriodoLiquidacion(const QString& code);

QString BooleanoAUnoCero(bool value);

// SepararTexto (TextHelpers.h) splits identifiers and texts on a delimiter.

}  // namespace tarvelo
