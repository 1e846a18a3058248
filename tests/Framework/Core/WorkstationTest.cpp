/*
 * Checks that the computer and user names are present and trimmed, and that the domain, which may
 * be empty, has no trailing dot.
 */
#include <QSysInfo>
#include <gtest/gtest.h>

#include "Framework/Core/Workstation.h"

using namespace tarvelo;

TEST(Workstation, IdentityIsReadable) {
    EXPECT_FALSE(LocalComputerName().isEmpty());
    EXPECT_EQ(LocalComputerName(), QSysInfo::machineHostName().trimmed());
    EXPECT_EQ(LocalDomainName(), LocalDomainName().trimmed());
    EXPECT_FALSE(LocalDomainName().endsWith(QChar('.')));
    EXPECT_FALSE(OsUserName().isEmpty());
    EXPECT_EQ(OsUserName(), OsUserName().trimmed());
}
