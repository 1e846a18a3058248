// ctest-start-first: EmbeddedEngine
// The embedded engine after the process's last attachment to it has ended (the program
// closes its connection while a tool works on the same file): Firebird unloads the engine
// a minute later, and an attach that meets that unload half-way used to get "connection
// shutdown", then again on every later attach. The unload is held here at its last step,
// as a busy machine holds the thread that does it, while the test attaches.
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

struct TEngineUnloadHold {
    std::mutex lock;
    std::condition_variable changed;
    bool armed = false;
    bool unloading = false;
    bool attached = false;
};

TEngineUnloadHold& EngineUnloadHold() {
    static TEngineUnloadHold hold;
    return hold;
}

bool IsEmbeddedEngine(void* handle) {
    link_map* map = nullptr;
    return handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
           std::strstr(map->l_name, "libEngine") != nullptr;
}

}  // namespace

// Every dlclose of this executable passes here; only the engine's, while a test has armed
// the hold, waits for that test's attach.
extern "C" int dlclose(void* handle) noexcept {
    static auto* const next = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
    if (IsEmbeddedEngine(handle)) {
        TEngineUnloadHold& hold = EngineUnloadHold();
        std::unique_lock<std::mutex> guard(hold.lock);
        if (hold.armed) {
            hold.unloading = true;
            hold.changed.notify_all();
            hold.changed.wait(guard, [&] { return hold.attached || !hold.armed; });
        }
    }
    return next(handle);
}

namespace {

TEST(EmbeddedEngine, AnAttachAfterAMinuteWithoutConnectionsFindsTheEngineWorking) {
    if (TTestDatabase::UseServer()) GTEST_SKIP() << "the embedded engine only";
    TTestDatabase db;
    db.Manager().Connect(false);  // no attachment left in this process
    TEngineUnloadHold& hold = EngineUnloadHold();
    {
        // Firebird's release delay is one minute from the last detach; the margin is for
        // its timer thread on a loaded machine.
        std::unique_lock<std::mutex> guard(hold.lock);
        hold.armed = true;
        hold.changed.wait_for(guard, std::chrono::seconds(70), [&] { return hold.unloading; });
    }
    db.Reconnect();
    EXPECT_TRUE(db.Manager().IsConnected()) << db.Manager().LastError().toStdString();
    {
        std::lock_guard<std::mutex> guard(hold.lock);
        hold.attached = true;
        hold.armed = false;
        hold.changed.notify_all();
    }
    // and once the unload, if any, is over
    db.Reconnect();
    EXPECT_TRUE(db.Manager().IsConnected()) << db.Manager().LastError().toStdString();
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM RDB$DATABASE"), 1);
}

}  // namespace
