// Which hosts are this computer: the only ones a setting may reach without encryption.
#include <gtest/gtest.h>

#include "Platform/Base/ThisComputer.h"

using namespace tarvelo;

TEST(ThisComputer, LocalhostAndLoopbackAddressesOnly) {
    struct Case {
        const char* host;
        bool local;
    };
    const Case cases[] = {
        {"localhost", true},
        {"LocalHost", true},
        {" 127.0.0.1 ", true},
        {"127.8.9.10", true},
        {"::1", true},
        {"[::1]", true},
        {"192.168.0.10", false},
        {"10.0.0.1", false},
        {"smtp.example.com", false},
        {"localhost.example.com", false},
        {"128.0.0.1", false},
        {"", false},
        {"::2", false},
        {"0.0.0.0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsThisComputer(QString::fromLatin1(c.host)), c.local) << c.host;
}
