// A small program for the backup test that needs a real process: one backup of the
// database it is given, with the size of the files it may write limited, so that the
// backup file finds no room. Prints OK, or ERROR and the message.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/HeapPages.h"
#include "Shell/Backup.h"

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    tarvelo::RegisterBackupClasses();
    tarvelo::TSystemDataManager manager(true);
    manager.Server = QString::fromLocal8Bit(argv[1]);
    manager.DatabasePath = QString::fromLocal8Bit(argv[2]);
    if (!manager.Connect(true)) {
        std::printf("ERROR no connection: %s\n", manager.LastError().toLocal8Bit().constData());
        return 3;
    }
    // writes past the limit fail with EFBIG instead of ending the process
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = static_cast<rlim_t>(QByteArray(argv[3]).toLongLong());
    struct rlimit r {
        limit, limit
    };
    setrlimit(RLIMIT_FSIZE, &r);
    try {
        auto backup = tarvelo::SystemObjectFactory().Create<tarvelo::TBackupExecute>();
        backup->Execute();
    } catch (const std::exception& e) {
        std::printf("ERROR %s\n", e.what());
        return 1;
    }
    std::printf("OK\n");
    return 0;
}
