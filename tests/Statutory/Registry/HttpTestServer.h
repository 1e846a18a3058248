/*
 * Runs one thread that accepts connections and one more for each connection, which reads a request
 * up to the blank line, looks its path up and sends the answer. The method is recorded but not
 * used to choose the page, so a POST gets the same page as a GET. Pages and requests are shared
 * between the test and these threads under one mutex, so a page may be replaced while the server
 * runs. The polls are short and look at the stop flag in between, which lets the destructor join
 * the threads.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the registry page's tests: it answers each path
// with the page the test wrote, over plain HTTP or TLS with the certificate given, and
// records the requests. A page may hang: its headers and part of its body are sent and
// the connection is held open until the server goes.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvelo::test {

struct THttpPage {
    QByteArray body;
    QByteArray contentType = "text/html; charset=ISO-8859-1";
    bool hang = false;
};

class THttpTestServer {
public:
    // With a certificate and key (PEM files) the server speaks TLS only.
    explicit THttpTestServer(const QString& certificateFile = QString(), const QString& keyFile = QString()) {
        if (!certificateFile.isEmpty()) {
            ssl_ = SSL_CTX_new(TLS_server_method());
            SSL_CTX_use_certificate_chain_file(ssl_, QFile::encodeName(certificateFile).constData());
            SSL_CTX_use_PrivateKey_file(ssl_, QFile::encodeName(keyFile).constData(), SSL_FILETYPE_PEM);
        }
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The port is left at 0, so the system picks a free one, and getsockname reads back which;
        // servers can thus run side by side.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        accept_ = std::thread([this] { Accept(); });
    }
    ~THttpTestServer() {
        // The order matters: the accepting thread is joined first, so that `clients_` no longer
        // grows while it is walked, and the TLS context is freed only after the threads using it
        // have ended.
        stop_ = true;
        accept_.join();
        for (std::thread& t : clients_) t.join();
        ::close(listener_);
        if (ssl_) SSL_CTX_free(ssl_);
    }
    THttpTestServer(const THttpTestServer&) = delete;
    THttpTestServer& operator=(const THttpTestServer&) = delete;

    int Port() const { return port_; }
    QString Origin() const { return QStringLiteral("%1://127.0.0.1:%2").arg(ssl_ ? "https" : "http").arg(port_); }
    void SetPage(const QByteArray& path, const THttpPage& page) {
        std::lock_guard<std::mutex> guard(lock_);
        pages_[path] = page;
    }
    // "GET /path" per request, in order.
    QStringList Requests() const {
        std::lock_guard<std::mutex> guard(lock_);
        return requests_;
    }

private:
    void Accept() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int socket = ::accept(listener_, nullptr, nullptr);
            if (socket < 0) continue;
            std::lock_guard<std::mutex> guard(lock_);
            // The thread owns the socket from here on, and Serve closes it on each way out.
            clients_.emplace_back([this, socket] { Serve(socket); });
        }
    }
    // Waits for the socket to be readable; false once the server stops.
    bool Wait(int socket) {
        for (;;) {
            if (stop_) return false;
            pollfd p{socket, POLLIN, 0};
            // A closed or failed socket also ends the wait with true; the read that follows then
            // finds it.
            if (::poll(&p, 1, 50) > 0) return true;
        }
    }
    void Serve(int socket) {
        SSL* ssl = nullptr;
        if (ssl_) {
            ssl = SSL_new(ssl_);
            SSL_set_fd(ssl, socket);
            if (!Wait(socket) || SSL_accept(ssl) != 1) {  // a client refusing the certificate ends here
                SSL_free(ssl);
                ::close(socket);
                return;
            }
        }
        const auto send = [&](const QByteArray& bytes) {
            if (ssl) return SSL_write(ssl, bytes.constData(), static_cast<int>(bytes.size())) > 0;
            // MSG_NOSIGNAL keeps a browser that has gone away from ending the test process with
            // SIGPIPE.
            return ::send(socket, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) >= 0;
        };
        QByteArray request;
        while (!request.contains("\r\n\r\n")) {
            // Bytes that OpenSSL has already decrypted do not show in poll, so Wait is skipped
            // while any are pending; otherwise it could sit waiting for data already here.
            if ((!ssl || SSL_pending(ssl) == 0) && !Wait(socket)) break;
            char chunk[4096];
            const int n =
                ssl ? SSL_read(ssl, chunk, sizeof chunk) : static_cast<int>(::recv(socket, chunk, sizeof chunk, 0));
            if (n <= 0) break;
            request.append(chunk, n);
        }
        if (request.contains("\r\n\r\n")) {
            // "GET /a HTTP/1.1" splits into three parts, and the second is the path. A query
            // string stays part of it, so it must match the key in `pages_` too.
            const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
            const QByteArray path = first.size() > 1 ? first[1] : QByteArray();
            THttpPage page;
            bool found = false;
            {
                std::lock_guard<std::mutex> guard(lock_);
                requests_ << QString::fromLatin1(first.value(0) + ' ' + path);
                found = pages_.contains(path);
                // Copied under the lock, so SetPage can replace the page while this one is being
                // sent.
                if (found) page = pages_.value(path);
            }
            if (!found) page.body = "<html><body>No existe</body></html>";
            QByteArray head = (found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                              ("Content-Type: " + page.contentType + "\r\n") +
                              ("Content-Length: " + QByteArray::number(page.body.size()) + "\r\n") +
                              "Connection: close\r\n\r\n";
            if (page.hang) {
                // Content-Length promises the full body, so after half of it the client goes on
                // waiting until the server stops or its own limit ends the load.
                send(head + page.body.left(page.body.size() / 2));
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                send(head + page.body);
            }
        }
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(socket);
    }

    SSL_CTX* ssl_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread accept_;
    std::vector<std::thread> clients_;
    mutable std::mutex lock_;
    QMap<QByteArray, THttpPage> pages_;
    QStringList requests_;
};

}  // namespace tarvelo::test
