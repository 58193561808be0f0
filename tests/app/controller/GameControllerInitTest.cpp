// The init reply into the lobby state: each key into its record, the first init's app socket,
// the failures, and the 500 ms wait while the GPU context is lost.
#include <gtest/gtest.h>

#include "app/log/Log.h"
#include "tests/app/controller/LobbyWorld.h"

namespace lobbytest {
namespace {

using devserver::ScriptStep;
using nlohmann::json;

class GameControllerInit : public LobbyTest {};

// Adds the optional keys to a copy of the base reply. Mind the braces: a list of name and value
// pairs becomes an object, and one more pair of braces around it makes an array with that object
// as its only element, as in "reels".
json fullReply(json base) {
    // The empty lists are written as json::array(), because empty braces would not give an array.
    base["shop"] = {{"items", {{"coins", json::array()}, {"wheel", json::array()}}}, {"sale", {{"sale_left", 3}}}};
    base["main_menu"] = {{"message", {{"id", "m1"}, {"text", "Hello"}, {"action", "shop"}, {"time_left", 2}}}};
    base["offers"] = {{"chartboost", {{"coins", 100}}}};
    base["user"]["bonus_friends"] = {{"limit", 10}, {"time", 50}, {"reels", {{{"coins", 500}}}}};
    // Points at the avatar whose address is null further down, so the player's chosen picture is
    // one that gets skipped.
    base["user"]["icon_id"] = 2;
    // Adds to the bonus record instead of replacing it. The remaining time of 600 that a test
    // expects is not set here, so it has to come from the base reply.
    base["user"]["bonus_common"]["notify"] = {{"delta_time", 3600},
                                              {"data", {{{"time", 0}, {"text", "t"}, {"id", "n1"}}}}};
    base["user"]["bonus"] = {{"notify", {{"data", {{{"time", "12:00:00"}, {"text", "d"}, {"id", "d1"}}}}}}};
    base["wheel"] = {{"wheel_data", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {"wheel_id", 3}};
    base["tournament_flash"] = {
        {"data",
         {{{"id", "t1"}, {"name", "Cup"}, {"time_start", 0}, {"time_left", 100}, {"duration", 100}, {"slots", {14}}}}}};
    base["images"] = {{"users_icons",
                       {{{"id", 1}, {"image_url", "http://a/1.png"}},
                        {{"id", 2}, {"image_url", nullptr}},
                        {{"id", 3}, {"image_url", "http://a/3.png"}}}}};
    // Neither of the first two is built in or downloaded; the third is built in.
    base["slots"] = {{{"id", 9}, {"name", "Pellidor"}, {"swf_url", "http://a/pd.zip"}},
                     {{"id", 2}, {"name", "Quasmo"}, {"swf_url", "http://a/q.zip"}},
                     {{"id", 14}, {"name", "Ostravin"}},
                     {{"name", "No id"}}};
    base["windows"] = {{{"id", "shop"}}, {{"id", "wheel"}}};
    base["news"] = {{{"id", "3"}, {"action", "shop"}, {"button", "b"}, {"image", "i"}, {"text", "t"}, {"title", "T"}},
                    {{"id", "4"}, {"action", "shop"}, {"button", "b"}, {"image", "i"}, {"text", "t"}}};
    base["google_analytics_id"] = "UA-1";
    return base;
}

TEST_F(GameControllerInit, EveryKeyFillsItsRecordAndTheAppSocketIsSetUp) {
    // The reply is scripted before the login, because the login's own init has to receive it.
    scriptInit(fullReply(initReply()));
    loggedIn();
    const app::GameController& c = *controller;
    EXPECT_TRUE(c.isServerDeveloper());
    EXPECT_TRUE(app::Log::getInstance().isEnable());
    EXPECT_EQ(c.getMathServerIp(), "127.0.0.1");
    EXPECT_EQ(c.getMainSiteUrl(), "http://127.0.0.1/");
    ASSERT_NE(c.getShopData(), nullptr);
    EXPECT_EQ(c.getShopData()->saleTimeLeft, 3);
    ASSERT_NE(c.getMenuMessage(), nullptr);
    EXPECT_EQ(c.getMenuMessage()->getText().getId(), "m1");
    ASSERT_NE(c.getFriendsBonus(), nullptr);
    // The coins come from the single entry of "reels", not from the limit or the time beside it.
    EXPECT_EQ(c.getFriendsBonus()->getCoins(), 500u);
    EXPECT_TRUE(c.hasWheel());
    ASSERT_NE(c.getFlashTournaments(), nullptr);
    EXPECT_EQ(c.getTournamentById("t1")->getName(), "Cup");
    EXPECT_EQ(c.getTournamentById("t2"), nullptr);
    // The avatar without an address is skipped, so the player's id 2 is not kept.
    ASSERT_TRUE(c.getCustomAvatars());
    EXPECT_EQ(c.getCustomAvatars()->size(), 2u);
    EXPECT_EQ(c.getUserCustomAvatarId(), -1);
    // The built-in slot comes first although the server sent it third. The others keep the
    // server's order, and the entry without an id is dropped.
    EXPECT_EQ(view.slotOrder, (std::vector<std::string>{"Ostravin", "Pellidor", "Quasmo"}));
    // The number asked for is not the id in the reply: Pellidor arrives as 9 and its address is
    // found under 5. A number without an address gives an empty string, not an error.
    EXPECT_EQ(c.getSlotsUrl(5), "http://a/pd.zip");
    EXPECT_EQ(c.getSlotsUrl(12), "");
    EXPECT_EQ(c.getSlotsUrl(15), "");
    ASSERT_NE(c.getStartShowWindows(), nullptr);
    EXPECT_EQ(c.getStartShowWindows()->getLength(), 2u);
    ASSERT_TRUE(c.getHeldNews());
    EXPECT_EQ(c.getHeldNews()->size(), 1u);  // the second has no title
    ASSERT_NE(c.getCommonBonus(), nullptr);
    EXPECT_EQ(c.getCommonBonus()->leftTime, 600);
    ASSERT_NE(c.getCommonBonusNotify(), nullptr);
    EXPECT_EQ(c.getCommonBonusNotify()->getDeltaTime(), 3600);
    ASSERT_NE(c.getScheduleBonusNotify(), nullptr);
    EXPECT_EQ(c.getScheduleBonusNotify()->getNotificationData().size(), 1u);
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::KEY_GA).asString(), "UA-1");
    EXPECT_TRUE(view.has("changeSaleLabelVisible 1"));
    // Without a maker of the offers manager there are no offers, whatever the server configured.
    EXPECT_FALSE(c.hasOffers());
    EXPECT_EQ(c.getOffersValue(), 0);
}

TEST_F(GameControllerInit, ARefreshWithoutAKeyClearsItsStateAndClosesItsWindows) {
    scriptInit(fullReply(initReply()));
    loggedIn();
    json bare = initReply();
    // The icon id may come as the text "false" instead of a number, and it then counts as no
    // avatar. The avatar list is still sent, so the -1 below comes from this value and not from an
    // empty list.
    bare["user"]["icon_id"] = "false";
    bare["images"] = {{"users_icons", {{{"id", 1}, {"image_url", "http://a/1.png"}}}}};
    scriptInit(bare);
    // Forgets the calls of the login, so the closings seen below can only come from the refresh.
    view.calls.clear();
    controller->refreshInitData();
    ASSERT_TRUE(pump([&] { return view.has("closeWheelWindow"); }));
    EXPECT_TRUE(view.has("closeFriendsBonusWindow"));
    EXPECT_FALSE(controller->hasWheel());
    EXPECT_EQ(controller->getFriendsBonus(), nullptr);
    EXPECT_EQ(controller->getMenuMessage(), nullptr);
    EXPECT_EQ(controller->getFlashTournaments(), nullptr);
    // The shop record itself stays and only its sale time goes to 0, unlike the records above,
    // which become null.
    EXPECT_EQ(controller->getShopData()->saleTimeLeft, 0);
    EXPECT_EQ(controller->getUserCustomAvatarId(), -1);
    EXPECT_FALSE(controller->getHeldNews());
    EXPECT_TRUE(view.has("changeSaleLabelVisible 0"));
}

TEST_F(GameControllerInit, AReplyMemberThatIsMissingLeavesThePreviousValue) {
    loggedIn();
    ASSERT_NE(controller->getCommonBonus(), nullptr);
    ticks(1);
    // Read after a tick, so the value that has to survive the refresh is the current one.
    const int32_t left = controller->getCommonBonus()->leftTime;
    json noTime = initReply();
    // The bonus record is there but lacks its remaining time, and the rest of the user's data is
    // gone.
    noTime["user"] = {{"bonus_common", {{"bonus_time", 10}}}};
    scriptInit(noTime);
    controller->refreshInitData();
    // The request count alone would be reached before the reply is applied. The second
    // setSlotsArray shows that the lobby has worked through it.
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == 2 && view.count("setSlotsArray") >= 2; }));
    ASSERT_NE(controller->getCommonBonus(), nullptr);
    EXPECT_EQ(controller->getCommonBonus()->leftTime, left);
    // A "user" that is not an object throws nothing either.
    json odd = initReply();
    odd["user"] = "x";
    odd["slots"] = 5;
    scriptInit(odd);
    controller->refreshInitData();
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == 3 && view.count("setSlotsArray") >= 3; }));
    EXPECT_EQ(controller->getCommonBonus()->leftTime, left);
    // The two wrong types end differently: a "user" that is no object leaves the bonus as it was,
    // while "slots" that is no list leaves the lobby without slots.
    EXPECT_FALSE(controller->getSlots());
}

TEST_F(GameControllerInit, AFirstReplyThatFailsOpensTheGuestLoginError) {
    struct Case {
        const char* name;
        std::function<json(json)> change;
        size_t logins;       // guest logins, the first included
        bool loggedInAfter;  // the guest login's own init then succeeds
    };
    // Only the "error" reply leads to a second guest login, whose init then succeeds. The other
    // two end after the first login with the error shown and no user.
    const std::vector<Case> cases = {
        {"not complete",
         [](json r) {
             r["complete"] = false;
             return r;
         },
         1, false},
        {"an error",
         [](json r) {
             r["error"] = "bad_session";
             return r;
         },
         2, true},
        {"no app-socket port",
         [](json r) {
             r.erase("auth_port");
             return r;
         },
         1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has to be a first start: the old controller goes first, then the store is
        // pointed at a folder of its own, so no record of the case before is found.
        controller.reset();
        app::LocalDataManager::resetForTests();
        ASSERT_TRUE(app::LocalDataManager::setStorageDirectory(storage / c.name));
        server->clearArrivals();
        view.calls.clear();
        scriptInit(c.change(initReply()));
        make();
        ASSERT_TRUE(pump([&] { return view.has("error server login error"); }));
        if (c.loggedInAfter) {
            EXPECT_TRUE(pump([&] { return controller->isInitUser(); }));
        }
        // Lets pending work finish before counting, so that a login too many would be seen.
        settle();
        EXPECT_EQ(server->count("login"), c.logins);
        EXPECT_EQ(controller->isInitUser(), c.loggedInAfter);
        // A scripted reply left unused would otherwise answer the next case.
        server->clearScripts();
    }
}

TEST_F(GameControllerInit, WhileTheGpuContextIsLostTheReplyWaitsInStepsOf500Ms) {
    // Set before the controller is made, so the first reply already finds the context lost.
    contextValid = false;
    make();
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == 1; }));
    settle();
    EXPECT_EQ(view.count("setSlotsArray"), 0u);
    // Each step finds the context still lost and starts another wait of 500 ms.
    loop.advance(500);
    loop.advance(500);
    EXPECT_EQ(view.count("setSlotsArray"), 0u);
    contextValid = true;
    // The context is back, but nothing announces it: the reply is applied only when the running
    // wait ends, so 499 ms is too early and 1 ms more is enough.
    loop.advance(499);
    EXPECT_EQ(view.count("setSlotsArray"), 0u);
    loop.advance(1);
    EXPECT_EQ(view.count("setSlotsArray"), 1u);
    ASSERT_TRUE(pump([&] { return controller->isInitUser(); }));
}

TEST_F(GameControllerInit, AStoppedControllerDropsTheReply) {
    contextValid = false;
    make();
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == 1; }));
    settle();
    // Stops while the reply is held back. The 2000 ms that follow are four waits long with a valid
    // context, so a wait that survived the stop would have filled the lobby.
    controller->stop();
    contextValid = true;
    loop.advance(2000);
    EXPECT_EQ(view.count("setSlotsArray"), 0u);
}

TEST_F(GameControllerInit, RepeatedInitsRegisterTheSocketHandlersOnce) {
    loggedIn();
    // Runs a second init on the same controller. Handlers registered again there would answer one
    // coin event twice, and changeMoney would be counted 2 times.
    controller->reconnect();
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == 2 && controller->isInitUser(); }));
    view.calls.clear();
    app::AddCoinsData coins;
    coins.couinsInBalance = 7;
    dispatch(app::GameEvent::CHANGE_COINS, coins);
    EXPECT_EQ(view.count("changeMoney"), 1u);
}

TEST_F(GameControllerInit, NewsAreShownOnceAndTheShownListFollowsTheServer) {
    json reply = initReply();
    auto item = [](const char* id) {
        return json{{"id", id}, {"action", "shop"}, {"button", "b"}, {"image", "i"}, {"text", "t"}, {"title", "T"}};
    };
    reply["news"] = {item("3"), item("4")};
    // The stored list is JSON text kept as a string. It is saved before the login, so the
    // controller finds it as the list of an earlier run.
    app::LocalDataManager::save(app::LocalDataManager::SHOWED_NEWS, rt::Value(std::string("[\"4\",\"7\"]")));
    scriptInit(reply);
    loggedIn();
    controller->showNews();
    // The second call opens nothing, because the first one already marked item 3 as shown.
    controller->showNews();
    EXPECT_EQ(view.only({"createNewsWindows"}), (std::vector<std::string>{"createNewsWindows 3"}));
    // 4 was shown before and is still sent, so it stays; 3 has just been shown and is added; 7 is
    // no longer sent and drops out. The list therefore cannot grow beyond the news the server
    // still has.
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::SHOWED_NEWS).asString(), "[\"3\",\"4\"]");
}

TEST_F(GameControllerInit, AShownListThatIsNotJsonCountsAsEmpty) {
    json reply = initReply();
    reply["news"] = {{{"id", "3"}, {"action", "shop"}, {"button", "b"}, {"image", "i"}, {"text", "t"}, {"title", "T"}}};
    // An array that breaks off is not valid JSON. It must neither throw nor hide the news, so item
    // 3 is shown as if the list were empty.
    app::LocalDataManager::save(app::LocalDataManager::SHOWED_NEWS, rt::Value(std::string("[3,")));
    scriptInit(reply);
    loggedIn();
    controller->showNews();
    EXPECT_TRUE(view.has("createNewsWindows 3"));
}

}  // namespace
}  // namespace lobbytest
