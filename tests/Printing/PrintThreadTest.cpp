/*
 * Runs print jobs through the background spooler of TQmPrinter and checks the bytes that reach the
 * port. The fixture fills a document, Execute queues it, and Idle runs the event loop until the
 * spooler thread is done. Where a test must act before printing starts, the port is a named pipe:
 * the thread stays blocked opening it until TPortReader starts, so pausing or cancelling comes
 * first for certain. Pause and cancel travel from the tray to the thread through shared flags. A
 * reader is normally stopped before its bytes are compared, so that everything sent has been
 * collected.
 */
#include "Printing/PrintThread.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>

#include "Printing/GridPrinter.h"
#include "support/FixedPrinters.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

// Lets queued calls run until the condition holds; false after ten seconds.
bool WaitFor(const std::function<bool()>& done) {
    // The limit turns a hung thread into a failed assertion instead of a test run that never ends.
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents called from a plain loop like this does not carry out deleteLater, so
        // those events are sent by hand. Without them a wait for the tray to disappear would run
        // into the deadline.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// A printer at the end of a named pipe: the spooler thread cannot open the port until
// the reader starts, which orders what the tests do without any timing.
class TPortReader {
public:
    // Creates the pipe only; no reader exists until Start, which keeps a writer waiting in its
    // open call.
    explicit TPortReader(const QString& path) : path_(path.toLocal8Bit()) { ::mkfifo(path_.constData(), 0600); }
    ~TPortReader() { Stop(); }
    void Start() {
        thread_ = std::thread([this] {
            // Each turn serves the writers of one opening: open blocks until a writer comes, and
            // read returns 0 once the last one has closed. Opening again lets a later job use the
            // same pipe.
            while (!stop_) {
                const int fd = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) break;
                char buffer[4096];
                ssize_t n;
                while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
                    std::lock_guard guard(lock_);
                    data_.append(buffer, n);
                }
                ::close(fd);
            }
            // Tells Stop that this thread will not open the pipe again, so it need not be woken
            // any more.
            finished_ = true;
        });
    }
    // Waits for what the writers sent, then lets the reader go.
    void Stop() {
        // Covers a reader that was never started and the destructor's call after an explicit Stop.
        if (!thread_.joinable()) return;
        stop_ = true;
        while (!finished_) {
            // The reader may be blocked in open, where it cannot see stop_; a brief opening for
            // writing wakes it. O_NONBLOCK makes this call fail at once when nobody is reading,
            // where a blocking one could wait forever after the reader has left.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread_.join();
    }
    // Copies under the lock, so it may be called while the reader is still collecting.
    QByteArray Bytes() {
        std::lock_guard guard(lock_);
        return data_;
    }

private:
    QByteArray path_;
    std::atomic<bool> stop_{false}, finished_{false};
    std::mutex lock_;
    QByteArray data_;
    std::thread thread_;
};

// Gives each test a printer set to the internal spooler, without preview, writing to a file in a
// temporary folder. Tests that need to hold the thread switch the port to pipe_.
class PrintThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the printer is created, so that its settings are looked up in the temporary
        // folder and not in the user's own.
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        printers_.Install();
        printer_ = std::make_unique<TQmPrinter>();
        Configure(*printer_, port_);
    }
    static void Configure(TQmPrinter& printer, const QString& port) {
        printer.SetSpooler(psInternal);
        printer.SetPreview(ppNo);
        printer.SetLinesPerPage(82);
        printer.SetFastPort(port);
    }
    // Writes title, page and row into every line, as in "Rol p2 r3", so a test can tell from the
    // bytes how far a job got. Nothing is printed until Execute.
    void Document(const QString& title, int pages, int rows = 3) {
        printer_->NewDocument();
        printer_->SetTitle(title);
        for (int p = 1; p <= pages; ++p) {
            if (p > 1) printer_->NewPage();
            for (int r = 1; r <= rows; ++r)
                printer_->Write(1, quint8(r), QStringLiteral("%1 p%2 r%3").arg(title).arg(p).arg(r), {});
        }
    }
    bool Idle() {
        return WaitFor([&] { return !printer_->SpoolerRunning(); });
    }
    // Needs a spooler, so it is called after Execute. The tray goes away with the thread, and a
    // pointer kept beyond that must be a QPointer.
    TQmPrintTray* Tray() { return printer_->InternalSpooler()->Tray(); }

    // The order of the members matters: the folder must exist before the two paths are built from
    // it, and printer_, declared last, is destroyed first, while the shell, the printers and the
    // folder are still there.
    QTemporaryDir dir_;
    QString port_ = dir_.filePath(QStringLiteral("lp"));
    QString pipe_ = dir_.filePath(QStringLiteral("pipe"));
    test::TRecordingShell shell_;
    test::TFixedPrinters printers_;
    std::unique_ptr<TQmPrinter> printer_;
};

// LPT ports count from 1 and the devices from 0, so LPT1 is /dev/lp0, in either letter case. LPT0
// would have no device, and it passes through unchanged like the other names.
TEST_F(PrintThreadTest, PortNames) {
    EXPECT_EQ(TPrintSpooler::PortPath(QStringLiteral("LPT1")), QStringLiteral("/dev/lp0"));
    EXPECT_EQ(TPrintSpooler::PortPath(QStringLiteral("lpt3")), QStringLiteral("/dev/lp2"));
    EXPECT_EQ(TPrintSpooler::PortPath(QStringLiteral("COM2")), QStringLiteral("COM2"));
    EXPECT_EQ(TPrintSpooler::PortPath(QStringLiteral("LPT0")), QStringLiteral("LPT0"));
    EXPECT_EQ(TPrintSpooler::PortPath(QStringLiteral("/tmp/salida.prn")), QStringLiteral("/tmp/salida.prn"));
}

// A job empties a port file at its first page; its other pages and copies follow.
TEST_F(PrintThreadTest, JobsOnAPortFile) {
    Document(QStringLiteral("Rol"), 3);
    printer_->SetCopies(2);
    EXPECT_EQ(printer_->Execute(), 1);
    ASSERT_TRUE(Idle());
    QByteArray port = test::ReadFileBytes(port_);
    // Three pages in two copies end in six form feeds, and each row appears twice.
    EXPECT_EQ(port.count('\f'), 6);
    EXPECT_EQ(port.count("Rol p3 r3"), 2);
    EXPECT_LT(port.indexOf("Rol p1"), port.indexOf("Rol p2"));

    Document(QStringLiteral("Otro"), 1);
    printer_->SetCopies(1);
    printer_->Execute();
    ASSERT_TRUE(Idle());
    port = test::ReadFileBytes(port_);
    EXPECT_TRUE(port.contains("Otro p1 r3"));
    // The second job has replaced the first one's contents, not been added after them.
    EXPECT_FALSE(port.contains("Rol"));
}

TEST_F(PrintThreadTest, TwoDocumentsInOrderByOneThread) {
    TPortReader printer(pipe_);
    printer_->SetFastPort(pipe_);
    QStringList tips;
    Document(QStringLiteral("Primero"), 1);
    printer_->Execute();
    QPointer<TQmPrintTray> tray = Tray();
    ASSERT_TRUE(tray);
    // The event loop has not run since Execute, so the first tip is still to come and is caught as
    // well.
    QObject::connect(tray.data(), &TQmPrintTray::TipChanged, [&](const QString& tip) { tips << tip; });
    Document(QStringLiteral("Segundo"), 1);
    printer_->Execute();
    EXPECT_EQ(Tray(), tray.data());  // queued to the same thread
    printer.Start();
    ASSERT_TRUE(Idle());
    printer.Stop();
    ASSERT_TRUE(WaitFor([&] { return tray.isNull(); }));  // the icon goes with the thread
    // The empty tip at the end shows that the tray is cleared once the queue has run out.
    EXPECT_EQ(tips, QStringList({"Imprimiendo: Primero", "Imprimiendo: Segundo", ""}));
    const QByteArray bytes = printer.Bytes();
    EXPECT_LT(bytes.indexOf("Primero p1 r3"), bytes.indexOf("Segundo p1 r1"));
    // indexOf gives -1 for missing text, which would also pass the comparison above, so the first
    // document's presence is checked separately.
    EXPECT_GE(bytes.indexOf("Primero p1 r3"), 0);
}

// Drives the tray without any thread. The flags are declared first because the tray works on them
// and must not outlive them.
TEST_F(PrintThreadTest, TheTrayMenuAndTips) {
    TSpoolerFlags flags;
    TQmPrintTray tray(flags);
    tray.UpdateTray(QStringLiteral("Rol"));
    EXPECT_EQ(tray.Tip(), QStringLiteral("Imprimiendo: Rol"));
    EXPECT_EQ(tray.IconName(), QStringLiteral("PRINTER_GREEN"));
    tray.PauseClick();
    EXPECT_TRUE(flags.queuePaused);
    EXPECT_EQ(tray.IconName(), QStringLiteral("PRINTER_YELLOW"));
    EXPECT_EQ(tray.Tip(), QStringLiteral("En pausa: Rol"));
    tray.PauseClick();
    EXPECT_FALSE(flags.queuePaused);
    EXPECT_EQ(tray.IconName(), QStringLiteral("PRINTER_GREEN"));
    EXPECT_EQ(tray.Tip(), QStringLiteral("Imprimiendo: Rol"));
    tray.UpdateTray(QStringLiteral("Recibo de sueldo de un empleado con un nombre muy largo de verdad"));
    // The tip is cut at 63 characters: "Imprimiendo: " takes 13, which leaves 50 for the title,
    // the last of them a space.
    EXPECT_EQ(tray.Tip(), QStringLiteral("Imprimiendo: Recibo de sueldo de un empleado con un nombre muy "));
    EXPECT_EQ(tray.Tip().size(), 63);
    tray.UpdateTray(QString());
    EXPECT_EQ(tray.Tip(), QString());

    ASSERT_TRUE(tray.Menu());
    QStringList items;
    for (const QAction* a : tray.Menu()->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, QStringList({"Cancelar trabajo", "Cancelar todos los trabajos", "-", "En pausa"}));
    // The menu entry and PauseClick have to agree: the check mark follows the flag in both
    // directions.
    tray.Menu()->actions().last()->trigger();
    EXPECT_TRUE(flags.queuePaused);
    EXPECT_TRUE(tray.Menu()->actions().last()->isChecked());
    tray.Menu()->actions().last()->trigger();
    EXPECT_FALSE(flags.queuePaused);
    EXPECT_FALSE(tray.Menu()->actions().last()->isChecked());
    tray.Menu()->actions()[0]->trigger();
    EXPECT_TRUE(flags.cancelCurrentJob);
    tray.Menu()->actions()[1]->trigger();
    EXPECT_TRUE(flags.cancelAllJobs);
}

TEST_F(PrintThreadTest, PauseHoldsThePrintingUntilCleared) {
    TPortReader printer(pipe_);
    printer_->SetFastPort(pipe_);
    Document(QStringLiteral("Rol"), 2);
    printer_->Execute();
    Document(QStringLiteral("Otro"), 1);
    printer_->Execute();
    TQmPrintTray* tray = Tray();
    // The thread has announced its job but still waits for the pipe, so the pause is set before
    // any row can go out.
    ASSERT_TRUE(WaitFor([&] { return tray->Title() == QStringLiteral("Rol"); }));
    tray->PauseClick();
    EXPECT_EQ(tray->Tip(), QStringLiteral("En pausa: Rol"));
    printer.Start();
    // Held before its first page or after a row: the thread cannot get through the queue.
    QDeadlineTimer hold(300);
    while (!hold.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(printer_->SpoolerRunning());
    // At most the first row may slip through before the pause is noticed, hence the check on row
    // 2.
    EXPECT_FALSE(printer.Bytes().contains("Rol p1 r2"));
    EXPECT_FALSE(printer.Bytes().contains("Otro"));
    tray->PauseClick();
    ASSERT_TRUE(Idle());
    printer.Stop();
    EXPECT_TRUE(printer.Bytes().contains("Rol p2 r3"));
    EXPECT_TRUE(printer.Bytes().contains("Otro p1 r3"));
}

TEST_F(PrintThreadTest, CancellingTheCurrentJobLetsTheNextPrint) {
    TPortReader printer(pipe_);
    printer_->SetFastPort(pipe_);
    Document(QStringLiteral("Largo"), 5, 60);
    printer_->Execute();
    Document(QStringLiteral("Corto"), 1);
    printer_->Execute();
    // Cancelled while the thread still waits for the pipe, so the result does not depend on how
    // fast it prints.
    Tray()->CancelJobClick();
    printer.Start();
    ASSERT_TRUE(Idle());
    printer.Stop();
    const QByteArray bytes = printer.Bytes();
    EXPECT_FALSE(bytes.contains("Largo"));  // stopped before its first row
    // The cancel is used up by the job it stopped; the next one prints to its last row.
    EXPECT_TRUE(bytes.contains("Corto p1 r3"));
}

TEST_F(PrintThreadTest, CancellingAllDropsTheQueueButNotLaterJobs) {
    TPortReader printer(pipe_);
    printer_->SetFastPort(pipe_);
    Document(QStringLiteral("Uno"), 2);
    printer_->Execute();
    Document(QStringLiteral("Dos"), 1);
    printer_->Execute();
    Tray()->CancelAllClick();
    printer.Start();
    ASSERT_TRUE(Idle());
    // Queued after the cancelled queue has run empty: cancelling everything must not carry over to
    // work sent later.
    Document(QStringLiteral("Tres"), 1);
    printer_->Execute();
    ASSERT_TRUE(Idle());
    printer.Stop();
    const QByteArray bytes = printer.Bytes();
    EXPECT_FALSE(bytes.contains("Uno"));
    EXPECT_FALSE(bytes.contains("Dos"));
    EXPECT_TRUE(bytes.contains("Tres p1 r3"));
}

TEST_F(PrintThreadTest, AnUnwritablePortEndsTheJob) {
    printer_->SetFastPort(dir_.filePath(QStringLiteral("no/such/folder/lp")));
    Document(QStringLiteral("Perdido"), 2);
    printer_->Execute();
    // A port that cannot be opened must neither hang the thread nor block the printer for the
    // following job.
    ASSERT_TRUE(Idle());
    printer_->SetFastPort(port_);
    Document(QStringLiteral("Sigue"), 1);
    printer_->Execute();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(test::ReadFileBytes(port_).contains("Sigue p1 r3"));
}

TEST_F(PrintThreadTest, TheOwnerAsksBeforeClosingWhileJobsPrint) {
    TPortReader port(pipe_);
    // Declared after the reader, so the window and the printer it owns are destroyed first.
    QWidget window;
    auto* printer = new TQmPrinter(&window);
    Configure(*printer, pipe_);
    printer->NewDocument();
    printer->Write(1, 1, QStringLiteral("x"), {});
    printer->Execute();  // the thread waits for the pipe's reader

    shell_.confirmAnswer = false;
    // A close event starts out accepted, so finding it refused shows that the printer stepped in
    // on its owner's window.
    QCloseEvent refused;
    QCoreApplication::sendEvent(&window, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(shell_.Confirms(), QStringList({"Aún hay trabajos imprimiendose. ¿Desea abortar las impresiones?"}));
    EXPECT_FALSE(printer->InternalSpooler()->Flags().cancelAllJobs);

    shell_.confirmAnswer = true;
    QCloseEvent accepted;
    QCoreApplication::sendEvent(&window, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    // The pipe has no reader yet, so the thread is still held and the flag can be seen before the
    // thread acts on it.
    EXPECT_TRUE(printer->InternalSpooler()->Flags().cancelAllJobs);
    port.Start();
    ASSERT_TRUE(WaitFor([&] { return !printer->SpoolerRunning(); }));
    port.Stop();
    EXPECT_FALSE(port.Bytes().contains('x'));

    QCloseEvent idle;  // nothing is asked once the queue is empty
    QCoreApplication::sendEvent(&window, &idle);
    EXPECT_TRUE(idle.isAccepted());
    // The two earlier questions are still the only ones.
    EXPECT_EQ(shell_.Confirms().size(), 2);
}

// Destroying the job while its thread prints stops the thread first.
TEST_F(PrintThreadTest, DestructionStopsTheThread) {
    TPortReader printer(pipe_);
    printer_->SetFastPort(pipe_);
    Document(QStringLiteral("Largo"), 5, 60);
    printer_->Execute();
    Tray()->PauseClick();
    // The reader has to run before the destructor joins; otherwise the thread would stay blocked
    // opening the pipe and never see the cancel.
    printer.Start();
    printer_.reset();  // joins: the paused thread sees the cancel
    printer.Stop();
    EXPECT_FALSE(printer.Bytes().contains("Largo p2"));
}

}  // namespace
}  // namespace tarvelo
