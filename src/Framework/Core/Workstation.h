#pragma once
// Who runs the program where: the workstation's host name and DNS domain, the
// operating system's user.
#include <QString>

namespace tarvelo {

// The host name, trimmed; the host's DNS domain, empty when it has none.
QString LocalComputerName();
QString LocalDomainName();
QString OsUserName();

}  // namespace tarvelo
