// The login's cost: a successful attempt against one check of its password hash in
// the same run (the hash is nearly all of it), and the two kinds of refusal against
// each other (an unknown code must cost what a wrong password does, or the time would
// tell which codes exist).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Security/Login.h"
#include "Framework/Security/PasswordHash.h"
#include "Framework/Security/SecurityClasses.h"
#include "BenchSmoke.h"
#include "Framework/Security/Users.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;

namespace {

// Builds a new database in a temporary directory, gives its administrator a known password and
// times four operations on it in turn: a good login, a bare hash check, an unknown code and a
// wrong password. The hash that VerifyPassword checks is read back from the same ADMIN row, so
// both sides do their work on one stored value. Running the four inside one loop spreads any drift
// of the machine over all the series. The flag `behaved` gathers every outcome and decides the
// exit code, so figures from wrong answers do not pass as a good run.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The work returns nothing, so the callers pass results out through captured references. The call
// through std::function is inside the measured time.
double TimedMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    // With 15 rounds Median picks index 7, the true middle; with the 2 of a smoke run it picks
    // index 1, the slower one.
    const int rounds = smoke ? 2 : 15;
    // the smoke run proves the path at the lowest cost; the figures use the program's
    if (smoke) SetPasswordHashCost({1, 8192});
    QTemporaryDir dir;
    TAppEnvironment::Instance().SetExecutablePath(dir.filePath(QStringLiteral("tarvelo")));
    SystemObjectFactory().Version = 8;
    RegisterSecurityClasses();

    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    TFbConnectionParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    // The attachment that creates the file is detached at once; the manager then opens its own
    // connection to the same path.
    TFbAttachment::CreateDatabase(params, false)->Detach();
    TSystemDataManager manager;
    manager.DatabasePath = path;
    if (!manager.Connect(true)) {
        std::printf("error: no connection\n");
        return 1;
    }
    const QString password = QStringLiteral("Clave-De-Medición-1");
    // Must be set before the structure check, since the ADMIN row read afterwards has to hold a
    // hash of this very password.
    qputenv(kAdminPasswordVariable, password.toUtf8());
    SystemModuleManager().CheckDatabaseStructure(false);

    QString hash;
    {
        TDataScope data(nullptr, 0, &manager);
        data->OpenDts(0, QStringLiteral("SELECT PASSWORD FROM USUARIOS WHERE UUID='ADMIN'"));
        hash = data->FieldAsString(0, 0);
        data->Rollback();
    }
    // Without a real hash here the check series would have nothing meaningful to measure, so the
    // bench stops before timing.
    if (!IsPasswordHash(hash)) {
        std::printf("error: the administrator has no password hash\n");
        return 1;
    }

    // A new TUserLogin per attempt keeps the state of one login object out of the next. Attempt
    // receives a local copy of the text, so whatever it does to it cannot alter the password
    // reused in later rounds.
    auto attempt = [&](const QString& code, const QString& typed) {
        TUserLogin login(&manager);
        QString text = typed;
        return login.Attempt(code, text);
    };
    bool behaved = attempt(QStringLiteral("a"), password) == TLoginResult::LoggedIn;  // warms both hashes
    // The attempt stands to the left of `&& behaved` so that it runs even after an earlier
    // failure. The other way round, short-circuiting would skip the work and a later round would
    // time nothing.
    behaved = attempt(QStringLiteral("nadie"), password) == TLoginResult::Refused && behaved;

    std::vector<double> logins, checks, unknown, wrong;
    for (int i = 0; i < rounds; ++i) {
        logins.push_back(
            TimedMs([&] { behaved = attempt(QStringLiteral("A"), password) == TLoginResult::LoggedIn && behaved; }));
        checks.push_back(TimedMs([&] { behaved = VerifyPassword(password, hash) && behaved; }));
        // The password is the right one, so the refusal can come from the code alone; the next
        // series turns this around with a real code and a wrong password.
        unknown.push_back(
            TimedMs([&] { behaved = attempt(QStringLiteral("nadie"), password) == TLoginResult::Refused && behaved; }));
        wrong.push_back(TimedMs([&] {
            behaved = attempt(QStringLiteral("A"), QStringLiteral("mala")) == TLoginResult::Refused && behaved;
        }));
    }
    const double login = Median(logins), check = Median(checks), unknownMs = Median(unknown), wrongMs = Median(wrong);
    std::printf("rounds: %d\n", rounds);
    std::printf("successful login ms: %.1f\n", login);
    std::printf("hash check ms: %.1f\n", check);
    std::printf("login vs hash ratio: %.2f\n", login / check);
    std::printf("unknown code ms: %.1f\n", unknownMs);
    std::printf("wrong password ms: %.1f\n", wrongMs);
    // A value near 1 means both refusals cost the same. It is printed for the reader and does not
    // affect the exit code.
    std::printf("unknown code vs wrong password ratio: %.2f\n", unknownMs / wrongMs);
    if (!behaved) std::printf("error: a login did not answer as expected\n");
    return behaved ? 0 : 1;
}
