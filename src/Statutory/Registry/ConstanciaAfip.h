#pragma once
// AFIP's registration certificate as the agency's page shows it: the page's bytes as
// lines, and the company's fiscal data cut from those lines at the fixed places the
// page has kept for years. Pure: no browser, no database.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvelo {

extern const QString kConstanciaNoLeida;  // "No se pudo leer la constancia de AFIP; no se copió ningún dato."

// The page's lines: its bytes decoded with the charset of `contentType` or of the page's
// own meta tag (UTF-8, else ISO 8859-1), split at CR LF, LF or CR.
QStringList LineasDePagina(const QByteArray& bytes, const QByteArray& contentType = QByteArray());

// The index of the first line holding `text` (case-sensitive), -1 when none.
int FindHtmlLine(const QStringList& lines, const QString& text);

// HTML character references (&amp; &eacute; &#209; &#xD1; ...) decoded; unknown ones kept.
QString DecodificarEntidades(const QString& text);

struct TConstanciaAfip {
    bool leida = false;         // every value found and sound; else nothing is to be copied
    bool simplificado = false;  // the simplified regime's layout (address, postal code and city too)
    QString cuit, nombre, direccion, postal, ciudad;
};

// Cuts the certificate from the page's lines: the simplified regime's layout when its
// heading stands on a line after the first, else the general one (CUIT and name only).
// Values are decoded and checked: a CUIT "dd-dddddddd-d" with its check digit, the rest
// not empty, without markup, and ISO 8859-1; any fault or missing line: not read.
TConstanciaAfip CortarConstancia(const QStringList& lines);

}  // namespace tarvelo
