#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/LocalDataManager.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/ISetGameListeners.h"
#include "app/view/zantrova/ISlotDownloadStateChange.h"
#include "app/view/zantrova/LoadTask.h"
#include "app/view/zantrova/SlotModuleStore.h"
#include "devserver/DevServer.h"
#include "devserver/DevSlotModules.h"
#include "runtime/core/ProcessState.h"
#include "runtime/crypto/Digest.h"
#include "runtime/crypto/SignedArchive.h"
#include "runtime/net/HttpClient.h"
#include "tests/app/slots_frame/SlotWorld.h"
#include "tests/app/zantrova/PanelWorld.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;
using app::AndroidZantrovaApi;
using app::SlotModule;
using app::SlotModuleStore;
using rt::Ed25519;
using testsupport::HttpRecord;
using testsupport::HttpReply;
using Log = std::vector<std::string>;

// Byte i is 3 * i + 11, giving 11, 14, 17 and so on, so signatures are the same in each run. The
// fixture's store gets the public half of this key; the private half signs the modules.
const Ed25519::Key kLoadingKey = [] {
    Ed25519::Key k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(3 * i + 11);
    return k;
}();

// With the default key the store accepts the signature; passing another key makes a well-formed
// module that it has to refuse.
std::string loadingModule(int id, const std::string& name, const Ed25519::Key& key = kLoadingKey) {
    return slottest::signedModule(id, name, key);
}

// A machine of the family, telling at its teardown whether its module is still loaded.
struct FamilyGame : app::IZantrovaGame {
    // Refers to the fixture's log, which must outlive the machine because teardown still writes to
    // it.
    Log& log;
    std::string title;
    // Set by the family factory after construction. While it is empty, teardown reports the module
    // as dropped.
    std::function<bool()> moduleLoaded;
    FamilyGame(std::shared_ptr<const rt::ArtSymbol> art, Log& l, std::string t)
        : IZantrovaGame(std::move(art), "game"), log(l), title(std::move(t)) {}
    void setButtons(app::QuibloButtons*) override {}
    void setCrypt(app::CryptOpen*) override {}
    void init(const app::GameParams*) override { log.push_back("init " + title); }
    void playSound(const std::string&, double) override {}
    // The check runs during teardown itself, so the log shows whether the module outlived the clip
    // that uses it.
    void removedFromDisplay() override {
        log.push_back("teardown " + title + (moduleLoaded && moduleLoaded() ? " module loaded" : " module dropped"));
    }
};

// Handed to the host as a raw pointer and kept on a test's stack, so it has to stay in scope until
// its request has ended.
struct Listener : app::ISetGameListeners {
    Log& log;
    explicit Listener(Log& l) : log(l) {}
    void onStartGame(int oldId, int newId) override {
        log.push_back("start " + std::to_string(oldId) + " " + std::to_string(newId));
    }
    void onStartLoad(int id) override { log.push_back("startLoad " + std::to_string(id)); }
    void onLoad(uint64_t loaded, uint64_t total) override {
        // Failure arrives as 0 of 0 and must be tested first, since it would also satisfy loaded
        // == total. Partial progress, such as 10 of 500, logs nothing, which keeps the expected
        // logs independent of how the bytes are split up.
        if (loaded == 0 && total == 0) log.push_back("failed");
        else if (loaded == total) log.push_back("loaded all");
    }
};

// The host gets one of these for its whole life, unlike the listener, which belongs to a single
// request. State entries therefore appear even when a request has no listener.
struct States : app::ISlotDownloadStateChange {
    Log& log;
    explicit States(Log& l) : log(l) {}
    void onSlotDownloadStateChange(int id, bool d) override {
        log.push_back("state " + std::to_string(id) + (d ? " true" : " false"));
    }
};

class ModuleLoadingTest : public slottest::SlotWorld {
protected:
    void SetUp() override {
        rt::ProcessState::resetForTests();
        SlotWorld::SetUp();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and root
        // may be taken from it only after the call.
        std::string tmpl = (fs::temp_directory_path() / "tolvane-loading-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        // The version entries live in this storage, so putting it under root gives the test an
        // empty list of stored modules to start from.
        ASSERT_TRUE(app::LocalDataManager::setStorageDirectory(root / "storage"));
        // The modules' art may use the built-in art's symbols and sounds.
        SlotModule::Known known;
        // Both lookups capture the fixture and read members of its base class, which are destroyed
        // after the store that holds the lookups.
        known.symbol = [this](std::string_view n) { return library.symbol(n); };
        known.sound = [this](std::string_view n) { return mixer.sounds().has(n); };
        store = std::make_shared<SlotModuleStore>(root / "modules", *Ed25519::publicKeyOf(kLoadingKey), known);
        host = std::make_unique<AndroidZantrovaApi>(
            context(), [] {}, socket.get(), &states);
        host->setModuleSupport(&http, store);
        // The same factory serves each family, with one borrowed symbol as art, so these tests
        // exercise loading and not the code of a real machine.
        for (const std::string& family : SlotModule::families())
            host->registerFamily(family, [this](const app::SlotContext& c, const SlotModule& m) {
                auto g = std::make_unique<FamilyGame>(c.library.symbol("Ostravin"), log, m.name);
                // While the factory runs, the started task already holds the module. Only a weak
                // pointer is taken here, because a shared one would keep the module loaded and
                // defeat the teardown checks.
                std::weak_ptr<const SlotModule> own = host->startedLoadTask()->module();
                modules.push_back(own);
                g->moduleLoaded = [own] { return !own.expired(); };
                return g;
            });
        server.setHandler([this](const HttpRecord& r) { return reply(r); });
    }
    // The host goes first: destroying it may tear down a running machine, which writes to the log,
    // and its downloads must be over before their directory is removed.
    void TearDown() override {
        host.reset();
        rt::ProcessState::resetForTests();
        fs::remove_all(root);
    }
    // Quasmo and Quasmo New share id 6 under two addresses, which is how a test gets an updated
    // module for the same machine.
    HttpReply reply(const HttpRecord& r) {
        if (r.target == "/slots/quasmo.zip") return HttpReply::text(200, loadingModule(6, "Quasmo"));
        if (r.target == "/slots/quasmo_new.zip") return HttpReply::text(200, loadingModule(6, "Quasmo New"));
        if (r.target == "/slots/doruvel.zip") return HttpReply::text(200, loadingModule(8, "Doruvel"));
        return HttpReply::text(404, "no");
    }
    std::string url(const std::string& path) { return server.url(path); }
    // Every download sends its first bytes and then waits for releaseHeld().
    void holdDownloads() {
        // The handler ignores the requested path, so a request for another machine would also get
        // the Quasmo module.
        server.setHandler([](const HttpRecord&) {
            HttpReply r = HttpReply::text(200, loadingModule(6, "Quasmo"));
            r.mode = HttpReply::Mode::Hold;
            // Ten bytes are enough to make the download report progress, but not enough to
            // complete it.
            r.holdAfter = 10;
            return r;
        });
    }
    // A host without a started task counts as ended, so waiting on this also returns after a
    // request that downloads nothing.
    bool ended() { return !host->startedLoadTask() || host->startedLoadTask()->isComplete(); }
    // Waits for the request to end, whether it succeeded or failed, so callers check the log for
    // the result. If the module is already stored, the same call starts the machine instead of
    // fetching it. The ASSERT leaves just this helper and not the calling test.
    void download(int id, const std::string& address) {
        Listener l(log);
        host->setGameWithId(id, address, &l);
        ASSERT_TRUE(pump([&] { return ended(); }));
    }

    // Members are destroyed in reverse order, so the host and the store go before the server, the
    // HTTP client, the states and the log that they use.
    fs::path root;
    Log log;
    States states{log};
    rt::HttpClient http{loop};
    testsupport::LoopbackHttpServer server{loop.io()};
    std::shared_ptr<SlotModuleStore> store;
    std::unique_ptr<AndroidZantrovaApi> host;
    // One entry for each machine the family factory made, in order of starting.
    std::vector<std::weak_ptr<const SlotModule>> modules;
};

TEST_F(ModuleLoadingTest, MissingModuleIsDownloadedStoredAndThenStarted) {
    const std::string address = url("/slots/quasmo.zip");
    EXPECT_FALSE(host->isLoadedGameToDevice(6, address));
    download(6, address);
    // The state change comes last, after the listener has heard that the bytes are complete.
    EXPECT_EQ(log, (Log{"startLoad 6", "loaded all", "state 6 true"}));
    EXPECT_EQ(SlotModuleStore::slotVersion(6), address);
    // The file is named after the machine's name in the module, not after the last part of the
    // address.
    EXPECT_TRUE(fs::exists(root / "modules" / "Quasmo.tsm"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(host->getCurrentGameId(), -1) << "a download starts nothing";

    log.clear();
    Listener l(log);
    host->setGameWithId(6, address, &l);
    // The old id is -1 because no machine was running, and the machine is initialised before the
    // listener hears of the start.
    EXPECT_EQ(log, (Log{"init Quasmo", "start -1 6"}));
    EXPECT_EQ(host->getCurrentGameId(), 6);
    EXPECT_EQ(server.requests().size(), 1u) << "a stored module is not fetched again";
}

TEST_F(ModuleLoadingTest, SchemeRelativeAddressAndOutdatedModule) {
    // Dropping five characters removes "http:" and leaves the two slashes in front.
    const std::string relative = url("/slots/quasmo.zip").substr(5);  // "//127.0.0.1:port/..."
    ASSERT_EQ(relative.rfind("//", 0), 0u);
    download(6, relative);
    EXPECT_TRUE(host->isLoadedGameToDevice(6, relative));
    log.clear();
    const std::string newer = url("/slots/quasmo_new.zip");
    // The stored version is the address it came from, so another address for the same id makes the
    // stored module outdated.
    EXPECT_FALSE(host->isLoadedGameToDevice(6, newer));
    EXPECT_EQ(log, (Log{"state 6 false"})) << "a changed answer is reported";
    download(6, newer);
    Listener l(log);
    host->setGameWithId(6, newer, &l);
    EXPECT_EQ(host->getCurrentGameId(), 6);
    EXPECT_EQ(log.back(), "start -1 6");
    // The title comes from the module's contents, so this proves that the new file was loaded and
    // not the old one under a new version entry.
    EXPECT_NE(std::find(log.begin(), log.end(), "init Quasmo New"), log.end());
}

TEST_F(ModuleLoadingTest, RefusedDownloadsStoreNothing) {
    // A good module of another machine is stored first, so that each refusal below can also be
    // shown to leave it untouched.
    download(6, url("/slots/quasmo.zip"));
    const std::string good = url("/slots/quasmo.zip");
    std::string tampered = loadingModule(8, "Doruvel");
    // Flips a single bit and keeps the length, so the module differs from the signed one by its
    // contents alone.
    tampered[40] ^= 4;
    Ed25519::Key otherKey{};
    // The "not found" reply carries a valid module, so the status alone must refuse it. The
    // Mirrowin module is correctly signed but has id 9 where 8 was asked for, and the oversized
    // body is one byte beyond the limit.
    struct Case {
        const char* what;
        HttpReply reply;
    } cases[] = {
        {"not found", HttpReply::text(404, loadingModule(8, "Doruvel"))},
        {"server error", HttpReply::text(500, "")},
        {"tampered", HttpReply::text(200, tampered)},
        {"badly signed", HttpReply::text(200, loadingModule(8, "Doruvel", otherKey))},
        {"another machine's module", HttpReply::text(200, loadingModule(9, "Mirrowin"))},
        {"over the cap", HttpReply::text(200, std::string(SlotModule::kMaxFileSize + 1, 'x'))},
        {"redirect to another scheme", HttpReply::redirect("ftp://127.0.0.1/x")},
    };
    for (const auto& c : cases) {
        server.setHandler([&](const HttpRecord&) { return c.reply; });
        log.clear();
        download(8, url("/slots/doruvel.zip"));
        EXPECT_EQ(log.back(), "failed") << c.what;
        EXPECT_FALSE(fs::exists(root / "modules" / "Doruvel.tsm")) << c.what;
        EXPECT_EQ(SlotModuleStore::slotVersion(8), "") << c.what;
        EXPECT_TRUE(host->isLoadedGameToDevice(6, good)) << c.what;
    }
}

TEST_F(ModuleLoadingTest, StoredModuleThatFailsIsDeletedReportedAndFetchedAgain) {
    const std::string address = url("/slots/quasmo.zip");
    download(6, address);
    {
        // Opening for both reading and writing keeps the existing contents, so only the byte at
        // offset 25 changes and the file keeps its length.
        std::fstream f(root / "modules" / "Quasmo.tsm", std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(25);
        f.put('!');
    }
    log.clear();
    Listener l(log);
    host->setGameWithId(6, address, &l);
    // The damaged module is dropped first, which changes the state. The startLoad entry then opens
    // the download window so that the failure has somewhere to show.
    EXPECT_EQ(log, (Log{"state 6 false", "startLoad 6", "failed"})) << "the download window shows the error";
    EXPECT_EQ(host->getCurrentGameId(), -1);
    EXPECT_FALSE(fs::exists(root / "modules" / "Quasmo.tsm"));
    EXPECT_EQ(SlotModuleStore::slotVersion(6), "");

    log.clear();
    download(6, address);
    EXPECT_EQ(log, (Log{"startLoad 6", "loaded all", "state 6 true"}));
    // One request for the first download and one for the repeat: the failed start deleted the file
    // without fetching it again.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(ModuleLoadingTest, SecondRequestWhileDownloadingIsDroppedAndBuiltInStartsMeanwhile) {
    holdDownloads();
    Listener first(log);
    host->setGameWithId(6, url("/slots/quasmo.zip"), &first);
    ASSERT_TRUE(pump([&] { return server.requests().size() == 1; }));
    // The second request gets a log of its own, so silence towards its listener can be told apart
    // from the first download's entries.
    Log second;
    Listener other(second);
    host->setGameWithId(8, url("/slots/doruvel.zip"), &other);
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(ended());

    // A built-in start leaves the download running; it still stores the module.
    host->setGameWithId(12, "", &other);
    EXPECT_EQ(host->getCurrentGameId(), 12);
    EXPECT_TRUE(host->startedLoadTask()->downloading());
    server.releaseHeld();
    ASSERT_TRUE(pump([&] { return !host->startedLoadTask()->downloading(); }));
    EXPECT_EQ(log.back(), "state 6 true");
    // Still one request, so the dropped one for machine 8 neither reached the server nor was
    // queued for later.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ModuleLoadingTest, StallGuardEndsADownloadAfter30sWithoutProgress) {
    holdDownloads();
    Listener l(log);
    host->setGameWithId(6, url("/slots/quasmo.zip"), &l);
    ASSERT_TRUE(pump([&] { return server.requests().size() == 1; }));
    // The download must be under way before the clock moves, or the guard would be measured from
    // the wrong moment.
    ASSERT_TRUE(pump([&] { return host->startedLoadTask()->downloading() && log.size() == 1; }));
    // 29999 ms leaves the guard one millisecond short, and the single step below brings it to
    // 30000, which pins the limit exactly.
    loop.advance(29999);
    EXPECT_EQ(log, (Log{"startLoad 6"}));
    loop.advance(1);
    EXPECT_EQ(log, (Log{"startLoad 6", "failed"}));
    EXPECT_TRUE(ended());
    EXPECT_FALSE(fs::exists(root / "modules" / "Quasmo.tsm"));
}

TEST_F(ModuleLoadingTest, DownloadsEndWithTheHostAndTellNobody) {
    holdDownloads();
    Listener l(log);
    host->setGameWithId(6, url("/slots/quasmo.zip"), &l);
    ASSERT_TRUE(pump([&] { return server.requests().size() == 1; }));
    // The task's place is taken by a built-in start; its download runs on.
    host->setGameWithId(12);
    host.reset();
    server.releaseHeld();
    // Twice the guard's time passes and the held bytes are released, so both a late failure and a
    // late success would show up in the log.
    loop.advance(60000);
    for (int i = 0; i < 20; ++i) loop.poll();
    EXPECT_EQ(log, (Log{"startLoad 6"}));
    EXPECT_FALSE(fs::exists(root / "modules" / "Quasmo.tsm"));
}

TEST_F(ModuleLoadingTest, ClipIsTornDownBeforeItsModuleIsDropped) {
    download(6, url("/slots/quasmo.zip"));
    download(8, url("/slots/doruvel.zip"));
    log.clear();
    // No listener is passed, so the log holds just the machines' own init and teardown entries.
    host->setGameWithId(6, url("/slots/quasmo.zip"));
    ASSERT_EQ(host->getCurrentGameId(), 6);
    host->setGameWithId(8, url("/slots/doruvel.zip"));
    ASSERT_EQ(host->getCurrentGameId(), 8);
    host->setGameWithId(12);
    EXPECT_EQ(log,
              (Log{"init Quasmo", "teardown Quasmo module loaded", "init Doruvel", "teardown Doruvel module loaded"}));
    EXPECT_EQ(host->currentLoadTask(), nullptr);
    ASSERT_EQ(modules.size(), 2u);
    // Weak pointers expire once the last owner is gone, so neither the host, the store nor a task
    // still holds the modules.
    EXPECT_TRUE(modules[0].expired() && modules[1].expired()) << "leaving a machine drops its module";
}

TEST_F(ModuleLoadingTest, WhatIsStoredDecidesBetweenLoadingAndDownloading) {
    const std::string address = url("/slots/quasmo.zip");
    const fs::path file = root / "modules" / "Quasmo.tsm";
    struct Case {
        const char* what;
        std::function<void()> change;
        bool downloads;
        size_t entryAt;  // where the machine's entry stands afterwards
    } cases[] = {
        {"stored and current", [] {}, false, 0},
        {"file missing, entry kept", [&] { fs::remove(file); }, true, 0},
        {"file without an entry", [] { SlotModuleStore::removeSlotVersion(6); }, true, 1},
        {"fetched from another address", [] { SlotModuleStore::setSlotVersion(6, "http://elsewhere/q.zip"); }, true, 0},
    };
    for (const auto& c : cases) {
        // Each case starts from no file and an empty entry list; the download then puts machine 6
        // at index 0 and the line after it puts machine 8 at index 1.
        fs::remove(file);
        app::LocalDataManager::save(app::LocalDataManager::KEY_LOCAL_VERSION_GAMES, rt::Value::makeList());
        download(6, address);
        SlotModuleStore::setSlotVersion(8, "http://h/d");  // an entry after this one's
        c.change();
        const size_t fetched = server.requests().size();
        log.clear();
        Listener l(log);
        host->setGameWithId(6, address, &l);
        ASSERT_TRUE(pump([&] { return ended(); })) << c.what;
        EXPECT_EQ(server.requests().size(), fetched + (c.downloads ? 1 : 0)) << c.what;
        if (c.downloads) {
            EXPECT_EQ(log.back(), "state 6 true") << c.what;
            EXPECT_EQ(host->getCurrentGameId(), -1) << c.what << ": a download starts nothing";
        } else {
            EXPECT_EQ(log, (Log{"init Quasmo", "start -1 6"})) << c.what;
        }
        // One entry for the machine: kept or replaced in its place, else appended.
        const rt::Value list = app::LocalDataManager::load(app::LocalDataManager::KEY_LOCAL_VERSION_GAMES);
        // Removing the entry for 6 moves 8 to index 0, so the new one is appended at index 1. In
        // the other cases the entry for 6 still exists and is kept or overwritten at index 0.
        ASSERT_EQ(list.size(), 2u) << c.what;
        EXPECT_EQ(list.at(c.entryAt).get("slotId").asInt(), 6) << c.what;
        EXPECT_EQ(list.at(c.entryAt).get("version").asString(), address) << c.what;
        // Leaves the machine started by the first case, so the later cases can expect -1 as the
        // current game.
        host->setGameWithId(AndroidZantrovaApi::Choose);
    }
}

TEST_F(ModuleLoadingTest, DownloadStateIsReportedOnlyWhenItChanges) {
    const std::string address = url("/slots/quasmo.zip");
    EXPECT_FALSE(host->isLoadedGameToDevice(6, address));
    EXPECT_FALSE(host->isLoadedGameToDevice(6, address));
    EXPECT_TRUE(log.empty()) << "the first answer is recorded silently";
    download(6, address);
    log.clear();
    EXPECT_TRUE(host->isLoadedGameToDevice(6, address));
    // The query string makes it a different address. The answer turns from true to false here and
    // is reported once; the repeat below gives the same answer and adds nothing.
    EXPECT_FALSE(host->isLoadedGameToDevice(6, address + "?v=2"));
    EXPECT_FALSE(host->isLoadedGameToDevice(6, address + "?v=2"));
    EXPECT_EQ(log, (Log{"state 6 false"}));
    EXPECT_TRUE(host->isLoadedGameToDevice(12, "")) << "a built-in machine is always there";
}

TEST_F(ModuleLoadingTest, RequestWithoutAddressGoesToTheListAndTellsNobody) {
    host->setGameWithId(12);
    ASSERT_EQ(host->getCurrentGameId(), 12);
    Listener l(log);
    host->setGameWithId(6, "", &l);
    // The running machine 12 is left as well, although the requested one could be neither started
    // nor downloaded.
    EXPECT_EQ(host->getCurrentGameId(), -1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ended()) << "the next request is taken";
    download(6, url("/slots/quasmo.zip"));
    EXPECT_EQ(log.back(), "state 6 true");
}

TEST_F(ModuleLoadingTest, AStoredModuleThisBuildCannotPlayIsAVisibleFailure) {
    const std::string address = url("/slots/quasmo.zip");  // family OT
    struct Case {
        const char* what;
        AndroidZantrovaApi::FamilyClass make;
    } cases[] = {
        {"no code for the family", nullptr},
        {"the family's machine not made", [](const app::SlotContext&, const SlotModule&) { return nullptr; }},
    };
    for (const auto& c : cases) {
        // Registering again replaces the fixture's factory for the family that signedModule writes
        // into its modules.
        host->registerFamily("OT", c.make);
        // In the second case the module is still stored from the first, so this call already tries
        // to start it and fails; clearing the log discards that attempt.
        download(6, address);
        log.clear();
        Listener l(log);
        host->setGameWithId(6, address, &l);
        // There is no "state 6 false" here, unlike with a damaged file, because the stored module
        // remains valid.
        EXPECT_EQ(log, (Log{"startLoad 6", "failed"})) << c.what << ": the download window shows the error";
        EXPECT_EQ(host->getCurrentGameId(), -1) << c.what;
        EXPECT_TRUE(ended()) << c.what;
        EXPECT_TRUE(host->isLoadedGameToDevice(6, address)) << c.what << ": the module itself is sound and kept";
    }
}

TEST_F(ModuleLoadingTest, EveryProgressRestartsTheStallGuardsThirtySeconds) {
    holdDownloads();
    // The base listener logs nothing for partial progress, so the calls have to be counted to see
    // that bytes arrived.
    struct Counting : Listener {
        using Listener::Listener;
        int progress = 0;
        void onLoad(uint64_t loaded, uint64_t total) override {
            ++progress;
            Listener::onLoad(loaded, total);
        }
    } l(log);
    host->setGameWithId(6, url("/slots/quasmo.zip"), &l);
    ASSERT_TRUE(pump([&] { return server.requests().size() == 1 && host->startedLoadTask()->downloading(); }));
    ASSERT_TRUE(pump([&] { return l.progress >= 1; }));
    // Each step: seconds without progress, then a few more bytes; the guard never runs out.
    for (const double ms : {29000.0, 15000.0, 29999.0}) {
        loop.advance(ms);
        ASSERT_EQ(log.back(), "startLoad 6") << ms;
        const int before = l.progress;
        server.releaseSome(7);
        // Progress must be seen before the next step moves the clock, since the guard restarts
        // when the bytes are handled and not when the server sends them.
        ASSERT_TRUE(pump([&] { return l.progress > before; }));
    }
    // 73 s since the start, under 30 s since the last bytes; then the full 30 s without any.
    loop.advance(29999);
    EXPECT_EQ(log.back(), "startLoad 6");
    loop.advance(1);
    EXPECT_EQ(log.back(), "failed");
    EXPECT_FALSE(fs::exists(root / "modules" / "Quasmo.tsm"));
}

TEST_F(ModuleLoadingTest, AStalledDownloadIsCancelledAndStoresNothingWhenTheRestArrives) {
    holdDownloads();
    Listener l(log);
    host->setGameWithId(6, url("/slots/quasmo.zip"), &l);
    ASSERT_TRUE(pump([&] { return server.requests().size() == 1 && host->startedLoadTask()->downloading(); }));
    // The guard expires first and the server releases the rest afterwards, so the polling below
    // gives late bytes a chance to be stored by mistake.
    loop.advance(30000);
    EXPECT_EQ(log.back(), "failed");
    server.releaseHeld();
    for (int i = 0; i < 50; ++i) loop.poll();
    EXPECT_EQ(log.back(), "failed");
    EXPECT_FALSE(fs::exists(root / "modules" / "Quasmo.tsm"));
    EXPECT_EQ(SlotModuleStore::slotVersion(6), "");
}

}  // namespace

namespace {

TEST_F(ModuleLoadingTest, EveryDownloadedTitleOfTheDevServerDownloadsAndStarts) {
    devserver::DevServerOptions options;
    options.vendorSecret = "test-secret";
    // The dev server signs with the same key whose public half the store was given, passed as hex
    // text.
    options.modulesPrivateKey = rt::Digest::toHex(kLoadingKey);
    devserver::DevServer dev(loop, options);
    std::string error;
    ASSERT_TRUE(dev.start(&error)) << error;
    const std::string base = "//127.0.0.1:" + std::to_string(dev.httpPort()) + "/slots/";
    ASSERT_EQ(devserver::DevSlotModules::titles().size(), 12u);
    for (const auto& t : devserver::DevSlotModules::titles()) {
        log.clear();
        download(t.id, base + t.file);
        // From the second title on, the previous machine is still running during the download, and
        // the exact log shows that downloading does not disturb it.
        ASSERT_EQ(log,
                  (Log{"startLoad " + std::to_string(t.id), "loaded all", "state " + std::to_string(t.id) + " true"}))
            << t.name;
        // This is -1 for the first title and the previous title's id after that.
        const int before = host->getCurrentGameId();
        Listener l(log);
        host->setGameWithId(t.id, base + t.file, &l);
        EXPECT_EQ(host->getCurrentGameId(), t.id) << t.name;
        EXPECT_EQ(log.back(), "start " + std::to_string(before) + " " + std::to_string(t.id)) << t.name;
        EXPECT_NE(std::find(log.begin(), log.end(), "init " + t.name), log.end()) << t.name;
    }
    log.clear();
    // The address is ignored for a built-in id, so the helper starts machine 0 at once instead of
    // downloading.
    download(0, base + "bramblo.zip");
    EXPECT_EQ(host->getCurrentGameId(), 0);
    EXPECT_EQ(std::find(log.begin(), log.end(), "startLoad 0"), log.end()) << "a built-in id is never downloaded";
}

TEST_F(ModuleLoadingTest, DevServerWithoutKeyServesNoModule) {
    devserver::DevServerOptions options;
    options.vendorSecret = "test-secret";
    devserver::DevServer dev(loop, options);
    ASSERT_TRUE(dev.start());
    // No modulesPrivateKey is set, so the server has no key to sign with and the client sees an
    // ordinary failed download.
    download(6, "//127.0.0.1:" + std::to_string(dev.httpPort()) + "/slots/quasmo.zip");
    EXPECT_EQ(log.back(), "failed");
}

}  // namespace
