// ctest-labels: ui
// The report tool as a new user tries it from the README, on a database file of its
// own: the attendance report and an ID card written as PDFs of page pictures; what
// cannot be done ends with code 1 or 2 and leaves an earlier file as it was.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "Framework/Core/SqlText.h"
#include "Framework/Data/FbClient.h"
#include "Platform/Base/TerminationSignals.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "support/BarCodeReader.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"
#include "support/ToolChild.h"
#include "support/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Runs tarvelo-reporte as a separate process on a database file filled by the fixture, then judges
// its exit code, its output lines and the files it leaves. SetUp writes a company, two employees
// and their clock records, then disconnects, because the child could not open the file while this
// process holds it. The tests pass that path with an output in a temporary folder and examine the
// PDFs with outside tools. A test that queries the database itself must reconnect first and
// disconnect again before the next run.
TProjectToolRun Reporte(const QStringList& arguments) {
    return RunProjectTool(QStringLiteral("tarvelo-reporte"), arguments);
}

class ReporteTool : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, so nothing below is executed, and the test body
        // is not run either.
        if (TTestDatabase::UseServer()) GTEST_SKIP() << "the tool opens database files";
        RunCalculationStructureCheck();
        InsertEmpresa(db, "E1", QString());  // CUIT 20-12345678-6
        db.Exec(
            "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, EMPRESA, ACTIVO, ESTADO) VALUES ('P1', '41', 'Ana', 'E1', 'T', 'A')");
        db.Exec(
            "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, EMPRESA, ACTIVO, ESTADO) VALUES ('P2', '42', 'Bruno', 'E1', 'T', 'A')");
        // Runs on through all three loops to keep the keys unique: 5 days, 2 employees and 2 hours
        // give 20 records, F1 to F20.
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
        // The path handed to the tool as its first argument.
        file = db.DatabasePath();
        db.Manager().Connect(false);  // the embedded engine: one process at a time
    }
    TRecordingShell shell;
    TTestDatabase db;
    // A folder apart from the database file, so a listing shows only what the test planted and
    // what the tool wrote. It is deleted with the fixture.
    QTemporaryDir dir;
    QString file;
};

TEST_F(ReporteTool, TheAttendanceReportAndAnIdCard) {
    const QString asistencia = dir.filePath("asistencia.pdf");
    // The closing CUIT is optional: the first case of the next test runs the same report without
    // it and also expects 0.
    const TProjectToolRun report =
        Reporte({file, "asistencia", "2025-03-01", "2025-03-31", asistencia, "20-12345678-6"});
    ASSERT_EQ(report.exitCode, 0) << report.out.join('\n').toStdString();
    // The tool's last line names the file written. With no output at all, value(-1) yields an
    // empty string, so the comparison fails instead of reading out of range.
    EXPECT_EQ(report.out.value(report.out.size() - 1), asistencia);
    ASSERT_TRUE(PdfReadsClean(asistencia));
    // 2 employees x 31 days: 50 rows on the first page, 12 on the second
    EXPECT_EQ(PdfInfoField(asistencia, "Pages"), "2");
    EXPECT_EQ(PdfInfoField(asistencia, "Title"), "Impresion de Asistencia de los Empleados");
    // The sixth column of the image list is the colour space, and "index" means the page pictures
    // are stored with a palette.
    for (const QStringList& row : PdfImageList(asistencia)) EXPECT_EQ(row.value(5), "index");
    // Has to come before the card is written to the same folder, or the listing would hold two
    // files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"asistencia.pdf"}) << "nothing left beside it";

    const QString carnet = dir.filePath("carnet.pdf");
    // The card is asked for by employee number, not by UUID: 42 is Bruno, whose row is P2.
    const TProjectToolRun card = Reporte({file, "carnet", "42", carnet});
    ASSERT_EQ(card.exitCode, 0) << card.out.join('\n').toStdString();
    ASSERT_TRUE(PdfReadsClean(carnet));
    EXPECT_EQ(PdfInfoField(carnet, "Title"), "Carnet de Bruno");
    // The extracted pictures go to a folder of their own, away from the PDFs.
    QTemporaryDir images;
    const QList<QImage> pages = PdfImages(carnet, images.path());
    ASSERT_EQ(pages.size(), 1);
    // A width of 794 means one pixel per page unit. The row and columns given to ReadCode39 below
    // are page positions and would miss the bars at another scale, hence the ASSERT.
    ASSERT_EQ(pages[0].width(), 794);
    EXPECT_EQ(ReadCode39(pages[0].convertToFormat(QImage::Format_RGB32), 208 + 31, 200, 380), "E42");
}

TEST_F(ReporteTool, WhatCannotBeDoneEndsWithItsCodeAndWritesNothing) {
    const QString out = dir.filePath("salida.pdf");
    // The old content gives the failing cases something to lose if the tool touched its output
    // before knowing that it can finish.
    ASSERT_TRUE(WriteFileBytes(out, "anterior"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("otro.PDF"), "otro archivo"));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("texto.fdb"), "no soy una base de datos\n"));
    // A folder named like a PDF passes the check on the extension, so the failure comes only when
    // the file is to be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.pdf"));
    const QString missing = dir.filePath("NADA.FDB");
    // Code 2 is for something asked for that does not exist: the employee, the company or the
    // database. Code 1 covers wrong arguments, a file that is no database and an output that
    // cannot be written. The two cases that succeed expect the output path as their message and
    // also name the file written.
    const std::vector<TToolCase> cases = {
        {"the attendance report", {file, "asistencia", "2025-03-01", "2025-03-31", out}, 0, out, {"salida.pdf"}},
        {"an ID card under a name that differs from another file's in case only",
         {file, "carnet", "41", dir.filePath("otro.pdf")},
         0,
         dir.filePath("otro.pdf"),
         {"otro.pdf"}},
        {"no such employee", {file, "carnet", "99", out}, 2, "No hay un empleado activo con el legajo 99."},
        {"no company of that CUIT",
         {file, "asistencia", "2025-03-01", "2025-03-31", out, "30-71234567-1"},
         2,
         "No hay una empresa activa con el CUIT 30-71234567-1."},
        {"no database", {missing, "carnet", "41", out}, 2, "No existe la base de datos " + missing + "."},
        {"a file that is no database", {dir.filePath("texto.fdb"), "carnet", "41", out}, 1, kFbNoEsBase},
        {"a folder that does not exist",
         {file, "carnet", "41", dir.filePath("no/existe.pdf")},
         1,
         "Error exportando informe"},
        {"a folder in the file's place",
         {file, "carnet", "41", dir.filePath("carpeta.pdf")},
         1,
         "Error exportando informe"},
        {"dates that are not dates",
         {file, "asistencia", "01/03/2025", "2025-03-31", out},
         1,
         "Fechas no válidas: use AAAA-MM-DD."},
        {"DESDE after HASTA",
         {file, "asistencia", "2025-03-31", "2025-03-01", out},
         1,
         "La fecha DESDE es posterior a HASTA."},
        {"an output that is not a PDF",
         {file, "asistencia", "2025-03-01", "2025-03-31", dir.filePath("salida.txt")},
         1,
         "La salida debe ser un archivo .pdf."},
        {"an ID card without its output", {file, "carnet", "41"}, 1, "Faltan el legajo o el archivo de salida."},
        {"an unknown report", {file, "recibos", "41", out}, 1, "Orden desconocida."},
    };
    RunToolCases("tarvelo-reporte", dir.path(), cases);
    // Where file names are case sensitive, otro.pdf and otro.PDF are two files, and writing the
    // card to the first must leave the second alone.
    EXPECT_EQ(ReadFileBytes(dir.filePath("otro.PDF")), QByteArray("otro archivo"));
    EXPECT_FALSE(QFile::exists(missing)) << "no database is made";
}

// The database file as a report's PDF, by any name: code 1, the database whole.
TEST_F(ReporteTool, TheDatabaseIsNeverItsOutput) {
    // An output without the .pdf ending is refused for its name alone, as a case above shows. The
    // copy bears that ending so that the refusal tested here cannot come from that check.
    const QString database = QFileInfo(file).absoluteDir().filePath("base.pdf");
    // SetUp has already disconnected, so the file is copied while this process does not have it
    // open.
    ASSERT_TRUE(QFile::copy(file, database));
    // The lambda builds the command line around each output name the helper supplies. It is needed
    // because the two reports take their output at different positions.
    ExpectDatabaseNeverOutput("tarvelo-reporte", database, [&](const QString& out) {
        return QStringList{database, "carnet", "42", out};
    });
    ExpectDatabaseNeverOutput("tarvelo-reporte", database, [&](const QString& out) {
        return QStringList{database, "asistencia", "2025-03-01", "2025-03-31", out, "20-12345678-6"};
    });
}

// SIGTERM and SIGINT before the report is read, while it is read, once it is prepared and
// while its file is written: code 1, nothing written, the database open at once after.
TEST_F(ReporteTool, ASignalStopsItWithNothingWritten) {
    const QString out = dir.filePath("salida.pdf");
    ASSERT_TRUE(WriteFileBytes(out, "anterior"));
    int runs = 0;
    // The four names are, in order, the moments listed above: database open, query running, report
    // prepared, file being written.
    for (const char* step : {"base abierta", "consulta", "leido", "escritura"})
        for (const int signal : {SIGTERM, SIGINT}) {
            // Odd runs ask for the attendance report and even runs for the card. With two signals
            // a step, run 1 is SIGTERM on the report and run 2 SIGINT on the card, so each step
            // interrupts both reports once over the 8 runs.
            const QStringList arguments = ++runs % 2 ? QStringList{file, "asistencia", "2025-03-01", "2025-03-31", out}
                                                     : QStringList{file, "carnet", "42", out};
            ExpectStoppedBySignal("tarvelo-reporte", arguments, step, signal, dir.path());
            // Reconnecting straight after the child ends shows that the stopped tool left no hold
            // on the file, and the count that both employees are still there.
            db.Reconnect();
            EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM EMPLEADOS"), "2");
            // Releases the file again. Otherwise the child of the next round could not open it and
            // would end before reaching its step.
            db.Manager().Connect(false);
        }
}

}  // namespace
