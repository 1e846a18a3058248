/*
 * Builds the lines of a certificate page for the parser, the window and the tool to read back.
 * Tests set the fields first and then call Lineas(), which gives a fresh list each time. Both
 * layouts count from the line of kMarcaCuit: the simplified one puts its values 2, 7, 15 and 21
 * lines below it, the general one 1 and 7. Those offsets and the widths given to Antes must agree
 * with the cut being tested.
 */
#pragma once
// Certificate pages laid out as AFIP's page is: values at the columns and lines the
// registry window cuts, inside the markup around them.
#include <QString>
#include <QStringList>

namespace tarvelo::test {

inline const QString kMarcaCuit = QStringLiteral("<FONT face=\"Arial\" SIZE=\"2\">CUIT:&nbsp;</FONT>");
inline const QString kTituloSimplificado = QStringLiteral(
    "<FONT face=\"Arial\" SIZE=\"4\">R&eacute;gimen Simplificado para Peque&ntilde;os Contribuyentes</FONT>");

// `width` characters of markup before a value (the value starts at width + 1).
inline QString Antes(int width) {
    // The markup is 48 characters long, so the widths 31, 44 and 45 used here cut it off; one
    // above 48 would be filled with blanks.
    return QStringLiteral("<TD ALIGN=\"left\"><FONT face=\"Arial\" SIZE=\"2\"><B>")
        .leftJustified(width, QChar(' '), true);
}

struct TPaginaSimplificada {
    QString cuit = QStringLiteral("20-12345678-6");
    QString nombre = QStringLiteral("GOMEZ JUAN CARLOS");
    QString direccion = QStringLiteral("AV RIVADAVIA 1234");
    QString lugar = QStringLiteral("1706 HAEDO");
    int tituloEn = 3;  // the heading's line; -1 none

    QStringList Lineas() const {
        QStringList l;
        l << "<HTML>"
          << "<HEAD><TITLE>Constancia de Inscripci&oacute;n</TITLE></HEAD>"
          << "<BODY>";
        while (l.size() < 6) l << "<BR>";
        if (tituloEn >= 0) {
            while (l.size() <= tituloEn) l << "<BR>";
            l[tituloEn] = kTituloSimplificado;
        }
        const int a = l.size();
        l << kMarcaCuit;
        while (l.size() < a + 22) l << "<TR><TD>&nbsp;</TD></TR>";
        l[a + 2] = Antes(44) + cuit + QStringLiteral("</B></FONT></TD>");
        l[a + 7] = Antes(44) + nombre + QStringLiteral("</FONT>");
        l[a + 15] = Antes(44) + direccion + QStringLiteral("</FONT>");
        l[a + 21] = Antes(44) + lugar + QStringLiteral("</FONT>");
        l << "</BODY></HTML>";
        return l;
    }
};

struct TPaginaGeneral {
    QString cuit = QStringLiteral("30-71234567-1");
    QString nombre = QStringLiteral("TARVELO S.A.");
    int tituloEn = -1;

    QStringList Lineas() const {
        QStringList l;
        l << "<HTML>"
          << "<BODY>"
          << "<BR>";
        if (tituloEn == 0) l[0] = kTituloSimplificado + "<HTML>";
        const int a = l.size();
        l << kMarcaCuit;
        while (l.size() < a + 10) l << "<TR><TD>&nbsp;</TD></TR>";
        l[a + 1] = Antes(31) + cuit + QStringLiteral("</B></FONT>");
        l[a + 7] = Antes(45) + nombre + QStringLiteral("</b></FONT>");
        l << "</BODY></HTML>";
        return l;
    }
};

}  // namespace tarvelo::test
