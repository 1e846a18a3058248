#pragma once
// One running copy per executable and user: the first copy listens on a local socket
// named after the user and the executable's canonical path; a later copy asks it to
// come to the front and ends. A copy killed without ending leaves a stale socket,
// which the next copy takes over.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace tarvelo {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this is the running copy now; false when another copy of the same
    // executable runs (it was asked to come to the front).
    bool Register(const QString& executablePath);
    // What the running copy does when a later one asks it to come forward.
    std::function<void()> OnRaise;

    static QString ServerName(const QString& executablePath);

private:
    QLocalServer* server_ = nullptr;
};

}  // namespace tarvelo
