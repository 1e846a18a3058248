#pragma once
// The internal spooler: fast-mode jobs queued to one background thread that writes
// every page straight to a port (a device such as /dev/lp0, or a file), with an icon in
// the notification area that shows the job and offers pause and cancel.
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace tarvelo {

struct TPrintJob;

// Set from the icon's menu on the main thread, read by the spooler thread at its polls.
struct TSpoolerFlags {
    std::atomic<bool> queuePaused{false};
    std::atomic<bool> cancelCurrentJob{false};
    std::atomic<bool> cancelAllJobs{false};
};

// The icon's menu and tip. Everything but showing the icon works without a
// notification area, so it is tested without one.
class TQmPrintTray : public QObject {
    Q_OBJECT
public:
    TQmPrintTray(TSpoolerFlags& flags, QObject* parent = nullptr);
    ~TQmPrintTray() override;

    QString Tip() const { return tip_; }
    void SetTip(const QString& tip);  // cut to 63 characters
    QString IconName() const { return icon_; }
    void SetIcon(const QString& name);  // "PRINTER_GREEN", "PRINTER_YELLOW", "PRINTER_RED"
    // The tip for the job being printed: empty without one.
    void UpdateTray(const QString& title);
    const QString& Title() const { return title_; }

    QMenu* Menu() const { return menu_; }  // none without a widget application
    bool Paused() const { return paused_; }
    QSystemTrayIcon* Icon() const { return icon_widget_; }

    void Popup();
    void PauseClick();
    void CancelJobClick();
    void CancelAllClick();

signals:
    void TipChanged(const QString& tip);

private:
    TSpoolerFlags& flags_;
    QString tip_;
    QString icon_;
    QString title_;
    bool paused_ = false;
    QMenu* menu_ = nullptr;
    QAction* pauseAction_ = nullptr;
    QSystemTrayIcon* icon_widget_ = nullptr;
};

// The job queue and its thread. A thread runs from the first queued job until the queue
// is empty; a later job starts a new one with a new icon.
class TPrintSpooler {
public:
    explicit TPrintSpooler(QObject* trayParent);
    ~TPrintSpooler();  // cancels every job and waits for the thread

    void Queue(std::unique_ptr<TPrintJob> job);  // returns at once
    bool Running();
    TSpoolerFlags& Flags() { return flags_; }
    TQmPrintTray* Tray() const { return tray_; }  // the current thread's icon, if any
    void CancelAll() { flags_.cancelAllJobs = true; }

    // The device or file of a port name: LPTn is /dev/lp(n-1), any other name is a path.
    static QString PortPath(const QString& port);

private:
    void Run(TQmPrintTray* tray);
    bool OutputPage(const TPrintJob& job, int page, bool firstPage);
    void PostTray(TQmPrintTray* tray, const QString& title, bool finished);

    QObject* trayParent_;
    TSpoolerFlags flags_;
    std::mutex lock_;
    std::deque<std::unique_ptr<TPrintJob>> jobs_;
    bool running_ = false;
    QString currentTitle_;
    std::thread thread_;
    QPointer<TQmPrintTray> tray_;
};

}  // namespace tarvelo
