/*
 * Prints queued jobs from one background thread and mirrors their progress in a notification-area
 * icon. Queue starts a thread and a tray object when no thread is running; Run then takes the jobs
 * in order of arrival and passes their pages to OutputPage, which writes the bytes straight to the
 * port. The menu reaches the thread through the atomic flags, while lock_ guards the queue,
 * running_ and currentTitle_. Tray updates from the thread travel as queued calls, because widgets
 * belong to the main thread.
 */
#include "Printing/PrintThread.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <chrono>

#include "Platform/Base/FileWriter.h"
#include "Printing/GridDotMatrixText.h"

namespace tarvelo {

namespace {

constexpr int kMaxTip = 63;
// A paused thread looks at the flags at this interval, so a resume or a cancel is noticed within
// about a tenth of a second.
constexpr auto kPoll = std::chrono::milliseconds(100);

// A small printer in the colour of the state: green printing, yellow paused, red waiting.
QIcon PrinterIcon(const QString& name) {
    // A name other than the two tested here gives green, an unknown one included.
    const QColor colour = name == QLatin1String("PRINTER_YELLOW") ? QColor(230, 190, 0)
                          : name == QLatin1String("PRINTER_RED")  ? QColor(200, 30, 30)
                                                                  : QColor(30, 150, 40);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 1, 8, 5);  // paper in
    painter.setBrush(colour);
    painter.drawRect(1, 6, 14, 6);  // body
    painter.setBrush(Qt::white);
    painter.drawRect(4, 11, 8, 4);  // paper out
    return QIcon(pixmap);
}

}  // namespace

TQmPrintTray::TQmPrintTray(TSpoolerFlags& flags, QObject* parent) : QObject(parent), flags_(flags) {
    icon_ = QStringLiteral("PRINTER_GREEN");
    // Under a plain QCoreApplication no widget may be created, so the menu and the icon stay null;
    // the other methods test for that before they use them.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        menu_ = new QMenu();
        menu_->addAction(QStringLiteral("Cancelar trabajo"), this, &TQmPrintTray::CancelJobClick);
        menu_->addAction(QStringLiteral("Cancelar todos los trabajos"), this, &TQmPrintTray::CancelAllClick);
        menu_->addSeparator();
        pauseAction_ = menu_->addAction(QStringLiteral("En pausa"));
        pauseAction_->setCheckable(true);
        // The item's check follows the queue's state, not the click.
        connect(pauseAction_, &QAction::triggered, this, [this] {
            // Qt has already toggled the check when this runs. With paused_ false, the click
            // checks the item, this line unchecks it, and PauseClick then sets paused_ to true and
            // checks it again.
            pauseAction_->setChecked(paused_);
            PauseClick();
        });
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            icon_widget_ = new QSystemTrayIcon(PrinterIcon(icon_), this);
            connect(icon_widget_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) Popup();
            });
            icon_widget_->setToolTip(tip_);
            icon_widget_->show();
        }
    }
}

TQmPrintTray::~TQmPrintTray() {
    if (icon_widget_) icon_widget_->hide();
    // The menu has no parent and must be deleted here; the icon is a child of this object and goes
    // with it.
    delete menu_;
}

void TQmPrintTray::SetTip(const QString& tip) {
    // Cut before the comparison, so two long tips that share their first 63 characters count as
    // the same and emit no signal.
    const QString cut = tip.left(kMaxTip);
    if (cut == tip_) return;
    tip_ = cut;
    if (icon_widget_) icon_widget_->setToolTip(tip_);
    emit TipChanged(tip_);
}

void TQmPrintTray::SetIcon(const QString& name) {
    icon_ = name;
    if (icon_widget_) icon_widget_->setIcon(PrinterIcon(name));
}

void TQmPrintTray::UpdateTray(const QString& title) {
    // Kept so that PauseClick can rebuild the tip with the other prefix.
    title_ = title;
    if (title.isEmpty())
        SetTip(QString());
    else
        SetTip((flags_.queuePaused ? QStringLiteral("En pausa: ") : QStringLiteral("Imprimiendo: ")) + title);
}

void TQmPrintTray::Popup() {
    if (menu_) menu_->popup(QCursor::pos());
}

void TQmPrintTray::PauseClick() {
    paused_ = !paused_;
    // The thread sees this at its next poll: before a page is opened or after the row being sent.
    flags_.queuePaused = paused_;
    if (pauseAction_) pauseAction_->setChecked(paused_);
    SetIcon(paused_ ? QStringLiteral("PRINTER_YELLOW") : QStringLiteral("PRINTER_GREEN"));
    SetTip((paused_ ? QStringLiteral("En pausa: ") : QStringLiteral("Imprimiendo: ")) + title_);
}

// Both cancels merely raise a flag. The thread drops the work itself, so a job is never freed
// while it is being printed.
void TQmPrintTray::CancelJobClick() { flags_.cancelCurrentJob = true; }
void TQmPrintTray::CancelAllClick() { flags_.cancelAllJobs = true; }

TPrintSpooler::TPrintSpooler(QObject* trayParent) : trayParent_(trayParent) {}

TPrintSpooler::~TPrintSpooler() {
    // The order matters: the cancel makes Run skip the remaining pages, and lifting the pause ends
    // a wait. The join must come before the queue and the tray are destroyed, since the thread
    // uses both until it ends. The QPointer is null if the tray has already deleted itself.
    flags_.cancelAllJobs = true;
    flags_.queuePaused = false;
    if (thread_.joinable()) thread_.join();
    jobs_.clear();
    delete tray_.data();
}

bool TPrintSpooler::Running() {
    std::lock_guard guard(lock_);
    return running_;
}

QString TPrintSpooler::PortPath(const QString& port) {
    static const QRegularExpression lpt(QStringLiteral("^LPT([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto match = lpt.match(port.trimmed());
    // "lpt2" gives /dev/lp1. LPT0, or a number too large for int, which toInt reads as 0, fails
    // this test and is returned unchanged as a path.
    if (match.hasMatch() && match.captured(1).toInt() >= 1)
        return QStringLiteral("/dev/lp%1").arg(match.captured(1).toInt() - 1);
    return port;
}

void TPrintSpooler::Queue(std::unique_ptr<TPrintJob> job) {
    std::lock_guard guard(lock_);
    jobs_.push_back(std::move(job));
    // Run tests for an empty queue and clears running_ under this same lock, so a new job is
    // either picked up by the running thread or starts a new one, and cannot fall between them.
    if (running_) return;
    // The previous thread let go of the queue for good before it ended.
    if (thread_.joinable()) thread_.join();
    running_ = true;
    // Cleared before the thread starts; a cancel left from the previous run would otherwise
    // discard the new jobs.
    flags_.queuePaused = false;
    flags_.cancelCurrentJob = false;
    flags_.cancelAllJobs = false;
    tray_ = new TQmPrintTray(flags_, trayParent_);
    TQmPrintTray* tray = tray_;
    thread_ = std::thread([this, tray] { Run(tray); });
}

void TPrintSpooler::PostTray(TQmPrintTray* tray, const QString& title, bool finished) {
    // In the order posted: the icon goes on the main thread after the tips before it.
    QMetaObject::invokeMethod(
        tray,
        [tray, title, finished] {
            tray->UpdateTray(title);
            // Run passes finished with its last post, so no later call needs the tray.
            if (finished) tray->deleteLater();
        },
        Qt::QueuedConnection);
}

void TPrintSpooler::Run(TQmPrintTray* tray) {
    std::unique_ptr<TPrintJob> job;
    QString title;
    {
        std::lock_guard guard(lock_);
        // The queue cannot be empty here: Queue adds the job before it starts the thread.
        job = std::move(jobs_.front());
        jobs_.pop_front();
        title = currentTitle_ = job->Title;
    }
    PostTray(tray, title, false);
    while (flags_.queuePaused && !flags_.cancelCurrentJob && !flags_.cancelAllJobs) std::this_thread::sleep_for(kPoll);
    while (job) {
        // After a failed page the remaining pages and copies of this job are skipped, and the next
        // job starts afresh.
        bool ok = true;
        // Spans the copies: with 2 copies of 3 pages, the first page empties the port file and the
        // other five are appended.
        bool first = true;
        for (int copy = 0; copy < job->Copies; ++copy)
            for (int page = 1; page <= int(job->Pages.size()); ++page)
                if (!flags_.cancelCurrentJob && !flags_.cancelAllJobs && ok) {
                    ok = OutputPage(*job, page, first);
                    first = false;
                }
        job.reset();
        // Cleared between jobs so that the next one prints. cancelAllJobs stays set, so the jobs
        // still queued pass through without output.
        flags_.cancelCurrentJob = false;
        bool finished = false;
        {
            std::lock_guard guard(lock_);
            if (jobs_.empty()) {
                // From here on the thread no longer touches the queue, which lets Queue join it
                // while holding the lock.
                running_ = false;
                currentTitle_.clear();
                finished = true;
            } else {
                job = std::move(jobs_.front());
                jobs_.pop_front();
                currentTitle_ = job->Title;
            }
            title = currentTitle_;
        }
        PostTray(tray, title, finished);
    }
}

bool TPrintSpooler::OutputPage(const TPrintJob& job, int number, bool firstPage) {
    const auto cancelled = [&] { return flags_.cancelCurrentJob || flags_.cancelAllJobs; };
    const auto waitWhilePaused = [&] {
        while (flags_.queuePaused && !cancelled()) std::this_thread::sleep_for(kPoll);
    };
    // Waiting before the port is opened keeps a paused job from emptying the file or holding the
    // device.
    waitWhilePaused();
    // The port's state cannot be asked here: it always counts as ready.
    QFile port(PortPath(job.Port));
    // a port file that is the database in use is never emptied
    if (!DatabaseFileRefusal(port.fileName()).isEmpty()) return false;
    // A job empties the port file at its first page and adds the rest after it.
    if (!port.open(firstPage ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append))
        return false;
    TByteBuffer out;
    const auto send = [&](TByteBuffer& bytes) {
        // A short write counts as a failure. Flushing after each row means that a pause or cancel
        // takes effect at a row boundary, with nothing left in the file's buffer.
        const bool ok = port.write(bytes.Data(), bytes.Size()) == bytes.Size() && port.flush();
        bytes.Clear();
        return ok;
    };
    // Page numbers start at 1 and the list at 0, so page 1 is Pages[0].
    const TPrintPage& page = *job.Pages[number - 1];
    TFastTextWriter writer(job);
    writer.PageStart(out);
    if (!send(out)) return false;
    const int rows = writer.RowCount(page);
    for (int r = 1; r <= rows && !cancelled(); ++r) {
        writer.Row(page, r, out);
        if (!send(out)) return false;
        waitWhilePaused();
    }
    // A cancel leaves the row loop early, but the page end is still sent and the page counts as
    // written; Run's own test of the flags skips the pages after it.
    writer.PageEnd(out);
    if (!send(out)) return false;
    port.close();
    // close() returns no result, so a failure while closing shows only in error().
    return port.error() == QFileDevice::NoError;
}

}  // namespace tarvelo
