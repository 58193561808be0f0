// The running client under a flood of app-socket pushes: it keeps to one game-services report
// and keeps answering the automation channel.
#include <gtest/gtest.h>

#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

// Every credit push ran the view's removeLoad, which posted "google_play_id_set" again: a
// thousand pushes gave a thousand posts, and a megabyte of them held the loop for a minute
// (that the socket takes a bounded number of messages per turn is the app socket's own test).
TEST_F(LobbyClientTest, ACreditFloodPostsTheGameServicesIdOnceAndTheClientStaysServed) {
    startClient();
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(pump([&] { return server->count("google_play_id_set") == 1; }));
    const auto clients = server->appClients();
    ASSERT_EQ(clients.size(), 1u);
    const size_t pushes = 3000;
    std::string burst;
    for (size_t i = 1; i <= pushes; ++i) burst += "C" + std::to_string(1000 + i) + "|0\n";
    ASSERT_TRUE(server->pushRaw(clients[0].clientId, burst));
    ASSERT_TRUE(pump([&] { return view().credit() && *view().credit() == 1000 + pushes; }));
    settle();
    EXPECT_EQ(server->count("google_play_id_set"), 1u);
    EXPECT_EQ(state()["credit"], 1000 + pushes);
    EXPECT_EQ(command({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(quitAsked);
}

}  // namespace
}  // namespace lobbyclient
