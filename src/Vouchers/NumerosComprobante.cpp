/*
 * Decides whether a number's text fits the width it is given and words the refusal when it does
 * not. NumeroNoCabe puts an item's value through ValorCabe and answers an empty string for a fit,
 * so a caller shows whatever else comes back as the error. AnchoAlColocar and NumeroEstrecho work
 * before a value exists, from the widest text AnchoNumero gives for the kind. No state is kept
 * between calls.
 */
#include "Vouchers/NumerosComprobante.h"

#include <algorithm>

namespace tarvelo {

namespace {
constexpr int kAnchoImporte = 17;   // "-9.999.999.999,99"
constexpr int kAnchoCantidad = 16;  // "-9999999999,9999"
constexpr int kAnchoPrecio = 19;    // "-9.999.999.999,9999"
constexpr int kAnchoTasa = 7;       // "100,00%"
}  // namespace

int AnchoNumero(TNumeroItem Kind) {
    switch (Kind) {
        case TNumeroItem::Importe: return kAnchoImporte;
        case TNumeroItem::Cantidad: return kAnchoCantidad;
        case TNumeroItem::Precio: return kAnchoPrecio;
        case TNumeroItem::Tasa: return kAnchoTasa;
        case TNumeroItem::Letras:
        case TNumeroItem::Ninguno: break;
    }
    return 0;
}

qsizetype CaracteresNecesarios(const QString& Text) {
    qsizetype n = Text.size();
    while (n > 0 && Text[n - 1] == QChar(u' ')) --n;
    return n;
}

bool ValorCabe(TNumeroItem Kind, int Width, const QString& Text) {
    return Kind == TNumeroItem::Ninguno || CaracteresNecesarios(Text) <= Width;
}

QString ValorQueCabe(TNumeroItem Kind, int Width, const QString& Text) {
    // At width 7, "DOS MIL " goes out as "DOS MIL". A value ValorCabe refuses is still too wide
    // after this, so that test has to come first.
    if (Kind == TNumeroItem::Ninguno || Text.size() <= Width) return Text;
    return Text.left(CaracteresNecesarios(Text));
}

QString TextoNumeroNoCabe(const QString& Caption, const QString& Nombre, int Caracteres, int Ancho) {
    return QStringLiteral(
               "El valor de %1 de %2 (%3 caracteres) no cabe en el ancho %4 del diseño; amplíelo en el "
               "diseñador.")
        .arg(Caption, Nombre)
        .arg(Caracteres)
        .arg(Ancho);
}

QString NumeroNoCabe(const TComprobanteItem& Item, const QString& Text, const QString& Nombre) {
    const int width = Item.Place().w;
    if (ValorCabe(Item.Numero, width, Text)) return QString();
    // A negative width is told to the operator as 0.
    return TextoNumeroNoCabe(Item.Caption, Nombre, int(CaracteresNecesarios(Text)), std::max(0, width));
}

QString TextoValorNoCabeColumna(const QString& Caption, const QString& Nombre, const QString& Texto,
                                const QString& Documento) {
    return QStringLiteral("El valor de ") + Caption + (Nombre.isEmpty() ? QString() : QStringLiteral(" de ") + Nombre) +
           QStringLiteral(" (") + Texto + QStringLiteral(") no cabe en su columna del ") + Documento +
           QStringLiteral("; no se imprimió nada.");
}

void AnchoAlColocar(TComprobanteItem& Item) {
    const int widest = AnchoNumero(Item.Numero);
    if (widest > Item.IntProperty(QStringLiteral("W")))
        Item.SetPropertyValue(QStringLiteral("W"), TValue(qint64(widest)));
}

bool NumeroEstrecho(TNumeroItem Kind, int Width) {
    // Letras has a widest width of 0, so it is not reported as narrow here at any width.
    return Kind != TNumeroItem::Ninguno && Width > 0 && AnchoNumero(Kind) > Width;
}

}  // namespace tarvelo
