// The one-second tick: its order, the countdowns, the sale refresh, the 5-second tournament
// refresh rule, the listener registry and the common bonus collection.
#include <gtest/gtest.h>

#include "app/controller/SecondsTimerController.h"
#include "tests/app/controller/LobbyWorld.h"

namespace lobbytest {
namespace {

using devserver::ScriptStep;
using nlohmann::json;

// The scripted server replies must be in place before loggedIn(), since the login itself asks for
// the init data; after it the tests clear the recorded calls or arrivals they do not want to
// count.
class GameControllerTick : public LobbyTest {
protected:
    // Both times are in seconds from now. With the duration of 100, tournament(3, 103) starts in 3
    // seconds and then runs for 100, while tournament(0, 1) is already running and has one second
    // left.
    json tournament(int start, int left) const {
        return {{"data",
                 {{{"id", "t1"},
                   {"name", "Cup"},
                   {"time_start", start},
                   {"time_left", left},
                   {"duration", 100},
                   {"slots", {14}}}}}};
    }
};

TEST_F(GameControllerTick, TheControllerCountsDownFirstThenTheListenersInTheirOrder) {
    json reply = initReply();
    // Two seconds against three ticks takes the countdown across zero: it reports 1, 0 and 0
    // again, so it stops at zero but still tells the view.
    reply["user"]["bonus_common"]["time"] = 2;
    scriptInit(reply);
    loggedIn();
    TickProbe menu("MainMenuList", view), panel("TournamentPanel", view), again("MainMenuList", view);
    controller->addSecondTimerObject(menu);
    controller->addSecondTimerObject(panel);
    controller->addSecondTimerObject(again);  // the id is taken: ignored
    view.calls.clear();
    ticks(3);
    // The probes write into the same record as the view, so one list proves both rules: the
    // countdown comes before the listeners, and the listeners run in the order they were added.
    EXPECT_EQ(view.only({"setBonusTime", "tick"}),
              (std::vector<std::string>{"setBonusTime 1", "tick MainMenuList", "tick TournamentPanel", "setBonusTime 0",
                                        "tick MainMenuList", "tick TournamentPanel", "setBonusTime 0",
                                        "tick MainMenuList", "tick TournamentPanel"}));
    controller->removeSecondTimerObject(again);  // removes whatever holds the id
    view.calls.clear();
    ticks(1);
    // The probe named again was never registered, yet passing it removed menu, because the two
    // share an id.
    EXPECT_EQ(view.only({"tick"}), (std::vector<std::string>{"tick TournamentPanel"}));
    // Stopped, nothing moves.
    controller->stop();
    view.calls.clear();
    ticks(3);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(GameControllerTick, ASaleAtOneSecondRefreshesTheInitUntilANewCatalogueComes) {
    json reply = initReply();
    reply["shop"] = {{"items", json::object()}, {"sale", {{"sale_left", 3}}}};
    scriptInit(reply);
    loggedIn();
    // Forgets the login's own init request, so the counts below start from zero.
    server->clearArrivals();
    ticks(2);
    EXPECT_EQ(controller->getShopData()->saleTimeLeft, 1);
    EXPECT_EQ(server->count("mobile_init"), 0u);
    json noSale = initReply();
    noSale["shop"] = {{"items", json::object()}};
    json stillOne = initReply();
    stillOne["shop"] = {{"items", json::object()}, {"sale", {{"sale_left", 1}}}};
    // Replies are used up in the order they are scripted: the first refresh still finds one second
    // of sale, the second finds none.
    scriptInit(stillOne);
    scriptInit(noSale);
    ticks(1);  // schedules a refresh 2000 ms later; the count stays 1
    EXPECT_EQ(controller->getShopData()->saleTimeLeft, 1);
    // Counted from the login, the tick at 3 s schedules a refresh for 5 s and this one at 4 s
    // schedules another for 6 s. A pending refresh does not hold back the next.
    ticks(1);            // schedules another
    loop.advance(1000);  // the first goes out; the sale is still at 1
    // Waiting for the arrival alone would let the check below pass on the old catalogue. The label
    // call shows that the reply was processed; the threshold is two because the record still holds
    // the calls from the login.
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == 1 && view.count("changeSaleLabelVisible") >= 2; }));
    EXPECT_EQ(controller->getShopData()->saleTimeLeft, 1);
    loop.advance(1000);  // the second brings a catalogue without a sale
    ASSERT_TRUE(
        pump([&] { return server->count("mobile_init") >= 2 && controller->getShopData()->saleTimeLeft == 0; }));
    // What was scheduled before still goes out; nothing after.
    loop.advance(2000);
    settle();
    // The advances above ran ticks too, and those could schedule further refreshes while the sale
    // stood at 1. The total is therefore read once they have gone out, and must then stay the
    // same.
    const size_t sent = server->count("mobile_init");
    ticks(5);
    settle();
    EXPECT_EQ(server->count("mobile_init"), sent);
}

TEST_F(GameControllerTick, AMenuMessageIsDroppedWhenItsSecondsRunOut) {
    json reply = initReply();
    reply["main_menu"] = {{"message", {{"id", "m"}, {"text", "x"}, {"time_left", 1}}}};
    scriptInit(reply);
    loggedIn();
    // Without this the null after the tick would prove nothing, as the message might never have
    // been read.
    ASSERT_NE(controller->getMenuMessage(), nullptr);
    ticks(1);
    EXPECT_EQ(controller->getMenuMessage(), nullptr);
}

TEST_F(GameControllerTick, AnEndedTournamentIsRefreshedAtMostEvery5SecondsFromTheStart) {
    json reply = initReply();
    reply["tournament_flash"] = tournament(0, 1);
    scriptInit(reply);
    // Each reply describes a tournament that has already ended, so the reason to refresh remains
    // and the 5-second rule alone decides when the next request goes out.
    for (int i = 0; i < 6; ++i)
        server->script("tournament_flash_get",
                       ScriptStep::reply(json{{"complete", true}, {"tournament_flash", tournament(0, 0)}}.dump()));
    loggedIn();
    const double started = clock.monotonicMs();
    // The 5 seconds are measured on the clock from its start, not from the login, so the login
    // must not have used them up.
    ASSERT_LT(started, 5000);
    server->clearArrivals();
    // Ended after the first tick, but the 5 s since the start have not passed yet.
    while (clock.monotonicMs() + 1000 < 5000) ticks(1);
    // Gives a request sent too early the time to arrive, so that the zero means something.
    settle();
    EXPECT_EQ(server->count("tournament_flash_get"), 0u);
    // The loop stops on the last tick before 5000 ms. From a clock at 0 it ends at 4000 and this
    // tick reaches 5000; from 500 it ends at 4500 and this one reaches 5500.
    ticks(1);
    ASSERT_TRUE(pump([&] { return server->count("tournament_flash_get") == 1; }));
    // While the tournament panel shows a running tournament, no refresh.
    view.tournamentPanelActive = true;
    // Six ticks are more than the 5-second gap, so it is the active panel that holds the request
    // back.
    ticks(6);
    settle();
    EXPECT_EQ(server->count("tournament_flash_get"), 1u);
    view.tournamentPanelActive = false;
    // The gap since the last request has long passed, so the first tick with the panel inactive
    // sends at once.
    ticks(1);
    ASSERT_TRUE(pump([&] { return server->count("tournament_flash_get") == 2; }));
    // Four seconds after that request are too few; the fifth tick below completes the gap and
    // sends the third.
    ticks(4);
    settle();
    EXPECT_EQ(server->count("tournament_flash_get"), 2u);
    ticks(1);
    ASSERT_TRUE(pump([&] { return server->count("tournament_flash_get") == 3; }));
}

TEST_F(GameControllerTick, TheTickThatEndsATournamentsWaitShowsTheTournamentWindowsOnce) {
    json reply = initReply();
    reply["tournament_flash"] = tournament(3, 103);
    scriptInit(reply);
    loggedIn();
    // Drops what the login recorded, so the counts cover the ticks alone.
    view.calls.clear();
    ticks(2);
    EXPECT_EQ(view.count("showTournamentWindows"), 0u) << "still waiting";
    // The third tick takes the wait from 1 to 0, and that change is what shows the windows. Later
    // ticks find the wait already at 0.
    ticks(1);
    EXPECT_EQ(view.count("showTournamentWindows"), 1u) << "the wait has just ended";
    ticks(5);
    EXPECT_EQ(view.count("showTournamentWindows"), 1u) << "once, not every tick while it runs";
}

TEST_F(GameControllerTick, EachTournamentCallerGetsTheReplyToItsOwnRequest) {
    loggedIn();
    std::vector<std::string> got;
    // The first request's reply comes last.
    server->script(
        "tournament_flash_get",
        ScriptStep::reply(json{{"complete", true}, {"tournament_flash", tournament(5, 5)}, {"mark", "first"}}.dump())
            .after(300));
    server->script("tournament_flash_get", ScriptStep::reply(json{{"complete", true}, {"mark", "second"}}.dump()));
    auto record = [&](const char* caller) {
        // The caller's name is a parameter of the outer lambda, so it is captured by value; a
        // reference would dangle by the time the reply arrives.
        return [&got, caller](const rt::Value& reply) {
            got.push_back(std::string(caller) + " " + reply.get("mark").asString());
        };
    };
    controller->getTournamentData(record("a"));
    controller->getTournamentData(record("b"), true);
    ASSERT_TRUE(pump([&] { return got.size() == 2; }));
    settle();
    // The condition never holds, so this pumps for the full 400 ms, longer than the 300 ms delay,
    // and an extra callback would have time to show up.
    testsupport::pumpUntil(
        loop, [] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(got, (std::vector<std::string>{"b second", "a first"}));
    // The shared records still come from every reply: the one without tournaments kept them,
    // the one with them refreshed them.
    ASSERT_NE(controller->getTournamentById("t1"), nullptr);
    EXPECT_TRUE(view.has("showTournamentWindows 1"));
    // The last request to arrive is b's, made with true as the second argument, which is what
    // fills this field.
    EXPECT_EQ(server->httpArrivals("tournament_flash_get").back().field("history_get").empty(), false);
}

TEST_F(GameControllerTick, TournamentRepliesWaitWithTheirCallersWhileTheGpuContextIsLost) {
    loggedIn();
    settle();
    std::vector<std::string> got;
    server->script(
        "tournament_flash_get",
        ScriptStep::reply(json{{"complete", true}, {"tournament_flash", tournament(5, 5)}, {"mark", "first"}}.dump()));
    server->script("tournament_flash_get", ScriptStep::reply(json{{"complete", true}, {"mark", "second"}}.dump()));
    auto record = [&](const char* caller) {
        return [&got, caller](const rt::Value& reply) {
            got.push_back(std::string(caller) + " " + reply.get("mark").asString());
        };
    };
    // The controller asks for this flag through a lambda that reads the fixture's member, so
    // changing it here affects the controller already running.
    contextValid = false;
    controller->getTournamentData(record("a"));
    controller->getTournamentData(record("b"));
    ASSERT_TRUE(pump([&] { return server->count("tournament_flash_get") == 2; }));
    settle();
    // Both replies have arrived by now; time passing does not release them while the context is
    // invalid.
    loop.advance(1500);
    EXPECT_TRUE(got.empty());
    // The second reply's wait does not cancel the first's: both reach their own callers.
    contextValid = true;
    // Half a second is enough for both waits to notice the context. The replies carry no delay
    // here, so the callers are served in the order they asked.
    loop.advance(500);
    EXPECT_EQ(got, (std::vector<std::string>{"a first", "b second"}));
    EXPECT_TRUE(view.has("showTournamentWindows 1"));
}

TEST_F(GameControllerTick, AStoppedControllerHandsTheTournamentReplyToItsCallerAndKeepsItsRecords) {
    loggedIn();
    settle();
    server->script(
        "tournament_flash_get",
        ScriptStep::reply(json{{"complete", true}, {"tournament_flash", tournament(5, 5)}, {"mark", "late"}}.dump()));
    std::vector<std::string> got;
    controller->getTournamentData([&](const rt::Value& reply) { got.push_back(reply.get("mark").asString()); });
    // Stops while the request is still under way. The callback still gets its reply, but neither
    // the view nor the controller's tournament records take anything from it.
    controller->stop();
    view.calls.clear();
    ASSERT_TRUE(pump([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::string>{"late"});
    EXPECT_FALSE(view.has("showTournamentWindows 1"));
    EXPECT_EQ(controller->getTournamentById("t1"), nullptr);
}

TEST_F(GameControllerTick, CollectingTheBonusAnimatesItAndRestartsTheCountdown) {
    loggedIn();
    server->script("bonus_common_get",
                   ScriptStep::reply(json{
                       {"complete", true}, {"bonus_common_value", 1000}, {"user", {{"bonus_common", {{"time", 600}}}}}}
                                         .dump()));
    server->script("bonus_common_get", ScriptStep::reply(json{{"complete", true}, {"bonus_common_value", 0}}.dump()));
    view.calls.clear();
    controller->getBonus();
    ASSERT_TRUE(pump([&] { return view.has("setBonusTime 600"); }));
    // The animation comes before the new countdown, with the collected amount written with a plus
    // sign.
    EXPECT_EQ(view.calls.front(), "showBonusAnimation +1000");
    view.calls.clear();
    controller->getBonus();
    ASSERT_TRUE(pump([&] { return server->count("bonus_common_get") == 2; }));
    settle();
    EXPECT_TRUE(view.calls.empty());  // nothing collected, no time: the countdown goes on
    // No tick has run since the first reply set 600, so an unchanged value shows that the empty
    // reply did not overwrite it.
    EXPECT_EQ(controller->getCommonBonus()->leftTime, 600);
}

// The remover is registered first and so runs before its victim in the same walk. The removal must
// take effect at once, not from the next update on.
TEST(SecondsTimerController, AListenerRemovedDuringTheWalkIsNotTicked) {
    RecordingView view;
    app::SecondsTimerController registry;
    struct Remover : app::IOnTimeChangeObject {
        app::SecondsTimerController& r;
        app::IOnTimeChangeObject* victim = nullptr;
        explicit Remover(app::SecondsTimerController& reg) : r(reg) {}
        void onTimer(rt::Event&) override { r.removeObject(*victim); }
        std::string getId() const override { return "remover"; }
    } remover(registry);
    TickProbe later("later", view);
    remover.victim = &later;
    registry.addObject(remover);
    registry.addObject(later);
    rt::Event e("timer");
    registry.update(e);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(registry.ids(), (std::vector<std::string>{"remover"}));
}

// Destroying a listener is enough to free its id: has() says so even before the next update. The
// unique_ptr lets the test end the probe's life while the registry still lists it.
TEST(SecondsTimerController, AListenerDestroyedWithoutRemovalIsSkippedAndGivesItsIdUp) {
    RecordingView view;
    app::SecondsTimerController registry;
    TickProbe first("first", view);
    auto window = std::make_unique<TickProbe>("ShopWindow1", view);
    registry.addObject(*window);
    registry.addObject(first);
    window.reset();  // closed without removeObject
    EXPECT_FALSE(registry.has("ShopWindow1"));
    rt::Event e("timer");
    registry.update(e);  // under the sanitizer: the dead window is not touched
    EXPECT_EQ(view.calls, (std::vector<std::string>{"tick first"}));
    EXPECT_EQ(registry.ids(), (std::vector<std::string>{"first"}));
    // A new window under the same id registers and ticks.
    TickProbe again("ShopWindow1", view);
    registry.addObject(again);
    view.calls.clear();
    registry.update(e);
    // The id was first in the list before, but registering it again puts the new window at the
    // end.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"tick first", "tick ShopWindow1"}));
}

}  // namespace
}  // namespace lobbytest
