// The layout print from a terminal: tarvelo-comprobante FILE KIND --vista-previa OUT, run as
// a process of its own on a database file made here.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "ComprobanteSupport.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

struct TComprobanteRun {
    int exitCode = -1;
    QStringList out, err;
};

TComprobanteRun RunComprobanteTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/tarvelo-comprobante"), arguments);
    TComprobanteRun run;
    if (!tool.waitForFinished(300000)) return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput()).split(QChar('\n'), Qt::SkipEmptyParts);
    for (const QString& line : QString::fromUtf8(tool.readAllStandardError()).split(QChar('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("QStandardPaths:"))) run.err << line;
    return run;
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class ComprobanteTool : public TComprobanteDatabaseTest {
protected:
    void SetUp() override {
        TComprobanteDatabaseTest::SetUp();
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        Row("RECIBO", "TEXTO_1", "E;Visible;X=I3;Y=I2;W=I20;A=I1;FONT=FN;TEXT=SRecibo de pago;");
        Row("RECIBO", "CAJA_1", "G;Visible;X1=I1;X2=I40;Y1=I1;Y2=I6;D=BF;");
        Row("RECIBO", "LINEAS_1", "F;Visible;X1=I3;X2=I30;Y1=I8;Y2=I10;FONT=F;TEXT=SPrimera|Segunda|Tercera;");
        Row("RECIBO", "MAIN_MODE", "Rapido");
        Row("RECIBO", "MAIN_DIALOG", "T");
        Row("RECIBO", "MAIN_LINES", "40");
        Row("RECIBO", "MAIN_COPIES", "2");
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    QString Out(const QString& name) const { return dir.filePath(name); }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    // The layout of "RECIBO" loaded here, in this process, its job set up as its print sets
    // it, without a preview: the program's own print of what the tool printed.
    bool LoadLayoutHere(TComprobante& voucher) {
        db.Reconnect();
        voucher.ReceiptKind = QStringLiteral("RECIBO");
        voucher.Title = QStringLiteral("RECIBO");
        if (!voucher.LoadDesign()) return false;
        voucher.Print(QString());
        ComprobantePrinter().SetPreview(ppNo);
        return true;
    }

    QTemporaryDir dir;
    QString file;
};

TEST_F(ComprobanteTool, FastModeWritesTheBytesThePrinterGetsOneFilePerCopy) {
    const TComprobanteRun run = RunComprobanteTool({file, "RECIBO", "--vista-previa", Out("recibo.prn")});
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(run.out, QStringList({Out("recibo.prn.1"), Out("recibo.prn.2")}));
    EXPECT_EQ(Files(), QStringList({"recibo.prn.1", "recibo.prn.2"}));
    const QByteArray bytes = Read(Out("recibo.prn.1"));
    EXPECT_EQ(bytes, Read(Out("recibo.prn.2")));

    // the same layout printed here, on the shared job, through the same settings
    TComprobanteSpooler spooler;
    TComprobante voucher(1);
    ASSERT_TRUE(LoadLayoutHere(voucher));
    EXPECT_EQ(ComprobantePrinter().PageLength(), 40);
    EXPECT_EQ(voucher.PrintPreview(), 1);
    EXPECT_EQ(PageWrites(), QStringList({"3,2,N:   Recibo de pago", "3,8,:Primera", "3,9,:Segunda"}));
    ASSERT_EQ(spooler.documents.size(), 2u);
    EXPECT_EQ(spooler.documents.front().bytes, bytes);
}

TEST_F(ComprobanteTool, APdfPathGetsThePagesAsWindowsModeDrawsThem) {
    const TComprobanteRun run = RunComprobanteTool({file, "RECIBO", "--vista-previa", Out("recibo.pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(run.out, QStringList{Out("recibo.pdf")});
    EXPECT_EQ(Files(), QStringList{"recibo.pdf"});
    const QByteArray pdf = Read(Out("recibo.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(20).toStdString();
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 1);
}

TEST_F(ComprobanteTool, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString error;
    };
    const std::vector<Case> cases = {
        {"no such kind",
         {file, "NO_EXISTE", "--vista-previa", Out("x.prn")},
         2,
         "No existe el tipo de comprobante 'NO_EXISTE'."},
        {"a folder that does not exist",
         {file, "RECIBO", "--vista-previa", Out("falta/x.prn")},
         1,
         "No se pudo escribir " + Out("falta/x.prn.1")},
        {"no such kind, given a key",
         {file, "NO_EXISTE", "R1", Out("x.prn")},
         2,
         "No existe el tipo de comprobante 'NO_EXISTE'."},
        {"no database",
         {Out("NADA.FDB"), "RECIBO", "--vista-previa", Out("x.prn")},
         2,
         "No existe la base de datos " + Out("NADA.FDB") + "."},
        {"no output", {file, "RECIBO", "--vista-previa"}, 1, "Argumentos incorrectos."},
        {"another switch", {file, "RECIBO", "--imprimir", Out("x.prn")}, 1, "Argumentos incorrectos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TComprobanteRun run = RunComprobanteTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        ASSERT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.err.first().startsWith(c.error)) << run.err.join('\n').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(Files().isEmpty());
    }
    // a layout of no copies prints nothing in fast mode
    db.Reconnect();
    db.Exec("UPDATE COMPROBANTES_DISENIO SET ITEM_PROPERTIES = '0' WHERE ITEM_KEY = 'MAIN_COPIES'");
    db.Manager().Connect(false);
    const TComprobanteRun none = RunComprobanteTool({file, "RECIBO", "--vista-previa", Out("x.prn")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, QStringList{"El diseño no imprime ninguna copia."});
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(ComprobanteTool, AKindWithoutRowsPrintsItsPresets) {
    const TComprobanteRun run = RunComprobanteTool({file, "FACTURA_A", "--vista-previa", Out("factura.prn")});
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(run.out, QStringList{Out("factura.prn.1")});
    EXPECT_FALSE(Read(Out("factura.prn.1")).isEmpty());
}

// A kill while the copies of a print take their names leaves the earlier copies or the new
// ones, never both; the next tool that writes in the folder completes the new set.
TEST_F(ComprobanteTool, AKillBetweenTheCopiesNamesLeavesNoMix) {
    const QString out = Out("recibo.prn");
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(WriteFileBytes(out + "." + QString::number(n), "copia de antes"));
    TToolChildOptions options;
    options.stopAt = "renombrado";
    options.signal = SIGKILL;
    const TToolOutcome killed = RunToolChild("tarvelo-comprobante", {file, "RECIBO", "--vista-previa", out}, options);
    ASSERT_TRUE(killed.stopped);
    EXPECT_EQ(killed.signal, SIGKILL);
    // the first new copy took its name: no earlier copy is left beside it
    EXPECT_EQ(Files(), QStringList{"recibo.prn.1"});
    const QByteArray copy = Read(out + ".1");
    EXPECT_TRUE(copy.contains("Recibo de pago")) << "the new copy";

    // any tool writing in the folder afterwards finishes the change
    const TToolOutcome next = RunToolChild("tarvelo-comprobante", {file, "RECIBO", "--vista-previa", Out("otro.pdf")});
    ASSERT_EQ(next.exitCode, 0) << next.Text().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"otro.pdf", "recibo.prn.1", "recibo.prn.2"}));
    EXPECT_EQ(Read(out + ".1"), copy);
    EXPECT_EQ(Read(out + ".2"), copy);
}

// The database file as the print's PDF or as one of its fast-mode copies, by any name:
// code 1, nothing written, the database whole.
TEST_F(ComprobanteTool, TheDatabaseIsNeverItsOutput) {
    const QString pdf = QFileInfo(file).absoluteDir().filePath("base.pdf");
    ASSERT_TRUE(QFile::copy(file, pdf));
    ExpectDatabaseNeverOutput("tarvelo-comprobante", pdf, [&](const QString& out) {
        return QStringList{pdf, "RECIBO", "--vista-previa", out};
    });
    // the first copy of a print in fast mode: OUT.1
    const QString copy = QFileInfo(file).absoluteDir().filePath("base.prn.1");
    ASSERT_TRUE(QFile::copy(file, copy));
    ExpectDatabaseNeverOutput("tarvelo-comprobante", copy, [&](const QString& out) {
        return QStringList{copy, "RECIBO", "--vista-previa", out.chopped(2)};
    });
    EXPECT_TRUE(Files().isEmpty());
}

// The tool's PDF is drawn with the faces the program's own print draws with.
TEST_F(ComprobanteTool, ThePdfEmbedsTheFacesOfTheProgramsPrint) {
    const TComprobanteRun run = RunComprobanteTool({file, "RECIBO", "--vista-previa", Out("recibo.pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    const QStringList tool = PdfFontNames(Out("recibo.pdf"));

    // the same layout printed here, as the program prints it in Windows mode
    TComprobanteSpooler spooler;
    TComprobante voucher(1);
    ASSERT_TRUE(LoadLayoutHere(voucher));
    ComprobantePrinter().SetSpooler(psSystem);
    ComprobantePrinter().SetMode(pmWindows);
    ComprobantePrinter().SetCopies(1);
    ComprobantePrinter().SetUsePrinterCopies(false);
    EXPECT_EQ(voucher.PrintPreview(), 1);
    ASSERT_FALSE(spooler.documents.empty());
    ASSERT_TRUE(WriteFileBytes(Out("programa.pdf"), spooler.documents.front().bytes));
    const QStringList program = PdfFontNames(Out("programa.pdf"));
    ASSERT_FALSE(program.isEmpty());
    EXPECT_EQ(tool, program);
}
