// Pay slips from a terminal: tarvelo-comprobante FILE RECDESUELDO SLIP_UUID OUT and
// FILE LIQUIDACION RUN_NUMBER OUT print through the stored pay-slip layout, as fast-mode
// bytes or as a PDF read back with pdftotext; what cannot be printed ends with its code.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "Platform/Base/TerminationSignals.h"
#include "Vouchers/DocumentosSupport.h"
#include "Vouchers/ReciboTarvelo.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

struct TReciboToolRun {
    int exitCode = -1;
    QString out, err;
};

TReciboToolRun RunReciboTool(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // amounts follow the workstation's regional settings: an Argentine one
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_AR.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("es_AR.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/tarvelo-comprobante"), arguments);
    TReciboToolRun run;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray ReadReciboFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ReciboTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        RunDocumentosStructureCheck();
        InsertDocumentosFixture(db);
        db.Exec("UPDATE LIQUIDACIONES SET NUMERO = 5 WHERE UUID = 'L1'");
        db.Exec("UPDATE LIQ_RECIBOS SET HABERES = 500000, A_PERCIBIR = 462000 WHERE UUID = 'R3'");
        InsertConcepto(db, "C1", "1", "R", {{"DESCRIPCION", "'Sueldo básico'"}});
        InsertDetalle(db, "D1", "R3", "C1", {{"CANTIDAD", "30"}, {"IMPORTE", "16666.67"}, {"HABERES", "500000"}});
        GuardarDisenioRecibo();
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    TRecordingShell shell;
    TFixedPrinters printers;
    TTestDatabase db;
    QTemporaryDir dir;
    QString file;
};

TEST_F(ReciboTool, PrintsOneSlipAsFastModeBytes) {
    const QString out = dir.filePath("recibo");
    const TReciboToolRun run = RunReciboTool({file, "RECDESUELDO", "R3", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), out + ".1");
    const QByteArray bytes = ReadReciboFile(out + ".1");
    for (const char* expected : {"Acosta Ana", "462.000,00", "Sueldo b", "RECIBO", "03 2024"})
        EXPECT_TRUE(bytes.contains(expected)) << expected;
    EXPECT_FALSE(bytes.contains("Zapata Luis"));
}

TEST_F(ReciboTool, PrintsARunsSlipsIntoAPdf) {
    const QString out = dir.filePath("liquidacion.pdf");
    const TReciboToolRun run = RunReciboTool({file, "LIQUIDACION", "5", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(PdfReadsClean(out));
    EXPECT_EQ(PdfInfoField(out, "Pages"), "3");
    const TToolRun text = tarvelo::test::RunTool("pdftotext", {"-layout", out, "-"});
    const QString all = text.out;
    for (const char* expected : {"Acosta Ana", "Moreno Juan", "Zapata Luis", "462.000,00", "Sueldo básico"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
    EXPECT_LT(all.indexOf("Acosta Ana"), all.indexOf("Moreno Juan"));
    EXPECT_LT(all.indexOf("Moreno Juan"), all.indexOf("Zapata Luis"));
}

// The options of a run on an Argentine workstation, as the other runs here.
TToolChildOptions Argentine() {
    TToolChildOptions options;
    options.environment = {"LC_ALL=es_AR.UTF-8", "LANG=es_AR.UTF-8"};
    return options;
}

TEST_F(ReciboTool, WhatCannotBePrintedEndsWithItsCodeAndNoFile) {
    const QString out = dir.filePath("nada");
    const QString slips = dir.filePath("recibos");
    // an earlier print of three copies
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(WriteFileBytes(slips + "." + QString::number(n), "copia de antes"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("texto.fdb"), "no soy una base de datos\n"));
    const QString missing = dir.filePath("NADA.FDB");
    const QString longKey(5000, u'X');
    std::vector<TToolCase> cases = {
        {"one slip over the earlier print's three copies: the set replaced as one",
         {file, "RECDESUELDO", "R3", slips},
         0,
         slips + ".1",
         {"recibos.1"},
         {},
         {"recibos.2", "recibos.3"}},
        {"a run's slips as a PDF",
         {file, "LIQUIDACION", "5", dir.filePath("liquidacion.pdf")},
         0,
         dir.filePath("liquidacion.pdf"),
         {"liquidacion.pdf"}},
        {"no such slip", {file, "RECDESUELDO", "NO' OR '1'='1", out}, 2, "No hay un recibo activo con la clave"},
        {"a slip key of 5,000 characters",
         {file, "RECDESUELDO", longKey, out},
         2,
         "No hay un recibo activo con la clave"},
        {"no such run", {file, "LIQUIDACION", "99", out}, 2, "No hay una liquidación activa con el número 99."},
        {"a run number that is not",
         {file, "LIQUIDACION", "cinco", out},
         2,
         "No hay una liquidación activa con el número cinco."},
        {"another kind with a key",
         {file, "FACTURA_A", "R3", out},
         1,
         "No está configurada la base comercial (COMERCIALDB)."},
        {"a document key of 5,000 characters", {file, "FACTURA_A", longKey, out}, 2, "No existe el comprobante."},
        {"an unknown kind with a key",
         {file, "NO_EXISTE", "R3", out},
         2,
         "No existe el tipo de comprobante 'NO_EXISTE'."},
        {"no database", {missing, "RECDESUELDO", "R3", out}, 2, "No existe la base de datos " + missing + "."},
        {"a file that is no database",
         {dir.filePath("texto.fdb"), "RECDESUELDO", "R3", out},
         1,
         "Se ha producido un error grave y el sistema no se puede iniciar."},
    };
    for (TToolCase& c : cases) c.options = Argentine();
    RunToolCases("tarvelo-comprobante", dir.path(), cases);
    EXPECT_FALSE(QFile::exists(slips + ".2")) << "a copy of the earlier print went with it";
    EXPECT_FALSE(QFile::exists(missing)) << "no database is made";

    // a run whose slips are all deleted prints nothing and says so
    db.Reconnect();
    db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D'");
    db.Manager().Connect(false);
    RunToolCases(
        "tarvelo-comprobante", dir.path(),
        {{"a run without slips", {file, "LIQUIDACION", "5", out}, 1, kLiquidacionSinRecibos, {}, Argentine()}});
}

// SIGTERM and SIGINT before the slips are read, while they are read, once they are drawn
// and while the files are written: code 1, nothing written, the database open at once after.
TEST_F(ReciboTool, ASignalStopsItWithNothingWritten) {
    const QString out = dir.filePath("liquidacion");
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(WriteFileBytes(out + "." + QString::number(n), "copia de antes"));
    int runs = 0;
    for (const char* step : {"base abierta", "consulta", "leido", "escritura"})
        for (const int signal : {SIGTERM, SIGINT}) {
            const QStringList arguments = ++runs % 2 ? QStringList{file, "LIQUIDACION", "5", out}
                                                     : QStringList{file, "LIQUIDACION", "5", out + ".pdf"};
            ExpectStoppedBySignal("tarvelo-comprobante", arguments, step, signal, dir.path(), Argentine());
            db.Reconnect();
            EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LIQ_RECIBOS WHERE ESTADO = 'A'"), "3");
            db.Manager().Connect(false);
        }
}

TEST_F(ReciboTool, ARefusedPrintSaysWhyEndsWith1AndWritesNothing) {
    struct TCase {
        const char* name;
        const char* change;
        const char* refusal;
    };
    const std::vector<TCase> cases = {
        {"a net pay wider than its item", "UPDATE LIQ_RECIBOS SET A_PERCIBIR = 1234567.89 WHERE UUID = 'R3'",
         "El valor de Total Neto de Acosta Ana (12 caracteres) no cabe en el ancho 10 del diseño; amplíelo en el "
         "diseñador."},
        {"no layout stored", "DELETE FROM COMPROBANTES_DISENIO",
         "No hay un diseño guardado para el Recibo de Sueldo. Diséñelo en Archivo > Configuración > Diseño de "
         "Comprobantes."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        db.Reconnect();
        db.Exec(c.change);
        db.Manager().Connect(false);
        // the slip as fast-mode bytes, the run as a PDF
        for (const QStringList& what : {QStringList{"RECDESUELDO", "R3", dir.filePath("recibo")},
                                        QStringList{"LIQUIDACION", "5", dir.filePath("liquidacion.pdf")}}) {
            SCOPED_TRACE(what.first().toStdString());
            const TReciboToolRun run = RunReciboTool({file, what[0], what[1], what[2]});
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.refusal))) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        }
    }
}


// The net pay in words in fast mode (the slip) and as a PDF (the run): whole, or refused with
// nothing written. Total Neto 17 wide; the words 66, as on the layout where they were found cut.
TEST_F(ReciboTool, AnAmountInWordsPrintsWholeOrNotAtAll) {
    const auto no = [](int caracteres) {
        return QStringLiteral(
                   "El valor de Total Letras de Acosta Ana (%1 caracteres) no cabe en el ancho 66 del diseño; amplíelo "
                   "en el diseñador.")
            .arg(caracteres);
    };
    struct TCase {
        const char* neto;
        int width;            // of the words
        QString refusal;      // empty: printed
        const char* written;  // the words found in the output
    };
    const std::vector<TCase> cases = {
        {"37037036.70", 66, no(70), nullptr},
        {"77777777.77", 66, no(95), nullptr},
        {"1234567.89", 80, QString(),
         "UN MILLON DOSCIENTOS TREINTA y CUATRO MIL QUINIENTOS SESENTA y SIETE CON 89/100"},
    };
    db.Reconnect();
    db.Exec(
        "UPDATE COMPROBANTES_DISENIO SET ITEM_PROPERTIES = REPLACE(ITEM_PROPERTIES, 'W=I10;', 'W=I17;') WHERE "
        "ITEM_KEY = 'TOTAL_NETO'");
    db.Manager().Connect(false);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.neto);
        db.Reconnect();
        db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS SET A_PERCIBIR = %1 WHERE UUID = 'R3'").arg(c.neto));
        // the stored 80 (or the last case's 66) made this case's width
        db.Exec(QStringLiteral("UPDATE COMPROBANTES_DISENIO SET ITEM_PROPERTIES = REPLACE(REPLACE(ITEM_PROPERTIES, "
                               "'W=I66;', 'W=I80;'), 'W=I80;', 'W=I%1;') WHERE ITEM_KEY = 'TOT_LETRAS'")
                    .arg(c.width));
        db.Manager().Connect(false);
        for (const QStringList& what : {QStringList{"RECDESUELDO", "R3", dir.filePath("recibo")},
                                        QStringList{"LIQUIDACION", "5", dir.filePath("liquidacion.pdf")}}) {
            SCOPED_TRACE(what.first().toStdString());
            const TReciboToolRun run = RunReciboTool({file, what[0], what[1], what[2]});
            if (c.refusal.isEmpty()) {
                ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
                const QString printed =
                    what[0] == "RECDESUELDO"
                        ? QString::fromLatin1(ReadReciboFile(what[2] + ".1"))
                        : tarvelo::test::RunTool("pdftotext", {"-layout", what[2], "-"}).out.simplified();
                EXPECT_TRUE(printed.contains(QString::fromLatin1(c.written))) << printed.toStdString();
            } else {
                EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
                EXPECT_TRUE(run.err.contains(c.refusal)) << run.err.toStdString();
                EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
                EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
            }
        }
    }
}

// The layout print of the pay slip: the stored layout, or, with none stored, the prints'
// refusal, code 1 and no file; as fast-mode bytes and as a PDF.
TEST_F(ReciboTool, ThePaySlipsLayoutPrintNeedsAStoredLayout) {
    const QString prn = dir.filePath("diseno"), pdf = dir.filePath("diseno.pdf");
    for (const QString& out : {prn, pdf}) {
        const TReciboToolRun run = RunReciboTool({file, "RECDESUELDO", "--vista-previa", out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"diseno.1", "diseno.pdf"}));
    EXPECT_TRUE(ReadReciboFile(prn + ".1").contains("Empresa - Nombre"));
    QFile::remove(prn + ".1");
    QFile::remove(pdf);

    db.Reconnect();
    db.Exec("DELETE FROM COMPROBANTES_DISENIO");
    db.Manager().Connect(false);
    for (const QString& out : {prn, pdf}) {
        SCOPED_TRACE(out.toStdString());
        const TReciboToolRun run = RunReciboTool({file, "RECDESUELDO", "--vista-previa", out});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.split('\n').contains(QStringLiteral(
            "No hay un diseño guardado para el Recibo de Sueldo. Diséñelo en Archivo > Configuración > Diseño de "
            "Comprobantes.")))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

}  // namespace
