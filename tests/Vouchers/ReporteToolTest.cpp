// ctest-labels: ui
// The report tool as a new user tries it from the README, on a database file of its
// own: the attendance report and an ID card written as PDFs of page pictures; what
// cannot be done ends with code 1 or 2 and leaves an earlier file as it was.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Framework/Core/SqlText.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "support/BarCodeReader.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"
#include "support/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

TProjectToolRun Reporte(const QStringList& arguments) {
    return RunProjectTool(QStringLiteral("tarvelo-reporte"), arguments);
}

class ReporteTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        RunCalculationStructureCheck();
        InsertEmpresa(db, "E1", QString());  // CUIT 20-12345678-6
        db.Exec(
            "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, EMPRESA, ACTIVO, ESTADO) VALUES ('P1', '41', 'Ana', 'E1', 'T', 'A')");
        db.Exec(
            "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, EMPRESA, ACTIVO, ESTADO) VALUES ('P2', '42', 'Bruno', 'E1', 'T', 'A')");
        int n = 0;
        for (int day = 3; day <= 7; ++day)
            for (const char* who : {"P1", "P2"})
                for (int hour : {8, 12})
                    db.Exec(
                        QString(
                            "INSERT INTO FICHADAS (UUID, PERSONAL, EMPRESA, FECHA_HORA, ESTADO) VALUES ('F%1', '%2', "
                            "'E1', %3, 'A')")
                            .arg(++n)
                            .arg(who, SqlDateTime(At(day, 3, hour, 0))));
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    TRecordingShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    QString file;
};

TEST_F(ReporteTool, TheAttendanceReportAndAnIdCard) {
    const QString asistencia = dir.filePath("asistencia.pdf");
    const TProjectToolRun report =
        Reporte({file, "asistencia", "2025-03-01", "2025-03-31", asistencia, "20-12345678-6"});
    ASSERT_EQ(report.exitCode, 0) << report.out.join('\n').toStdString();
    EXPECT_EQ(report.out.value(report.out.size() - 1), asistencia);
    ASSERT_TRUE(PdfReadsClean(asistencia));
    // 2 employees x 31 days: 50 rows on the first page, 12 on the second
    EXPECT_EQ(PdfInfoField(asistencia, "Pages"), "2");
    EXPECT_EQ(PdfInfoField(asistencia, "Title"), "Impresion de Asistencia de los Empleados");
    for (const QStringList& row : PdfImageList(asistencia)) EXPECT_EQ(row.value(5), "index");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"asistencia.pdf"}) << "nothing left beside it";

    const QString carnet = dir.filePath("carnet.pdf");
    const TProjectToolRun card = Reporte({file, "carnet", "42", carnet});
    ASSERT_EQ(card.exitCode, 0) << card.out.join('\n').toStdString();
    ASSERT_TRUE(PdfReadsClean(carnet));
    EXPECT_EQ(PdfInfoField(carnet, "Title"), "Carnet de Bruno");
    QTemporaryDir images;
    const QList<QImage> pages = PdfImages(carnet, images.path());
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(pages[0].width(), 794);
    EXPECT_EQ(ReadCode39(pages[0].convertToFormat(QImage::Format_RGB32), 208 + 31, 200, 380), "E42");
}

TEST_F(ReporteTool, WhatCannotBeDoneEndsWithItsCodeAndWritesNothing) {
    const QString out = dir.filePath("salida.pdf");
    ASSERT_TRUE(WriteFileBytes(out, "anterior"));
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"no such employee", {file, "carnet", "99", out}, 2},
        {"no company of that CUIT", {file, "asistencia", "2025-03-01", "2025-03-31", out, "30-71234567-1"}, 2},
        {"a folder that does not exist", {file, "carnet", "41", dir.filePath("no/existe.pdf")}, 1},
        {"dates that are not dates", {file, "asistencia", "01/03/2025", "2025-03-31", out}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reporte(c.arguments).exitCode, c.exitCode);
        EXPECT_EQ(ReadFileBytes(out), QByteArray("anterior"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"salida.pdf"});
}

}  // namespace
