// A document printed in fast mode through a real CUPS server to a raw queue: the bytes
// that reach the printer's socket are the golden ones.
#include <QTemporaryDir>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include "Printing/GridPrintSupport.h"
#include "Platform/Print/Printers.h"
#include "Printing/GridPrinter.h"
#include "support/CupsServer.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"

namespace tarvelo {
namespace {

// Maps the escape names used in the golden file to the printer's bytes. The sequences with a
// parameter byte carry an explicit length, because WideOFF and ULineOFF end in a zero byte that a
// plain C string would drop.
QHash<QString, QByteArray> EpsonEscapes() {
    return {{"Normal", "\x1b\x46\x1b\x35"},
            {"Bold", "\x1b\x45"},
            {"WideON", QByteArray("\x1b\x57\x01", 3)},
            {"WideOFF", QByteArray("\x1b\x57\x00", 3)},
            {"Italics", "\x1b\x34"},
            {"ULineON", QByteArray("\x1b\x2d\x01", 3)},
            {"ULineOFF", QByteArray("\x1b\x2d\x00", 3)},
            {"CompON", "\x0f"},
            {"CompOFF", "\x12"},
            {"Setup", ""},
            {"Reset", "\x1b\x40"},
            {"SelLength", "\x1b\x43"}};
}

TEST(CupsJob, ARawJobReachesThePrinterByteForByte) {
    QTemporaryDir config;
    // Points the user configuration to an empty folder before any printer object exists, so
    // settings of the machine cannot change the bytes.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    test::TRecordingShell shell;
    test::TRawPrinterListener socketPrinter;
    test::TCupsServer cups;
    ASSERT_TRUE(cups.Running()) << cups.Error().toStdString();
    ASSERT_TRUE(cups.AddRawQueue(QStringLiteral("test"), socketPrinter.Port(), QStringLiteral("iso_a4_210x297mm")))
        << cups.Error().toStdString();
    Printers().SetSource(nullptr);  // the queues of this server

    {
        // The inner block ends the printer's life before the source is set again and before the
        // server and the listener are destroyed.
        TQmPrinter printer;
        EXPECT_EQ(printer.PrinterName(), QStringLiteral("test"));
        EXPECT_EQ(printer.LinesPerPage(), 68);  // the queue's A4 sheet
        printer.NewDocument();
        printer.SetTitle(QStringLiteral("Rol"));
        printer.SetCopies(2);
        printer.SetPreview(ppNo);
        printer.Box(1, 1, 12, 3, 0);
        printer.Write(3, 2, QStringLiteral("Año 2024"), {Negrita});
        printer.NewPage();
        printer.Write(1, 1, QStringLiteral("Fin"), {});
        EXPECT_EQ(printer.Execute(), 1);

        // CUPS delivers after Execute() has returned, so both copies are awaited before the
        // received jobs are read.
        ASSERT_TRUE(socketPrinter.WaitForJobs(2, 60000));
        const QByteArray golden = test::ReadGolden(QStringLiteral("rol.gold"), EpsonEscapes());
        // Each copy is a job of its own and must hold the complete two-page document.
        for (const QByteArray& job : socketPrinter.Jobs()) EXPECT_EQ(job, golden) << test::Spell(job);

        cups_job_t* jobs = nullptr;
        // Asks for the jobs of all users in any state, because the two may already be completed
        // and would be absent from a list of active jobs.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "test", 0, CUPS_WHICHJOBS_ALL);
        QStringList titles;
        for (int i = 0; i < count; ++i) titles << QString::fromUtf8(jobs[i].title);
        // The titles were copied into QStrings above, so the job array can be released before they
        // are compared.
        cupsFreeJobs(count, jobs);
        // Sorting makes the comparison independent of the order in which the server lists the
        // jobs.
        titles.sort();
        EXPECT_EQ(titles, QStringList({"Rol (Copia 1)", "Rol (Copia 2)"}));

        // The PDF printer has no queue: the raw job names it in the error.
        printer.SelectPrinter(TPrinters::PdfPrinterName());
        printer.SetCopies(1);
        try {
            printer.Execute();
            ADD_FAILURE() << "no failure";
        } catch (const TQmPrinterError& e) {
            // Only the start and the end of the message are compared; the end carries the name of
            // the selected printer in brackets.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("System Spooler Error (4)\r")));
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral("(Archivo PDF).")));
        }
    }
    // The printer list is shared by the whole process and outlives this test.
    Printers().SetSource(nullptr);
}

}  // namespace
}  // namespace tarvelo
