#pragma once
// Numbers on a voucher are never printed in part: a text is cut to its item's width, but an
// amount, a quantity, a price, a rate or an amount in words whose text does not fit refuses
// the whole print, naming the value, the employee or the document and the width it needs.
// The slip and run prints, the commercial prints, the designer and the tool all decide "fits
// or not" here; the ledger and the summary, drawn by coordinates, word their refusal here too.
#include <QString>

#include "Vouchers/ComprobanteItem.h"

namespace tarvelo {

// The widest text of each kind of number, with a ten-digit integer part: an amount as the
// slip writes it ",0.00", "-9.999.999.999,99"; a quantity as stored (four decimals) with no
// thousands separator, "-9999999999,9999" (a count ",0" is narrower); a unit price ",0.0000",
// "-9.999.999.999,9999". A rate is a percentage, at most a hundred: "100,00%" as a
// withholding writes it ("-100,00" fits too). 0 for a text, and for an amount in words: its
// widest (122 characters) fits no page, so each amount is checked as it comes.
int AnchoNumero(TNumeroItem Kind);

// The characters of a number's text that must be printed: all but trailing blanks (the
// words of whole thousands end in one, "DOS MIL ", which a cut loses without harm).
qsizetype CaracteresNecesarios(const QString& Text);

// A value written in an item of width `Width` fits it: always for a text (it keeps its
// cutting rule), for a number only when all its needed characters fit.
bool ValorCabe(TNumeroItem Kind, int Width, const QString& Text);

// What is written of a value that fits an item `Width` wide: a number whose trailing blanks
// do not fit goes without them, so no alignment cuts a character of it; anything else as it is.
QString ValorQueCabe(TNumeroItem Kind, int Width, const QString& Text);

// "El valor de Total Neto de PEREZ JUAN (12 caracteres) no cabe en el ancho 10 del diseño;
// amplíelo en el diseñador." Nombre is the employee, or the document ("Factura A 0001-00001234").
QString TextoNumeroNoCabe(const QString& Caption, const QString& Nombre, int Caracteres, int Ancho);

// The refusal of the value `Text` in `Item` of the document of `Nombre`; empty when it fits.
QString NumeroNoCabe(const TComprobanteItem& Item, const QString& Text, const QString& Nombre);

// A number of a report drawn by coordinates wider than its column, where nothing is cut or
// moved either: "El valor de Importe del concepto 1 Sueldo básico de PEREZ JUAN
// ($123.456.789.012,34) no cabe en su columna del libro; no se imprimió nada." Nombre is
// the employee (empty on the summary); Documento "libro" or "resumen".
QString TextoValorNoCabeColumna(const QString& Caption, const QString& Nombre, const QString& Texto,
                                const QString& Documento);

// A number item placed anew in the designer: its W grows to hold its widest value; a wider W
// and a text's W are kept.
void AnchoAlColocar(TComprobanteItem& Item);

// A number item `Width` wide that its widest value does not fit: the layout print shows it
// as asterisks across the item instead of its caption.
bool NumeroEstrecho(TNumeroItem Kind, int Width);

}  // namespace tarvelo
