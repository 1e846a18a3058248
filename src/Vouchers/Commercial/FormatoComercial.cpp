/*
 * Turns the values of the commercial vouchers into printable text and fills a repeating band of a
 * layout from rows already formatted. The number helpers differ only in their mask, and the field
 * helpers go through Campo, so an index outside the row reads as an absent value. Callers format
 * each value first and then hand whole rows to EscribirBanda, which matches them to the layout's
 * columns by key.
 */
#include "Vouchers/Commercial/FormatoComercial.h"

#include <cmath>

#include "Framework/Data/FbValues.h"
#include "Platform/Base/FormatSettings.h"
#include "Vouchers/Comprobante.h"

namespace tarvelo {

QString FormatoImporte(double value) { return FormatFloat(QStringLiteral(",0.00"), value); }
QString FormatoPrecio(double value) { return FormatFloat(QStringLiteral(",0.0000"), value); }
QString FormatoCantidad(double value) { return FormatFloat(QStringLiteral(",0"), value); }
QString FormatoCoeficiente(double value) { return FormatFloat(QStringLiteral("0.00"), value); }
// 100001234 is padded to twelve digits, 000100001234, and shown as 0001-00001234.
QString FormatoNumeroComprobante(double value) { return FormatFloat(QStringLiteral("0000-00000000"), value); }

QString FormatoFecha(const TFbValue* value) {
    if (FbValueIsNull(value)) return QString();
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), FbValueAsDateTime(value));
}

QString TextoSiNo(const QString& flag) {
    return flag == QLatin1String("T") ? QStringLiteral("SI") : QStringLiteral("NO");
}

QString TextoEntrega(const QString& letter) {
    if (letter == QLatin1String("P")) return QStringLiteral("*/- Transporte Propio");
    if (letter == QLatin1String("R")) return QStringLiteral("-/* Retira el cliente");
    if (letter == QLatin1String("M")) return QStringLiteral("*/* Mixto");
    return QString();
}

QString CampoTexto(const TFbRow& row, int index) { return FbValueAsString(Campo(row, index)); }
double CampoNumero(const TFbRow& row, int index) { return FbValueAsFloat(Campo(row, index)); }
bool CampoNulo(const TFbRow& row, int index) { return FbValueIsNull(Campo(row, index)); }

QString NombreComercial(const TComprobante& voucher, const QString& numero) {
    return voucher.Title + QChar(u' ') + numero;
}

void EscribirBanda(TComprobante& voucher, const QString& band, const TComprobanteBandRule& rule,
                   const QStringList& keys, const std::vector<std::vector<std::optional<QString>>>& rows) {
    const TComprobanteBand layout(voucher, band, rule);
    if (!layout.Visible() || rows.empty()) return;
    // each column's position among the keys, found once for every line
    std::vector<std::pair<const TComprobanteItem*, int>> positions;
    // indexOf gives -1 for a column whose key the caller does not supply; the lookup below then
    // answers it with no value.
    for (const TComprobanteBand::TColumn& column : layout.Columns())
        positions.emplace_back(column.item, int(keys.indexOf(column.item->Key())));
    int row = layout.Y();
    for (const auto& values : rows) {
        ++row;
        // Columns are matched by address, so PrintLine must hand back the same items that
        // Columns() listed. A row shorter than `keys` is accepted: a position past its end gives
        // no value.
        layout.PrintLine(row, [&](const TComprobanteItem& column) -> std::optional<QString> {
            for (const auto& [item, position] : positions)
                if (item == &column)
                    return position >= 0 && size_t(position) < values.size() ? values[size_t(position)] : std::nullopt;
            return std::nullopt;
        });
    }
}

}  // namespace tarvelo
