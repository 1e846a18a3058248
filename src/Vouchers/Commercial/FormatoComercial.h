#pragma once
// How the commercial vouchers show the values they read: the masks of amounts, prices,
// quantities and document numbers with the workstation's separators, dates, the person
// flags and texts, and the fields of a row read from the commercial database.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "Framework/Data/FbClient.h"
#include "Platform/Base/DateTime.h"

namespace tarvelo {

QString FormatoImporte(double value);      // ",0.00"
QString FormatoPrecio(double value);       // ",0.0000"
QString FormatoCantidad(double value);     // ",0"
QString FormatoCoeficiente(double value);  // "0.00"
// "0000-00000000": the value rounded to a whole number, twelve digits at least with
// leading zeros, a hyphen before the last eight; a longer number keeps its leading digits.
QString FormatoNumeroComprobante(double value);
// "dd/mm/yyyy"; empty for a null or absent date.
QString FormatoFecha(const TFbValue* value);
// "SI" when the flag holds exactly "T", else "NO".
QString TextoSiNo(const QString& flag);
// The delivery texts of a person's ENTREGA letter; empty for any other.
QString TextoEntrega(const QString& letter);

// A field of a fetched row (absent fields read as null).
inline const TFbValue* Campo(const TFbRow& row, int index) {
    return index >= 0 && size_t(index) < row.size() ? &row[size_t(index)] : nullptr;
}
QString CampoTexto(const TFbRow& row, int index);  // the text as the data layer gives it
double CampoNumero(const TFbRow& row, int index);
bool CampoNulo(const TFbRow& row, int index);

class TComprobante;
struct TComprobanteBandRule;

// The document as a refused print names it (NumerosComprobante.h): the voucher's title and
// the number as the document shows it, "Factura A 0001-00001234".
QString NombreComercial(const TComprobante& voucher, const QString& numero);

// Fills the band `band` of `voucher` by `rule` when the layout shows it: row n of `rows`
// on line Y + n + 1, each column given the value at the position of its key in `keys`
// (a column whose key is not there, or whose value is null, writes nothing).
void EscribirBanda(TComprobante& voucher, const QString& band, const TComprobanteBandRule& rule,
                   const QStringList& keys, const std::vector<std::vector<std::optional<QString>>>& rows);

}  // namespace tarvelo
