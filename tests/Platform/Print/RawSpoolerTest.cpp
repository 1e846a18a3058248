/*
 * Checks two spoolers that share one protocol: starting a document yields an object, or null with
 * the reason in failure; bytes are then written in pieces, and Finish delivers them or Cancel
 * drops them. The file spooler is checked by looking at the files it leaves. The CUPS one prints
 * through a server run by the test to a queue whose output ends at a local listener, so both the
 * bytes that arrive and the server's own job records can be compared.
 */
#include "Platform/Print/RawSpooler.h"

#include <QFile>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include "Platform/Print/CupsPrinters.h"
#include "support/CupsServer.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

TEST(FileRawSpooler, EachDocumentIsAFileOnceComplete) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("out"));
    TFileRawSpooler spooler(base);
    // Starts as an error so that the check for None proves a successful start resets it.
    TSpoolerFailure failure = TSpoolerFailure::StartDocument;

    auto first = spooler.StartDocument(QStringLiteral("any"), QStringLiteral("Rol (Copia 1)"), &failure);
    ASSERT_TRUE(first);
    EXPECT_EQ(failure, TSpoolerFailure::None);
    EXPECT_TRUE(first->Write("AB\r\n", 4));
    EXPECT_TRUE(first->Write("\x0c", 1));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".1")));  // nothing half written is visible
    EXPECT_TRUE(first->Finish());
    EXPECT_EQ(test::ReadFileBytes(base + QStringLiteral(".1")), QByteArray("AB\r\n\x0c"));

    // A cancelled document still uses up its number: this one takes 2, and the next is written to
    // .3.
    auto second = spooler.StartDocument(QString(), QStringLiteral("Rol (Copia 2)"), &failure);
    second->Write("xyz", 3);
    second->Cancel();
    second.reset();
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".2")));

    // Finishing without any Write still makes a file, an empty one.
    auto third = spooler.StartDocument(QString(), QStringLiteral("Rol (Copia 3)"), &failure);
    EXPECT_TRUE(third->Finish());
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".3")));
    EXPECT_EQ(test::ReadFileBytes(base + QStringLiteral(".3")), QByteArray());
    // Names are recorded for finished documents only, so Copy 2 is absent.
    EXPECT_EQ(spooler.DocumentNames(), QStringList({"Rol (Copia 1)", "Rol (Copia 3)"}));

    // Pages drawn to scale go as PDF documents with the copies the queue makes.
    auto pdf =
        spooler.StartJob(QString(), QStringLiteral("Recibo"), TDocumentOptions{TDocumentFormat::Pdf, 3}, &failure);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->Finish());
    // StartDocument counts as one copy; the cancelled document adds no entry, hence three numbers
    // for four starts.
    EXPECT_EQ(spooler.DocumentCopies(), (QList<int>{1, 1, 3}));

    // The folder doesn't exist and isn't created, so the failure shows at the start, before any
    // bytes are written.
    TFileRawSpooler nowhere(dir.filePath(QStringLiteral("missing/folder/out")));
    EXPECT_FALSE(nowhere.StartDocument(QString(), QStringLiteral("x"), &failure));
    EXPECT_EQ(failure, TSpoolerFailure::StartDocument);
}

struct TCupsJob {
    QString title;
    ipp_jstate_t state;
};

// Asks for jobs of all users and in all states, because finished and cancelled ones would
// otherwise be left out. On an error CUPS returns a negative count, the loop doesn't run and the
// list is empty.
QList<TCupsJob> Jobs(const char* queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    QList<TCupsJob> out;
    // The title belongs to the array CUPS allocated, so it is copied before cupsFreeJobs releases
    // it.
    for (int i = 0; i < count; ++i) out.append({QString::fromUtf8(jobs[i].title), jobs[i].state});
    cupsFreeJobs(count, jobs);
    return out;
}

// A real server, a real raw queue, the bytes read off the socket the queue prints to.
TEST(CupsRawSpooler, RawJobsReachTheQueueByteForByte) {
    // Declared before the server because the queues need its port; it is also destroyed after the
    // server object.
    test::TRawPrinterListener printer;
    test::TCupsServer cups;
    ASSERT_TRUE(cups.Running()) << cups.Error().toStdString();
    ASSERT_TRUE(cups.AddRawQueue(QStringLiteral("test"), printer.Port(), QStringLiteral("iso_a4_210x297mm")))
        << cups.Error().toStdString();
    ASSERT_TRUE(cups.AddRawQueue(QStringLiteral("bare"), printer.Port())) << cups.Error().toStdString();
    ASSERT_TRUE(cups.SetDefault(QStringLiteral("bare")));

    TCupsPrinterSource source;
    const QList<TPrinterInfo> queues = source.Queues();
    ASSERT_EQ(queues.size(), 2);
    EXPECT_EQ(queues[0].name, QStringLiteral("bare"));
    EXPECT_TRUE(queues[0].isDefault);
    EXPECT_EQ(queues[1].name, QStringLiteral("test"));
    EXPECT_EQ(source.PageOf(QStringLiteral("test")).size.id(), QPageSize::A4);
    EXPECT_EQ(source.PageOf(QStringLiteral("bare")).size.id(), QPageSize::Legal);  // a raw queue knows no sheet

    TCupsRawSpooler spooler;
    TSpoolerFailure failure = TSpoolerFailure::None;
    EXPECT_FALSE(spooler.StartDocument(QStringLiteral("nadie"), QStringLiteral("x"), &failure));
    EXPECT_EQ(failure, TSpoolerFailure::NoPrinter);
    // An empty name is refused even though "bare" is the default queue: this spooler doesn't
    // choose a printer by itself.
    EXPECT_FALSE(spooler.StartDocument(QString(), QStringLiteral("x"), &failure));
    EXPECT_EQ(failure, TSpoolerFailure::NoPrinter);

    // A cancelled document never reaches the printer.
    auto cancelled = spooler.StartDocument(QStringLiteral("test"), QStringLiteral("Rol (Copia 2)"), &failure);
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->Write("lost", 4));
    cancelled->Cancel();

    // Every byte value once, control codes and zero included, then a long run: 200256 bytes in
    // all, to show that nothing is translated or cut short.
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) bytes.append(char(b));
    bytes.append(QByteArray(200000, '\xC4'));
    auto document = spooler.StartDocument(QStringLiteral("test"), QStringLiteral("Rol (Copia 1)"), &failure);
    ASSERT_TRUE(document);
    // Split at 100 so that the join between two writes must leave no trace in the output.
    EXPECT_TRUE(document->Write(bytes.constData(), 100));
    EXPECT_TRUE(document->Write(bytes.constData() + 100, bytes.size() - 100));
    EXPECT_TRUE(document->Finish());

    // Finish hands the job to the server, which prints it in its own time, so the test has to wait
    // for the listener.
    ASSERT_TRUE(printer.WaitForJobs(1, 60000));
    EXPECT_EQ(printer.Jobs().front(), bytes);
    const QList<TCupsJob> jobs = Jobs("test");
    // The cancelled document is still a job in the server's records, so two are expected although
    // one was printed.
    ASSERT_EQ(jobs.size(), 2);
    // Jobs are found by title, so their order in the list doesn't matter.
    bool printed = false, dropped = false;
    for (const TCupsJob& job : jobs) {
        if (job.title == QStringLiteral("Rol (Copia 1)")) printed = true;
        if (job.title == QStringLiteral("Rol (Copia 2)")) dropped = job.state == IPP_JSTATE_CANCELED;
    }
    EXPECT_TRUE(printed);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(printer.Jobs().size(), 1);
}

// A PDF document reaches the queue as it was written, under its title.
TEST(CupsRawSpooler, PdfDocumentsGoAsPdfJobs) {
    test::TRawPrinterListener printer;
    test::TCupsServer cups;
    ASSERT_TRUE(cups.Running()) << cups.Error().toStdString();
    ASSERT_TRUE(cups.AddRawQueue(QStringLiteral("test"), printer.Port())) << cups.Error().toStdString();
    // Only the header and end mark of a PDF, enough because a raw queue passes bytes on without
    // rendering them. The CRLF pairs would reveal any change of line ends.
    const QByteArray bytes("%PDF-1.4\r\n% not rendered by a raw queue\r\n%%EOF\r\n");
    TCupsRawSpooler spooler;
    TSpoolerFailure failure = TSpoolerFailure::None;
    auto document = spooler.StartJob(QStringLiteral("test"), QStringLiteral("Recibo (Copy 2)"),
                                     TDocumentOptions{TDocumentFormat::Pdf, 1}, &failure);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->Write(bytes.constData(), bytes.size()));
    EXPECT_TRUE(document->Finish());
    ASSERT_TRUE(printer.WaitForJobs(1, 60000));
    EXPECT_EQ(printer.Jobs().front(), bytes);
    const QList<TCupsJob> jobs = Jobs("test");
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].title, QStringLiteral("Recibo (Copy 2)"));
    // A missing queue is reported at the start for PDF jobs too, with the same reason as for raw
    // ones.
    EXPECT_FALSE(spooler.StartJob(QStringLiteral("nadie"), QStringLiteral("x"),
                                  TDocumentOptions{TDocumentFormat::Pdf, 2}, &failure));
    EXPECT_EQ(failure, TSpoolerFailure::NoPrinter);
}

}  // namespace
}  // namespace tarvelo
