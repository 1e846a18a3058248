#include "Framework/Core/Workstation.h"

#include <QSysInfo>
#include <cstring>
#include <netinet/in.h>
#include <pwd.h>
#include <resolv.h>
#include <unistd.h>

namespace tarvelo {

// Uncut: workstations whose names share a long beginning must stay apart (their printers).
QString LocalComputerName() { return QSysInfo::machineHostName().trimmed(); }

// The resolver's own domain (its configuration, else the host name after its first dot):
// read without asking any name server.
QString LocalDomainName() {
    struct __res_state state;
    std::memset(&state, 0, sizeof state);
    if (res_ninit(&state) != 0) return QString();
    QString domain = QString::fromLatin1(state.defdname).trimmed();
    if (domain.isEmpty() && state.dnsrch[0]) domain = QString::fromLatin1(state.dnsrch[0]).trimmed();
    res_nclose(&state);
    while (domain.endsWith(QChar('.'))) domain.chop(1);
    return domain;
}

QString OsUserName() {
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name).trimmed();
    return qEnvironmentVariable("USER").trimmed();
}

}  // namespace tarvelo
