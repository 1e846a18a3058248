// The ledger tool as the README tells it: the ledger or the summary of a run number of a
// database file, printed into a PDF through the page-command printer and read back with
// pdftotext; what cannot be done ends with code 1 or 2 and no file.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Vouchers/DocumentosSupport.h"
#include "support/PdfTools.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Amounts follow the workstation's regional settings: the tool runs as on an Argentine one.
struct TLibroToolRun {
    int exitCode = -1;
    QString out;
};

TLibroToolRun RunLibroTool(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_AR.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("es_AR.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/tarvelo-libro"), arguments);
    TLibroToolRun run;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The text of the PDF as pdftotext -layout lays it out, lines with their blanks folded.
QStringList PdfLines(const QString& pdf) {
    const auto run =
        tarvelo::test::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList lines;
    for (const QString& line : run.out.split(QChar('\n')))
        if (!line.trimmed().isEmpty()) lines << line.simplified();
    return lines;
}

class LibroTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        RunDocumentosStructureCheck();
        InsertDocumentosFixture(db);
        InsertConcepto(db, "C1", "1", "R", {{"DESCRIPCION", "'Sueldo básico'"}});
        InsertConcepto(db, "C10", "10", "D", {{"DESCRIPCION", "'Jubilación'"}});
        InsertDetalle(db, "D1", "R3", "C1", {{"CANTIDAD", "1"}, {"IMPORTE", "500000"}, {"HABERES", "500000"}});
        InsertDetalle(db, "D2", "R3", "C10", {{"CANTIDAD", "1"}, {"IMPORTE", "11"}, {"DESCUENTOS", "55000"}});
        db.Exec("UPDATE LIQ_RECIBOS SET HABERES = 500000, DESCUENTOS = 55000, A_PERCIBIR = 445000 WHERE UUID = 'R3'");
        db.Exec("UPDATE LIQUIDACIONES SET NUMERO = 4 WHERE UUID = 'L1'");
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    TRecordingShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    QString file;
};

TEST_F(LibroTool, PrintsTheLedgerOfARunIntoAPdf) {
    const QString out = dir.filePath("libro.pdf");
    const TLibroToolRun run = RunLibroTool({file, "4", out});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    ASSERT_TRUE(PdfReadsClean(out));
    EXPECT_EQ(PdfInfoField(out, "Title"), "LIBRO TARVELO Y JORNALES Ley Nro. 20.744");
    EXPECT_EQ(PdfInfoField(out, "Pages"), "1");
    EXPECT_TRUE(PdfInfoField(out, "Page size").contains("595")) << PdfInfoField(out, "Page size").toStdString();
    const QString text = PdfLines(out).join('\n');
    for (const char* expected :
         {"LIBRO TARVELO Y JORNALES Ley Nro. 20.744", "Actividad:Fabricación de piezas",
          "Liquidación: 03 2024 Segunda quincena/Mes", "Acosta Ana", "Legajo: 3", "Neto a cobrar: $445.000,00",
          "Moreno Juan", "Zapata Luis", "Sueldo básico", "$500.000,00", "Jubilación", "$55.000,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // slips in employee-number order
    EXPECT_LT(text.indexOf("Acosta Ana"), text.indexOf("Moreno Juan"));
    EXPECT_LT(text.indexOf("Moreno Juan"), text.indexOf("Zapata Luis"));
}

TEST_F(LibroTool, PrintsTheSummaryOfARunIntoAPdf) {
    const QString out = dir.filePath("resumen.pdf");
    const TLibroToolRun run = RunLibroTool({file, "4", out, "--resumen"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    ASSERT_TRUE(PdfReadsClean(out));
    EXPECT_EQ(PdfInfoField(out, "Title"), "RESUMEN POR CONCEPTO");
    const QStringList lines = PdfLines(out);
    // the column titles in 10 bold lie close: how they fall into lines depends on the font
    const QString text = lines.join(' ');
    for (const char* title :
         {"Código", "Concepto", "H. Remunerativos", "H. No Remunerativos", "Deducciones", "Contribuciones"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
    EXPECT_TRUE(lines.contains("1 Sueldo básico $500.000,00 $0,00 $0,00 $0,00")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("10 Jubilación $0,00 $0,00 $55.000,00 $0,00")) << lines.join('\n').toStdString();
}

TEST_F(LibroTool, WhatCannotBePrintedEndsWithItsCodeAndNoFile) {
    const QString out = dir.filePath("no.pdf");
    struct TCase {
        const char* name;
        QStringList arguments;
        int exitCode;
    };
    const std::vector<TCase> cases = {
        {"no such run", {file, "99", out}, 2},
        {"no database", {dir.filePath("NADA.FDB"), "4", out}, 1},
        {"a number that is not", {file, "cuatro", out}, 2},
        {"missing arguments", {file, "4"}, 2},
        {"not a pdf", {file, "4", dir.filePath("libro.txt")}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TLibroToolRun run = RunLibroTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(dir.filePath("libro.txt")));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("NADA.FDB")));
}

}  // namespace
