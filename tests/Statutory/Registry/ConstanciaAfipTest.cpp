// The certificate cut from AFIP's page: both layouts, where the heading stands, what
// is missing or short, the postal code and city, references decoded, values checked.
#include <gtest/gtest.h>

#include "Statutory/Registry/ConstanciaAfip.h"
#include "Statutory/Registry/ConstanciaPaginas.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Puts the fields in one text, regime first, so a wrong cut shows in full. When `leida` is false
// the other fields are not looked at, and each refusal compares as "no leída".
QString Resultado(const TConstanciaAfip& c) {
    if (!c.leida) return QStringLiteral("no leída");
    return QString(c.simplificado ? "simplificado " : "general ") + c.cuit + '|' + c.nombre + '|' + c.direccion + '|' +
           c.postal + '|' + c.ciudad;
}

TEST(ConstanciaAfip, TheCutOfBothLayoutsAndOfWhatThePageMayGetWrong) {
    struct Case {
        const char* what;
        QStringList lines;
        const char* expected;
    };
    TPaginaSimplificada s;
    TPaginaGeneral g;
    // `change` edits the fields before Lineas() builds the page, so a case alters one value and
    // the rest of the layout stays as the fixture has it.
    const auto simple = [](auto change) {
        TPaginaSimplificada p;
        change(p);
        return p.Lineas();
    };
    const auto general = [](auto change) {
        TPaginaGeneral p;
        change(p);
        return p.Lineas();
    };
    const auto cut = [](QStringList lines, int from) {
        while (lines.size() > from) lines.removeLast();
        return lines;
    };
    const int a = FindHtmlLine(s.Lineas(), kMarcaCuit);
    // The cases below count from this line. If the top of the fixture changes, this stops the test
    // before they cut in the wrong place.
    ASSERT_EQ(a, 6);
    QStringList shortName = s.Lineas();
    // The name should start after 44 characters of markup, and this line has only 14, so there is
    // no value to take.
    shortName[a + 7] = QStringLiteral("<TD>corta</TD>");
    QStringList shortCuit = g.Lineas();
    shortCuit[FindHtmlLine(shortCuit, kMarcaCuit) + 1] = QStringLiteral("<TD>");
    QStringList noMarker = s.Lineas();
    noMarker[a] = QStringLiteral("<FONT face=\"Arial\" SIZE=\"2\">CUIL:&nbsp;</FONT>");

    const std::vector<Case> cases = {
        {"simplified regime", s.Lineas(), "simplificado 20-12345678-6|GOMEZ JUAN CARLOS|AV RIVADAVIA 1234|1706|HAEDO"},
        {"general regime: no address, postal code or city", g.Lineas(), "general 30-71234567-1|TARVELO S.A.|||"},
        {"the heading on the first line: the general layout", general([](auto& p) { p.tituloEn = 0; }),
         "general 30-71234567-1|TARVELO S.A.|||"},
        {"a simplified page with its heading on the first line is not read", simple([](auto& p) { p.tituloEn = 0; }),
         "no leída"},
        {"no CUIT line", noMarker, "no leída"},
        {"an empty page", QStringList(), "no leída"},
        {"a name line shorter than its start", shortName, "no leída"},
        {"a CUIT line shorter than its start", shortCuit, "no leída"},
        {"the page ends before the city's line", cut(s.Lineas(), a + 21), "no leída"},
        {"the page ends before the name's line", cut(g.Lineas(), FindHtmlLine(g.Lineas(), kMarcaCuit) + 7), "no leída"},
        {"postal code, one separator, a city of several words",
         simple([](auto& p) { p.lugar = "1425 CIUDAD AUTONOMA BUENOS AIRES"; }),
         "simplificado 20-12345678-6|GOMEZ JUAN CARLOS|AV RIVADAVIA 1234|1425|CIUDAD AUTONOMA BUENOS AIRES"},
        {"a city with an apostrophe", simple([](auto& p) { p.lugar = "5000 O'Higgins"; }),
         "simplificado 20-12345678-6|GOMEZ JUAN CARLOS|AV RIVADAVIA 1234|5000|O'Higgins"},
        {"references decoded, blanks around trimmed", simple([](auto& p) {
             // A named, a decimal and a hexadecimal reference: 205 is Í and D1 is Ñ. The &nbsp; at
             // either end can be trimmed only after decoding, since until then it is ordinary
             // text.
             p.nombre = "PE&Ntilde;A &amp; C&#205;A S.A.&nbsp;";
             p.direccion = "&nbsp;CALLE ESPA&#xD1;A 5";
             p.lugar = "1706 HAED&Oacute;";
         }),
         "simplificado 20-12345678-6|PEÑA & CÍA S.A.|CALLE ESPAÑA 5|1706|HAEDÓ"},
        {"a CUIT with a wrong check digit", simple([](auto& p) { p.cuit = "20-12345678-5"; }), "no leída"},
        {"a CUIT without dashes", simple([](auto& p) { p.cuit = "2012345678600"; }), "no leída"},
        {"a CUIT with letters", general([](auto& p) { p.cuit = "30-7123456X-1"; }), "no leída"},
        {"markup inside a value", simple([](auto& p) { p.nombre = "<B>GOMEZ</B> JUAN"; }), "no leída"},
        {"markup written as references", simple([](auto& p) { p.direccion = "&lt;script&gt;"; }), "no leída"},
        {"a character outside ISO 8859-1", simple([](auto& p) { p.nombre = "GOMEZ &#8364; JUAN"; }), "no leída"},
        {"an empty address", simple([](auto& p) { p.direccion = "&nbsp;"; }), "no leída"},
        {"no city after the postal code", simple([](auto& p) { p.lugar = "1706"; }), "no leída"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Resultado(CortarConstancia(c.lines)), QString::fromUtf8(c.expected));
    }
}

TEST(ConstanciaAfip, ThePagesBytesAsLines) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QByteArray contentType;
        QStringList expected;
    };
    // The byte strings are split before the A because a hexadecimal escape would otherwise take it
    // as a further digit. The line end that closes a page adds no empty line, as "cuatro" shows.
    const std::vector<Case> cases = {
        {"CR LF, LF and CR all end a line",
         "uno\r\ndos\ntres\rcuatro\r\n",
         "text/html",
         {"uno", "dos", "tres", "cuatro"}},
        {"empty lines kept", "a\r\n\r\nb", "", {"a", "", "b"}},
        {"ISO 8859-1 by default",
         "PE\xD1"
         "A",
         "",
         {"PEÑA"}},
        {"the header's charset",
         "PE\xC3\x91"
         "A",
         "text/html; charset=UTF-8",
         {"PEÑA"}},
        {"the page's own charset",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\nPE\xC3\x91"
         "A",
         "text/html",
         {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">", "PEÑA"}},
        {"windows-1252 read as ISO 8859-1",
         "PE\xD1"
         "A",
         "text/html; charset=windows-1252",
         {"PEÑA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineasDePagina(c.bytes, c.contentType), c.expected);
    }
    // With two lines that match, the first index is the answer; -1 means none.
    EXPECT_EQ(FindHtmlLine({"a", "CUIT:", "CUIT:"}, "CUIT:"), 1);
    EXPECT_EQ(FindHtmlLine({"cuit:"}, "CUIT:"), -1) << "case-sensitive";
}

TEST(ConstanciaAfip, ReferencesDecodedAndUnknownOnesKept) {
    // Decoding goes over the text once, so &amp;lt; becomes &lt; and not a bare angle sign.
    // References to character 0 and to the surrogate D800 stay as written, like unknown names.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"&aacute;&eacute;&iacute;&oacute;&uacute;&ntilde;&Ntilde;&uuml;", "áéíóúñÑü"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&amp;lt;", "&lt;"},
        {"&nbsp;", "\xC2\xA0"},
        {"&noexiste; & &#; &#xZZ;", "&noexiste; & &#; &#xZZ;"},
        {"&#0; &#xD800;", "&#0; &#xD800;"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecodificarEntidades(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace
