// The certificate tool as a new user runs it: a saved page gives the values the
// window would copy, a page it cannot read the window's message and exit 1.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Statutory/Registry/ConstanciaAfip.h"
#include "Statutory/Registry/ConstanciaPaginas.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

TProjectToolRun Tool(const QStringList& arguments) {
    return RunProjectTool(QStringLiteral("tarvelo-constancia"), arguments);
}

TEST(ConstanciaTool, PrintsWhatTheWindowWouldCopyOrWhyNot) {
    QTemporaryDir dir;
    TPaginaSimplificada simple;
    // A reference in the name and an apostrophe in the city, so the output shows that both come
    // through as plain text.
    simple.nombre = QStringLiteral("PE&Ntilde;A HNOS");
    simple.lugar = QStringLiteral("5000 O'Higgins");
    // Its accents are raw characters, not references, so the bytes differ between the two
    // encodings below: Ñ is C3 91 in UTF-8 and D1 in ISO 8859-1. The page declares neither, and
    // both must print the same values.
    TPaginaSimplificada utf8;
    utf8.nombre = QStringLiteral("MUÑOZ ÚRSULA");
    utf8.lugar = QStringLiteral("5000 Córdoba");
    QStringList changed = simple.Lineas();
    // The bare text without its markup is not taken as the marker, so the page counts as laid out
    // otherwise.
    changed[FindHtmlLine(changed, kMarcaCuit)] = QStringLiteral("CUIT:");
    struct Case {
        const char* what;
        QByteArray bytes;
        int exitCode;
        QStringList lines;
    };
    // `lines` is the whole output. The general page still prints all five names, the missing ones
    // with nothing after the equals sign, and a refusal prints the message in their place with
    // exit code 1.
    const Case cases[] = {
        {"simplified regime, ISO 8859-1 as the agency sends it",
         simple.Lineas().join("\r\n").toLatin1(),
         0,
         {"CUIT=20-12345678-6", "NOMBRE=PEÑA HNOS", "DIRECCION=AV RIVADAVIA 1234", "POSTAL=5000", "CIUDAD=O'Higgins"}},
        {"general regime",
         TPaginaGeneral().Lineas().join("\n").toLatin1(),
         0,
         {"CUIT=30-71234567-1", "NOMBRE=TARVELO S.A.", "DIRECCION=", "POSTAL=", "CIUDAD="}},
        {"a page laid out otherwise", changed.join("\r\n").toLatin1(), 1, {kConstanciaNoLeida}},
        {"no charset declared, valid UTF-8",
         utf8.Lineas().join("\n").toUtf8(),
         0,
         {"CUIT=20-12345678-6", "NOMBRE=MUÑOZ ÚRSULA", "DIRECCION=AV RIVADAVIA 1234", "POSTAL=5000", "CIUDAD=Córdoba"}},
        {"no charset declared, ISO 8859-1",
         utf8.Lineas().join("\n").toLatin1(),
         0,
         {"CUIT=20-12345678-6", "NOMBRE=MUÑOZ ÚRSULA", "DIRECCION=AV RIVADAVIA 1234", "POSTAL=5000", "CIUDAD=Córdoba"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString page = dir.filePath(QStringLiteral("constancia.html"));
        ASSERT_TRUE(WriteFileBytes(page, c.bytes));
        const TProjectToolRun run = Tool({page});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.lines);
    }
    const TProjectToolRun missing = Tool({dir.filePath(QStringLiteral("no-existe.html"))});
    EXPECT_EQ(missing.exitCode, 1);
    ASSERT_EQ(missing.out.size(), 1);
    EXPECT_TRUE(missing.out[0].startsWith(QStringLiteral("No se pudo abrir el archivo ")))
        << missing.out[0].toStdString();

    // an input without end, or beyond 32 MB, is refused before it fills the memory
    const QString big = dir.filePath(QStringLiteral("grande.html"));
    {
        // The inner block closes the file before the tool opens it. resize() sets the size to one
        // byte over the limit without the test writing 32 MB of content.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(32 * 1024 * 1024 + 1));
    }
    // /dev/zero has no size to ask for and no end, so the limit must hold while reading; the file
    // is over it by a single byte.
    for (const QString& input : {QStringLiteral("/dev/zero"), big}) {
        SCOPED_TRACE(input.toStdString());
        const TProjectToolRun endless = Tool({input});
        EXPECT_EQ(endless.exitCode, 1);
        EXPECT_EQ(endless.out, QStringList({QStringLiteral("El archivo ") + input +
                                            QStringLiteral(" supera el tamaño máximo de 32 MB; no se leyó.")}));
    }
}

}  // namespace
