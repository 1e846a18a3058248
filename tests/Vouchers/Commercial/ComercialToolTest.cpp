// A commercial document printed from a terminal: tarvelo-comprobante FILE KIND UUID OUT,
// run as a process of its own, reading the commercial database named by the environment.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Vouchers/Commercial/VentasPrueba.h"
#include "support/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::test;

// Prepares both databases in this process and then lets go of them, so that the tool can open the
// same files in a process of its own.
class ComercialTool : public TComercialTest {
protected:
    void SetUp() override {
        TComercialTest::SetUp();
        // GTEST_SKIP returns from SetUp and the test body is not run, so nothing below is needed
        // when the data is on a server.
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        Partes();
        Documento("FACTURA_DE_VENTA", "FA1", "A", {{"IMPORTE_TOTAL", 1234.5}});
        // a total of 13 characters for the layout's 12
        Documento("FACTURA_DE_VENTA", "FA2", "A", {{"NUMERO", 100001234.0}, {"IMPORTE_TOTAL", 12345678.9}});
        // The layout the tool will load: three items on two lines, with the page settings stored
        // as rows of the same kind.
        Row("FACTURA_A", "NUMERO_FACTURA", "A;Visible;X=I5;Y=I2;");
        Row("FACTURA_A", "TOTAL", "A;Visible;X=I5;Y=I3;");
        Row("FACTURA_A", "CLIENTE_RAZON_SOCIAL", "A;Visible;X=I20;Y=I2;");
        Row("FACTURA_A", "MAIN_MODE", "Rapido");
        Row("FACTURA_A", "MAIN_DIALOG", "T");  // the tool never previews
        Row("FACTURA_A", "MAIN_LINES", "12");
        // Written without the clause that names the commercial database, which leaves the
        // environment variable as its source and lets a test take it away.
        db.WriteSettings({});
        // the embedded engine opens a file for one process at a time
        CerrarBaseComercial();
        // Done after the last row is written, because both connections have to be released before
        // a tool process starts.
        comercial->Detach();
        db.Manager().Connect(false);
    }
    // The tool with TARVELO_COMERCIALDB naming `comercialDb` (none when empty).
    TProjectToolRun Run(const QStringList& arguments, const QString& comercialDb) {
        // The variable is set in this process and inherited by the child. Unsetting it for an
        // empty path matters, as a value left in the environment would hide the unconfigured case.
        if (comercialDb.isEmpty())
            qunsetenv("TARVELO_COMERCIALDB");
        else
            qputenv("TARVELO_COMERCIALDB", comercialDb.toUtf8());
        TProjectToolRun run = RunProjectTool("tarvelo-comprobante", arguments);
        // Cleared again so that later tests do not inherit it.
        qunsetenv("TARVELO_COMERCIALDB");
        return run;
    }
    // Gives empty bytes when the file cannot be opened, so a missing output fails the content
    // checks.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A new directory for each test, removed with the fixture; the checks that nothing was written
    // rely on it starting empty.
    QTemporaryDir dir;
};

// A print to a .prn name is written with the suffix .1, and the tool reports that path on its
// output; a .pdf name is used as given.
TEST_F(ComercialTool, ACommercialKindPrintsTheDocumentReadFromTheCommercialDatabase) {
    const QString out = dir.filePath("factura.prn");
    const TProjectToolRun run = Run({db.DatabasePath(), "FACTURA_A", "FA1", out}, comercial->Path());
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(run.out, QStringList{out + ".1"});
    const QByteArray bytes = Read(out + ".1");
    EXPECT_TRUE(bytes.contains("0003-00012345")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("1.234,50"));
    EXPECT_TRUE(bytes.contains("Sur Herrajes SRL"));

    const TProjectToolRun pdf =
        Run({db.DatabasePath(), "FACTURA_A", "FA1", dir.filePath("factura.pdf")}, comercial->Path());
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.join('\n').toStdString();
    EXPECT_TRUE(Read(dir.filePath("factura.pdf")).startsWith("%PDF"));
}

TEST_F(ComercialTool, WithoutTheDatabaseOrTheDocumentItWritesNothing) {
    struct Case {
        const char* name;
        QString kind, uuid, database;
        int exitCode;
        QString error;
    };
    // Exit code 1 stands for a failure of configuration or access, and 2 for a document that was
    // not found. FA1 exists with letter A, so asking for it as FACTURA_B counts as not found.
    const std::vector<Case> cases = {
        {"sin base", "FACTURA_A", "FA1", QString(), 1, "No está configurada la base comercial (COMERCIALDB)."},
        {"sin documento", "FACTURA_A", "NOESTA", comercial->Path(), 2, "No existe el comprobante."},
        {"otra letra", "FACTURA_B", "FA1", comercial->Path(), 2, "No existe el comprobante."},
        {"una clave de 5.000 caracteres", "FACTURA_A", QString(5000, u'F'), comercial->Path(), 2,
         "No existe el comprobante."},
        {"sin tabla", "ENVATALLER", "FA1", comercial->Path(), 1,
         "Ha ocurrido un problema en el acceso a la base de datos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TProjectToolRun run = Run({db.DatabasePath(), c.kind, c.uuid, dir.filePath("salida.prn")}, c.database);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.join('\n').contains(c.error)) << run.err.join('\n').toStdString();
        // a document that is not there is told so, with no error of the engine's
        if (c.exitCode == 2) {
            EXPECT_FALSE(run.err.join('\n').contains("SQL")) << run.err.join('\n').toStdString();
        }
        // Even a failed run must leave no empty or partial file behind.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

// 12345678.9 prints as 12.345.678,90, which is 13 characters against a width of 12. Cutting it
// would print a wrong amount, so the whole document is refused, in both output formats.
TEST_F(ComercialTool, ANumberWiderThanItsItemIsRefusedAndNothingIsWritten) {
    const QString refusal = QStringLiteral(
        "El valor de Total de Factura A 0001-00001234 (13 caracteres) no cabe en el ancho 12 del diseño; amplíelo en el "
        "diseñador.");
    for (const char* out : {"factura.prn", "factura.pdf"}) {
        SCOPED_TRACE(out);
        const TProjectToolRun run = Run({db.DatabasePath(), "FACTURA_A", "FA2", dir.filePath(out)}, comercial->Path());
        EXPECT_EQ(run.exitCode, 1);
        // The message names the item by its caption and the document by its formatted number:
        // 100001234 splits before its last eight digits into 0001-00001234.
        EXPECT_TRUE(run.err.join('\n').contains(refusal)) << run.err.join('\n').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}
