// The workshop flow's delivery notes: pieces sent to a workshop for a process, and
// processed pieces delivered to a customer.
#include "Framework/Data/FbValues.h"
#include "Platform/Base/Rounding.h"
#include "Vouchers/Commercial/BaseComercial.h"
#include "Vouchers/Commercial/FormatoComercial.h"
#include "Vouchers/Commercial/Valores.h"

namespace tarvelo {

// named: the library compiles its sources together, and these names are this file's own
namespace remitos_taller {

// Has to equal the band key that both delivery-note catalogues declare in Valores.cpp, since it is
// used to look the band up in the layout and to write its rows.
const QString kPiezas = QStringLiteral("PIEZAS");

// The note's header row and, when the layout shows the pieces band, its rows; false when
// nothing can be printed (reported).
bool LeerRemito(const TComprobante& v, const QString& uuid, const QString& cabeceraSql, const QString& piezasSql,
                TFbRow& cabecera, std::vector<TFbRow>& piezas) {
    TLecturaComercial lectura;
    if (!lectura) {
        TLecturaComercial::Informar(lectura.Error());
        return false;
    }
    try {
        // Both queries take the uuid as their single parameter. No header row means a failed print
        // with its own message, not a blank form.
        std::vector<TFbRow> rows = lectura.Rows(cabeceraSql, {TFbValue::FromText(uuid)});
        if (rows.empty()) {
            TLecturaComercial::Informar(kNoExisteComprobante);
            return false;
        }
        cabecera = std::move(rows.front());
        // When the band is absent or hidden the second query is skipped and piezas stays as the
        // caller passed it, so both callers hand in a fresh, empty vector.
        const TComprobanteItem* band = v.FindItem(kPiezas);
        if (band && band->Visible) piezas = lectura.Rows(piezasSql, {TFbValue::FromText(uuid)});
    } catch (const TFbError& e) {
        // An error in the pieces query arrives after cabecera has been filled, so on false the
        // caller must use neither output.
        TLecturaComercial::Informar(e.Message());
        return false;
    }
    return true;
}

// Rounds to a whole number before formatting, halves going to the even neighbour: 12.5 gives 12
// and 13.5 gives 14.
QString Entero(const TFbRow& row, int index) { return FormatoCantidad(double(RoundHalfEven(CampoNumero(row, index)))); }

// The note as a refused print names it, with the number it prints: "Envío a Taller 1.234".
QString Nombre(const TComprobante& v, const TFbRow& row) {
    // Takes the number from index 1, so both header queries must keep NUMERO as their second
    // column.
    return NombreComercial(v, FormatoCantidad(CampoNumero(row, 1)));
}

}  // namespace remitos_taller


bool TRemitoEnvioATaller::Print(const QString& Uuid) {
    // The constructor has already tried to load the layout; this tries again if it is not there.
    // It must come before LeerRemito, which asks the layout whether the pieces band is visible.
    if (!Loaded && !LoadDesign()) return false;
    TFbRow f;
    std::vector<TFbRow> piezas;
    // The fields are read below by position, so a column added in the middle shifts every index
    // after it. The LEFT JOINs keep the note printable when its article, process or workshop is
    // not found. In the pieces query a NULL ESTADO is left out along with 'B' and 'D', because SQL
    // does not count an unknown comparison as true.
    if (!remitos_taller::LeerRemito(
            *this, Uuid,
            QStringLiteral("SELECT ET.FECHA, ET.NUMERO, AR.DESCRIPCION, PR.DESCRIPCION, TA.NOMBRE_DE_FANTASIA, "
                           "ET.PIEZAS_ENVIADAS, ET.PESO, ET.OBSERVACIONES, ET.COLOR FROM ENVIO_A_TALLER ET"
                           " LEFT JOIN ARTICULOS AR ON ET.ARTICULO = AR.UUID"
                           " LEFT JOIN PROCESOS PR ON ET.PROCESO = PR.UUID"
                           " LEFT JOIN PERSONAS TA ON ET.TALLER = TA.UUID WHERE ET.UUID = ?"),
            QStringLiteral("SELECT AP.MAQUINA, AP.NUMERO, AP.PESO FROM ENVIO_A_TALLER_PIEZA ETP"
                           " LEFT JOIN ARTICULO_PIEZA AP ON ETP.PIEZA = AP.UUID"
                           " WHERE ETP.ENVIO_A_TALLER = ? AND ETP.ESTADO <> 'B' AND ETP.ESTADO <> 'D'"
                           " ORDER BY ETP.ORDEN"),
            f, piezas))
        return false;

    NuevoDocumento();
    // The qualified name runs the base class's step; a plain Print(Uuid) would call this same
    // method again without end.
    TComprobante::Print(Uuid);
    PrintVariable(QStringLiteral("FECHA"), FormatoFecha(Campo(f, 0)));
    PrintVariable(QStringLiteral("NUMERO"), FormatoCantidad(CampoNumero(f, 1)));
    PrintVariable(QStringLiteral("ARTICULO"), CampoTexto(f, 2));
    PrintVariable(QStringLiteral("PROCESO"), CampoTexto(f, 3));
    PrintVariable(QStringLiteral("TALLER"), CampoTexto(f, 4));
    PrintVariable(QStringLiteral("CANTIDAD"), remitos_taller::Entero(f, 5));
    // The header weight is the note's own PESO in whole units, while the pieces keep decimals:
    // pieces of 10.30 and 10.40 can stand under a header of 21.
    PrintVariable(QStringLiteral("PESO"), remitos_taller::Entero(f, 6));
    PrintVariableMemo(QStringLiteral("OBSERVACIONES"), CampoTexto(f, 7));
    PrintVariable(QStringLiteral("COLOR"), CampoTexto(f, 8));
    std::vector<std::vector<std::optional<QString>>> lineas;
    for (const TFbRow& row : piezas)
        lineas.push_back({CampoTexto(row, 0), CampoTexto(row, 1), FormatoImporte(CampoNumero(row, 2))});
    // Cells pair with these keys by position, so each row built above must follow the same order.
    EscribirBanda(*this, remitos_taller::kPiezas, kReglaBandaComun,
                  {QStringLiteral("COL_MAQUINA"), QStringLiteral("COL_NUMERO"), QStringLiteral("COL_PESO")}, lineas);
    return EjecutarSiCaben(remitos_taller::Nombre(*this, f));
}

bool TRemitoEnvioACliente::Print(const QString& Uuid) {
    if (!Loaded && !LoadDesign()) return false;
    TFbRow f;
    std::vector<TFbRow> piezas;
    // Unlike the workshop note, the pieces come through INNER JOINs: a piece whose reception,
    // variant or article row is missing drops out of the band, while CANTIDAD still shows the
    // stored count. There is no ESTADO filter, and the order comes from article, variant and
    // weight.
    if (!remitos_taller::LeerRemito(
            *this, Uuid,
            QStringLiteral("SELECT EC.FECHA, EC.NUMERO, CL.NOMBRE_DE_FANTASIA, CL.DIRECCION, CL.TELEFONO, "
                           "EC.CANTIDAD_PIEZAS, EC.PESO FROM ENVIO_CLIENTE EC"
                           " LEFT JOIN PERSONAS CL ON EC.CLIENTE = CL.UUID WHERE EC.UUID = ?"),
            QStringLiteral("SELECT RTP.NUMERO, AR.DESCRIPCION, AV.DESCRIPCION, RTP.PESO FROM ENVIO_CLIENTE_PIEZA ECP"
                           " INNER JOIN RECEPCION_TALLER_PIEZA RTP ON ECP.PIEZA = RTP.UUID"
                           " INNER JOIN ARTICULO_VARIANTE AV ON RTP.ARTICULO_VARIANTE = AV.UUID"
                           " INNER JOIN ARTICULOS AR ON AV.ARTICULO = AR.UUID"
                           " WHERE ECP.ENVIO_CLIENTE = ? ORDER BY AR.DESCRIPCION, AV.DESCRIPCION, RTP.PESO"),
            f, piezas))
        return false;

    NuevoDocumento();
    TComprobante::Print(Uuid);
    PrintVariable(QStringLiteral("FECHA"), FormatoFecha(Campo(f, 0)));
    PrintVariable(QStringLiteral("NUMERO"), FormatoCantidad(CampoNumero(f, 1)));
    PrintVariable(QStringLiteral("CLIENTE"), CampoTexto(f, 2));
    PrintVariable(QStringLiteral("DIRECCION"), CampoTexto(f, 3));
    PrintVariable(QStringLiteral("TELEFONO"), CampoTexto(f, 4));
    PrintVariable(QStringLiteral("CANTIDAD"), remitos_taller::Entero(f, 5));
    PrintVariable(QStringLiteral("PESO"), remitos_taller::Entero(f, 6));
    std::vector<std::vector<std::optional<QString>>> lineas;
    for (const TFbRow& row : piezas)
        lineas.push_back(
            {CampoTexto(row, 0), CampoTexto(row, 1), CampoTexto(row, 2), FormatoImporte(CampoNumero(row, 3))});
    // Four cells a row here, against three in the workshop note, again paired with the keys by
    // position.
    EscribirBanda(*this, remitos_taller::kPiezas, kReglaBandaComun,
                  {QStringLiteral("COL_NUMERO"), QStringLiteral("COL_ARTICULO"), QStringLiteral("COL_VARIANTE"),
                   QStringLiteral("COL_PESO")},
                  lineas);
    return EjecutarSiCaben(remitos_taller::Nombre(*this, f));
}

}  // namespace tarvelo
