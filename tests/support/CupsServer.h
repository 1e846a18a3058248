#pragma once
// A CUPS server of the test's own: cupsd started in a temporary folder, listening on a
// Unix socket there, and this process pointed at it (CUPS_SERVER). Raw queues send
// their jobs to a printer stand-in: a listener on 127.0.0.1 that keeps the bytes of
// every connection.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <condition_variable>
#include <thread>

namespace tarvelo::test {

// A socket printer: accepts connections on 127.0.0.1 and keeps what each one sent.
class TRawPrinterListener {
public:
    TRawPrinterListener();
    ~TRawPrinterListener();
    int Port() const { return port_; }
    // Waits until `count` connections have been read to their end; false on timeout.
    bool WaitForJobs(int count, int timeoutMs);
    QList<QByteArray> Jobs();

private:
    void Run();
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    QList<QByteArray> jobs_;
    std::thread thread_;
};

class TCupsServer {
public:
    TCupsServer();   // starts cupsd; Error() tells why when it did not start
    ~TCupsServer();  // ends that cupsd and points the process back at the default server
    TCupsServer(const TCupsServer&) = delete;
    TCupsServer& operator=(const TCupsServer&) = delete;

    bool Running() const { return running_; }
    const QString& Error() const { return error_; }
    QString SocketPath() const;
    // lpadmin -p NAME -v socket://127.0.0.1:PORT -E [-o media-default=MEDIA]
    bool AddRawQueue(const QString& name, int port, const QString& media = QString());
    bool SetDefault(const QString& name);

private:
    bool Run(const QString& program, const QStringList& arguments);
    QTemporaryDir dir_;
    QProcess cupsd_;
    bool running_ = false;
    QString error_;
};

}  // namespace tarvelo::test
