// The running client under a flood of app-socket pushes: it keeps to one game-services report
// and keeps answering the automation channel.
#include <gtest/gtest.h>

#include "app/LocalDataManager.h"
#include "app/archive/Archive.h"
#include "app/archive/ArchiveEvent.h"
#include "runtime/store/AtomicFile.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

class LobbyFloodTest : public LobbyClientTest {
protected:
    // Credits first + 1 .. first + count in one write to the client's app socket, until the
    // view has taken the last.
    void floodCredits(uint32_t first, uint32_t count) {
        const auto clients = server->appClients();
        ASSERT_EQ(clients.size(), 1u);
        std::string burst;
        for (uint32_t i = 1; i <= count; ++i) burst += "C" + std::to_string(first + i) + "|0\n";
        ASSERT_TRUE(server->pushRaw(clients[0].clientId, burst));
        ASSERT_TRUE(pump([&] { return view().credit() && *view().credit() == first + count; }));
        settle();
    }
};

// Every credit push ran the view's removeLoad, which posted "google_play_id_set" again: a
// thousand pushes gave a thousand posts, and a megabyte of them held the loop for a minute
// (that the socket takes a bounded number of messages per turn is the app socket's own test).
TEST_F(LobbyFloodTest, ACreditFloodPostsTheGameServicesIdOnceAndTheClientStaysServed) {
    startClient();
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(pump([&] { return server->count("google_play_id_set") == 1; }));
    floodCredits(1000, 3000);
    EXPECT_EQ(server->count("google_play_id_set"), 1u);
    EXPECT_EQ(state()["credit"], 4000);
    EXPECT_EQ(command({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(quitAsked);
}

// Each push also asked for the start and tournament windows, whose reminder list was stored
// again every time: a whole rewrite of the store file, with its flushes, per "C" line. An
// unchanged record is not saved, and a file that holds the same bytes is not written again.
TEST_F(LobbyFloodTest, ACreditFloodLeavesTheStoreFileAlone) {
    startClient();
    ASSERT_TRUE(loggedIn());
    settle();
    // A reminder for a tournament the server does not list: it stays stored, unchanged.
    const std::string userId = controller().getUserId();
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                                rt::Value::makeMap({{userId, rt::Value::makeList({"t-unknown"})}}));
    const auto file = storage / app::Archive::FILE_NAME;
    const auto before = rt::AtomicFile::stamp(file);
    ASSERT_TRUE(before);
    size_t saves = 0;
    const rt::ListenerId listener =
        app::Archive::archive().addEventListener(app::ArchiveEvent::SAVE, [&](rt::Event&) { ++saves; });
    floodCredits(5000, 2000);
    app::Archive::archive().removeEventListener(listener);
    EXPECT_EQ(saves, 0u);
    EXPECT_EQ(rt::AtomicFile::stamp(file), before);
    const rt::Value kept = app::LocalDataManager::load(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    EXPECT_EQ(kept.get(userId), rt::Value::makeList({"t-unknown"}));
}

}  // namespace
}  // namespace lobbyclient
