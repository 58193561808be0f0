// The lobby controller's requests for the feature subsystems: reminders, avatars, game
// services, purchases, the wheel and the start windows.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/controller/LobbyWorld.h"

namespace lobbytest {
namespace {

using devserver::ScriptStep;
using nlohmann::json;

// Runs the lobby controller against a scripted dev server and checks what its feature calls send,
// store and pass to the view. Tests mostly log in first, script a reply where the default one will
// not do, call the controller and pump the loop until the effect shows. Requests are then read
// back from the server's arrivals, view calls from the recorded list and stored values from the
// local data manager. A test that expects nothing to happen settles the loop before it looks.
class GameControllerRequests : public LobbyTest {};

// Reminders form a list under the user's id, and a repeated one is kept: asking for "t1" twice
// gives two items, the second at index 1.
TEST_F(GameControllerRequests, TournamentRemindersAreStoredPerUserInTheOrderAsked) {
    loggedIn();
    const std::string user = controller->getUserId();
    controller->setTournamentNotification("t1");
    controller->setTournamentNotification("t1");
    const rt::Value stored = app::LocalDataManager::load(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    ASSERT_TRUE(stored.get(user).isList());
    EXPECT_EQ(stored.get(user).size(), 2u);
    EXPECT_EQ(stored.get(user).at(1).asString(), "t1");
}

// With no record there is no user to file the reminder under, so the map must come back with the
// single key "u" and its one item, and "t1" nowhere.
TEST_F(GameControllerRequests, WithoutARecordTheReminderMapIsStoredAsRead) {
    make(services(std::nullopt));  // a store without a record; the login has not answered yet
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                                rt::Value::makeMap({{"u", rt::Value::makeList({rt::Value("x")})}}));
    controller->setTournamentNotification("t1");
    const rt::Value stored = app::LocalDataManager::load(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.get("u").size(), 1u);
}

// The address is looked up in the avatar list and the id found goes out as "icon_id". An address
// outside the list and no address at all both send "0".
TEST_F(GameControllerRequests, AnAvatarIsSentByTheIdOfItsAddressAndAnUnknownOneResetsIt) {
    loggedIn();
    ASSERT_TRUE(controller->getCustomAvatars());
    // A copy, so its address and id stay usable whatever the later calls do to the list.
    const app::CustomUserAvatarData second = controller->getCustomAvatars()->at(1);
    std::vector<std::string> replies;
    controller->setUserAvatar(second.url, [&](const rt::Value&) { replies.push_back("a"); });
    controller->setUserAvatar(std::string("http://nowhere/x.png"), [&](const rt::Value&) { replies.push_back("b"); });
    controller->setUserAvatar(std::nullopt, [&](const rt::Value&) { replies.push_back("c"); });
    ASSERT_TRUE(pump([&] { return replies.size() == 3; }));
    const auto sent = server->httpArrivals("user_icon_set");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].field("icon_id"), std::to_string(second.id));
    EXPECT_EQ(sent[1].field("icon_id"), "0");
    EXPECT_EQ(sent[2].field("icon_id"), "0");
    // Setting the id directly resolves the other way, from id to address. An id with no entry in
    // the list, here 999, reads back as -1.
    controller->setCustomAvatarId(second.id);
    EXPECT_EQ(controller->getUserCustomAvatarUrl(), second.url);
    controller->setCustomAvatarId(999);
    EXPECT_EQ(controller->getUserCustomAvatarId(), -1);
}

TEST_F(GameControllerRequests, AvatarsAreNotSentWithoutAList) {
    json reply = initReply();
    scriptInit(reply);  // no "images"
    loggedIn();
    bool called = false;
    controller->setUserAvatar(std::string("http://a/1.png"), [&](const rt::Value&) { called = true; });
    // Gives a wrongly sent request time to arrive, so that the zero count means something. The
    // callback stays silent too: a caller cannot count on an answer when there is no list.
    settle();
    EXPECT_EQ(server->count("user_icon_set"), 0u);
    EXPECT_FALSE(called);
}

TEST_F(GameControllerRequests, ThePlayerIdOfGameServicesBringsTheAchievementHistory) {
    loggedIn();
    view.calls.clear();
    controller->setRatingPlayerId(std::nullopt);
    // Of the three history entries the one without a name is dropped. An unknown name still
    // reaches the view, as "none", and the text value "2" is read as the number 2.
    server->script(
        "google_play_id_set",
        ScriptStep::reply(json{
            {"complete", true},
            {"history",
             {{{"name", "achive_wheel_spin"}, {"value", 3}}, {{"value", 9}}, {{"name", "no_such"}, {"value", "2"}}}}}
                              .dump()));
    ASSERT_TRUE(pump([&] { return view.count("setSetAchievementHistory") >= 2; }));
    // A missing player id goes out as the text "false".
    EXPECT_EQ(server->httpArrivals("google_play_id_set").front().field("google_play_id"), "false");
    EXPECT_EQ(
        view.only({"setSetAchievementHistory"}),
        (std::vector<std::string>{"setSetAchievementHistory achive_wheel_spin 3", "setSetAchievementHistory none 2"}));
}

// One request is in flight at a time, and an id the server has already confirmed is not sent
// again.
TEST_F(GameControllerRequests, ThePlayerIdGoesOneAtATimeAndNeverTwiceUnchanged) {
    loggedIn();
    server->clearArrivals();
    auto sent = [&] {
        std::vector<std::string> ids;
        for (const auto& a : server->httpArrivals("google_play_id_set")) ids.push_back(a.field("google_play_id"));
        return ids;
    };
    server->script("google_play_id_set", ScriptStep::reply(json{{"complete", true}}.dump()));
    // Of the five equal calls just one goes out. "p1" has to wait for its answer, so the server
    // sees "false", then "p1".
    for (int i = 0; i < 5; ++i) controller->setRatingPlayerId(std::nullopt);
    controller->setRatingPlayerId(std::string("p1"));  // asked for while the first is in flight
    ASSERT_TRUE(pump([&] { return sent().size() == 2; }));
    settle();
    EXPECT_EQ(sent(), (std::vector<std::string>{"false", "p1"}));
    controller->setRatingPlayerId(std::string("p1"));  // the server has it
    // An empty id is sent as "false", like a missing one. It differs from the confirmed "p1", so
    // it makes the third arrival, while the repeated "p1" before it adds none.
    controller->setRatingPlayerId(std::string(""));    // "false" again: a change
    ASSERT_TRUE(pump([&] { return sent().size() == 3; }));
    EXPECT_EQ(sent().back(), "false");
    // A request that never calls back stops counting as in flight after a while (its loader
    // may try it again meanwhile).
    auto times = [&](const std::string& id) {
        const auto ids = sent();
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    };
    // With no answer "p2" stays in flight, which holds "p3" back however long the loop settles at
    // the same time.
    server->script("google_play_id_set", ScriptStep::silence());
    controller->setRatingPlayerId(std::string("p2"));
    ASSERT_TRUE(pump([&] { return times("p2") == 1; }));
    controller->setRatingPlayerId(std::string("p3"));
    settle();
    EXPECT_EQ(times("p3"), 0u);
    // Once the reply wait has passed, "p2" no longer blocks, and asking for "p3" again sends it.
    loop.advance(app::GameController::RATING_ID_REPLY_WAIT_MS);
    controller->setRatingPlayerId(std::string("p3"));
    ASSERT_TRUE(pump([&] { return times("p3") == 1; }));
}

// Without a shop the getters fall back to 0, an empty price and no buy process. A failure keeps
// its text for getPurchaseErrorText() and opens the error window; the game state follows the
// view's slot id.
TEST_F(GameControllerRequests, PurchasesWithoutAShopHaveNoLastProductAndNoBuyProcess) {
    loggedIn();
    EXPECT_EQ(controller->getLastProductValue(), 0);
    EXPECT_EQ(controller->getLastProductPrice(), "");
    EXPECT_FALSE(controller->isBuyProcess());
    EXPECT_FALSE(controller->getPurchaseErrorText());
    controller->failedPurchase("declined");
    EXPECT_EQ(controller->getPurchaseErrorText(), "declined");
    EXPECT_EQ(view.calls.back(), "showInfoWindow PURCHASE_ERROR_TYPE");
    controller->successPurchase();
    EXPECT_EQ(view.calls.back(), "showInfoWindow PURCHASE_SUCCESS_TYPE");
    EXPECT_FALSE(controller->isGameState());
    view.slotId = 3;
    EXPECT_TRUE(controller->isGameState());
}

// A complete reply that lacks "wheel" drops the record held since the login, and the callback is
// not run. It stays pending until a later request brings a wheel or another caller takes its
// place.
TEST_F(GameControllerRequests, AWheelReplyWithoutTheWheelClearsItAndKeepsTheCallerWaiting) {
    loggedIn();
    int calls = 0;
    server->script("wheel_data_get", ScriptStep::reply(json{{"complete", true}}.dump()));
    controller->getWheelData([&](const app::WheelData&) { ++calls; });
    ASSERT_TRUE(pump([&] { return !controller->hasWheel(); }));
    EXPECT_EQ(calls, 0);
    // Adds 10 where the first caller adds 1, so the total tells who was called: 10 for the newer
    // one alone, 11 for both.
    controller->getWheelData([&](const app::WheelData&) { calls += 10; });
    ASSERT_TRUE(pump([&] { return controller->hasWheel(); }));
    EXPECT_EQ(calls, 10);  // the newer caller replaced the waiting one
}

TEST_F(GameControllerRequests, TheWheelCallerGetsTheRefreshedRecord) {
    loggedIn();
    // May be null when the login brought no wheel, hence the check before the pointers are
    // compared.
    const app::WheelData* before = controller->getCurrentWheelData();
    json wheel = {{"wheel_data", {5, 10, 15, 20, 25, 30, 35, 40, 45, 50}}, {"wheel_id", 77}, {"wheel_spin_free", true}};
    server->script("wheel_data_get", ScriptStep::reply(json{{"complete", true}, {"wheel", wheel}}.dump()));
    const app::WheelData* got = nullptr;
    int32_t id = 0;
    controller->getWheelData([&](const app::WheelData& w) {
        got = &w;
        // Read inside the callback, which shows that the record already holds the new id 77 when
        // the caller is told.
        id = w.getWheelId();
    });
    ASSERT_TRUE(pump([&] { return got != nullptr; }));
    // The controller's own record, refreshed in place, not a copy of the reply.
    EXPECT_EQ(got, controller->getCurrentWheelData());
    if (before != nullptr) {
        EXPECT_EQ(got, before);
    }
    EXPECT_EQ(id, 77);
    EXPECT_TRUE(got->isFreeSpin());
}

TEST_F(GameControllerRequests, StartWindowsAndTournamentWindowsGoToTheView) {
    loggedIn();
    view.calls.clear();
    // The start window is asked for in either case, the tournament windows just when there are
    // flash tournaments: two calls with them, one without.
    controller->showWindows();
    EXPECT_EQ(view.only({"showStartWindow", "showTournamentWindows"}).size(),
              controller->getFlashTournaments() ? 2u : 1u);
}

}  // namespace
}  // namespace lobbytest
