// The root view's operations that carry an algorithm of their own, on the running client against
// the dev server: the client id after an activation, the error window, the start windows and
// the tournament windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/StartWindowsArray.h"
#include "app/view/MenuPanel.h"
#include "app/view/TopPanel.h"
#include "app/view/windows/ErrorWindow.h"
#include "app/view/windows/TournamentStartWindow.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "app/view/zantrova/lobby/GameButtonsPanel.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

// Tests begin logged in with no windows open, so the window counts below start from zero.
// TournamentWindowsTest builds on this fixture and inherits the same starting point.
class LobbyViewOperationsTest : public LobbyClientTest {
protected:
    void SetUp() override {
        LobbyClientTest::SetUp();
        startClient();
        // A fatal failure inside SetUp makes gtest skip the test body, so no test runs against a
        // client that failed to log in.
        ASSERT_TRUE(loggedIn());
        closeAllWindows();
    }
    // The client again, against a dev server whose offers list no video network.
    void restartWithoutVideos() {
        // The client goes down before its server, and the new server exists before startClient
        // brings the client back.
        shutDown();
        server.reset();
        const std::filesystem::path dir = storage / "fixtures";
        std::filesystem::create_directories(dir);
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before a server is started on the directory.
        std::ofstream(dir / "offers.json") << R"({"coins": 150})";
        devserver::DevServerOptions options;
        options.vendorSecret = servertest::kSecret;
        options.dataDir = dir.string();
        server = std::make_unique<devserver::DevServer>(loop, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        // The URLs are asked of the new server, so this has to follow a successful start. It also
        // has to precede startClient, or the client would still be configured for the server
        // dropped above.
        app::AppServer::configure(server->restBaseUrl(), server->paymentBaseUrl(), servertest::kSecret);
        startClient();
        ASSERT_TRUE(loggedIn());
        closeAllWindows();
    }
    // Text that does not parse is reported as a non-fatal failure and yields a default value, so
    // the calling test goes on. A fatal assertion is no option here, since gtest allows those only
    // in functions that return void.
    static rt::Value json(const char* text) {
        auto v = rt::Value::fromJsonText(text);
        EXPECT_TRUE(v.has_value()) << text;
        return v ? *v : rt::Value();
    }
    static rt::Value stored(const app::DataLocalSaveKey& key) { return app::LocalDataManager::load(key); }
};

// An activation works once: onActivate arms it, the next setClientId uses it up and decides from
// the stored id, and the one after that goes to the list again. For the row with slot 12 the host
// is on -1, then on 12 after client id 4242, then back on -1 after 4243.
TEST_F(LobbyViewOperationsTest, TheFirstClientIdAfterAnActivationReopensTheStoredSlotAndOnlyThatOne) {
    struct Case {
        const char* what;
        rt::Value stored;
        bool activated;
        int32_t expected;
    };
    // 4294967308 is 2^32 + 12, so a conversion that merely cut it to 32 bits would give the valid
    // slot 12; the row expects -1 instead. The text "0" is read as a number, and 0 is a real slot,
    // so neither text nor zero may be treated as nothing stored.
    const Case cases[] = {
        {"no activation", rt::Value(12), false, -1},
        {"slot 12 stored", rt::Value(12), true, 12},
        {"the list stored", rt::Value(-1), true, -1},
        {"slot 0 as text", rt::Value("0"), true, 0},
        // Stored data is outside input: nothing but a machine's id opens one.
        {"not a number", rt::Value("slot"), true, -1},
        {"out of the list", rt::Value(16), true, -1},
        {"beyond 32 bits", rt::Value(4294967308.0), true, -1},
        {"a list", json("[12]"), true, -1},
    };
    // The loading screen's removal ran the activation path too: a first client id takes that.
    app::LocalDataManager::save(app::LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(-1));
    view().setClientId(4241, controller().getUserId());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host starts each row on the list, so a slot found after setClientId was opened by
        // that call and is not left over from the row before.
        host()->setGameWithId(app::IZantrovaApi::CHOOSE);
        app::LocalDataManager::save(app::LocalDataManager::KEY_CURRENT_GAME_ID, c.stored);
        if (c.activated) view().onActivate();
        view().setClientId(4242, controller().getUserId());
        // The start parameters are taken whatever happens.
        EXPECT_EQ(host()->params().at("terminal"), "4242");
        EXPECT_EQ(host()->params().at("client-id"), "gp|" + controller().getUserId());
        EXPECT_EQ(host()->getCurrentGameId(), c.expected);
        // The menu panel's visibility is decided while a frame runs, so one has to pass before it
        // is read.
        frames(1);
        EXPECT_EQ(view().menuPanel()->getVisible(), c.expected == -1);
        // The next client id only takes the parameters and returns the host to the list.
        view().setClientId(4243, controller().getUserId());
        EXPECT_EQ(host()->params().at("terminal"), "4243");
        EXPECT_EQ(host()->getCurrentGameId(), -1);
        frames(1);
    }
}

TEST_F(LobbyViewOperationsTest, TheErrorWindowLeavesTheSlotClosesTheInfoWindowsAndComesOnce) {
    struct Case {
        const char* what;
        bool serverError;
        bool syncOpen;
        // The synchronization window is still open afterwards.
        bool syncLeft;
    };
    // The rows cover the four combinations of the two flags. A synchronization window survives the
    // server error but not the lost connection, which is why syncLeft is true in a single row.
    const Case cases[] = {
        {"no connection, a sync window open", false, true, false},
        {"server error, a sync window open", true, true, true},
        {"server error, nothing open", true, false, false},
        {"no connection, nothing open", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host()->setGameWithId(12);
        ASSERT_EQ(host()->getCurrentGameId(), 12);
        // The id is saved here explicitly, so that reading -1 after the report proves that
        // showErrorWindow wrote it.
        app::LocalDataManager::save(app::LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(12));
        windows().createInfoWindow(app::InfoWindowType::MAIL_FAIL, view());
        if (c.syncOpen) windows().createSynchronizationWindow(app::SynchronizationWindowType::AUTHORIZATION);
        ASSERT_TRUE(isOpen("InfoWindow"));
        ASSERT_EQ(isOpen("SynchronizationWindow"), c.syncOpen);

        view().showErrorWindow(c.serverError);
        EXPECT_EQ(host()->getCurrentGameId(), -1) << "back to the list";
        EXPECT_EQ(stored(app::LocalDataManager::KEY_CURRENT_GAME_ID).asInt(), -1);
        // The windows are given 100 ms to go before the open ones are checked; the slot and the
        // stored id above are expected to change at once.
        loop.advance(100);
        EXPECT_FALSE(isOpen("InfoWindow"));
        EXPECT_EQ(isOpen("SynchronizationWindow"), c.syncLeft);
        // Over a synchronization window a server error waits 5 s for it.
        if (c.serverError && c.syncOpen) {
            EXPECT_FALSE(isOpen("ErrorWindow"));
            // Together with the 100 ms already passed this makes 5100 ms, just beyond the wait.
            // The check before it shows that the window did not come early.
            loop.advance(5000);
        }
        EXPECT_EQ(count("ErrorWindow"), 1u);
        EXPECT_TRUE(view().isViewErrorWindow());

        // While it is open a second report does nothing, not even leaving a slot.
        host()->setGameWithId(12);
        view().showErrorWindow(false);
        view().showErrorWindow(true);
        // Both kinds of report were repeated. A server error may come with a delay, so 5100 ms
        // must pass before the count can prove that none was queued.
        loop.advance(5100);
        EXPECT_EQ(count("ErrorWindow"), 1u);
        EXPECT_EQ(host()->getCurrentGameId(), 12);
        EXPECT_EQ(isOpen("SynchronizationWindow"), c.syncLeft);
        // The error window ignores the back key; the test takes it away itself.
        for (app::AbstractWindow* w : windows().windows()) w->closeWindow();
        loop.advance(100);
        // The next row counts windows from zero and reports an error of its own, which would be
        // ignored if this error window were still open.
        ASSERT_FALSE(windows().isViewWindows());
    }
}

TEST_F(LobbyViewOperationsTest, TheStartWindowsOpenInTheirOrderAndTheListEmpties) {
    // Both rows expect a WheelWindow, so the player must have a wheel to begin with.
    ASSERT_TRUE(controller().hasWheel());
    struct Case {
        const char* list;
        std::vector<std::string> opened;
    };
    // The same two ids in both orders: the sequence has to come from the list and not from a fixed
    // ranking of the window kinds.
    const Case cases[] = {
        {R"([{"id":"wheel"},{"id":"shop"}])", {"WheelWindow", "ShopWindow"}},
        {R"([{"id":"shop"},{"id":"wheel"}])", {"ShopWindow", "WheelWindow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // showStartWindow consumes the caller's own object, whose length drops from 2 to 0. That
        // is why each row builds a new one.
        app::StartWindowsArray start(json(c.list));
        ASSERT_EQ(start.getLength(), 2u);
        view().showStartWindow(start);
        EXPECT_EQ(openWindows(), c.opened);
        EXPECT_EQ(start.getLength(), 0u);
        // The emptied list opens nothing more.
        view().showStartWindow(start);
        EXPECT_EQ(openWindows().size(), 2u);
        closeAllWindows();
    }
}

// The choice goes out as a user_icon_set request, and the custom avatar changes with the reply.
// The first loop lets the dev server answer by itself; the second scripts the answers to show
// which of them count as success.
TEST_F(LobbyViewOperationsTest, TheChosenAvatarIsTheServersAnswerNotTheChoice) {
    const auto& avatars = controller().getCustomAvatars();
    // The rows use the first two entries of the list, so fewer would make the indexing below
    // invalid.
    ASSERT_TRUE(avatars && avatars->size() >= 2);
    const std::string user = controller().getUserId();
    struct Case {
        const char* what;
        std::string url;
        // The custom avatar afterwards.
        std::optional<std::string> expected;
    };
    // The rows run in sequence on one player, and from the second on each expects a different
    // value from the row before. A call that changed nothing would therefore be noticed.
    const Case cases[] = {
        {"a listed avatar", (*avatars)[1].url, (*avatars)[1].url},
        {"another one", (*avatars)[0].url, (*avatars)[0].url},
        // Not in the list: the request names no icon, which the server takes as none.
        {"an unknown address", "https://elsewhere.example/me.png", std::nullopt},
        {"a listed one again", (*avatars)[1].url, (*avatars)[1].url},
        {"none", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = server->count("user_icon_set");
        view().setUserAvatar(c.url);
        // The counter tells that the request has reached the server, not that its reply has been
        // handled. The settle that follows covers the reply, and the avatar can be read after it.
        ASSERT_TRUE(pump([&] { return server->count("user_icon_set") == before + 1; }));
        settle();
        EXPECT_EQ(controller().getUserCustomAvatarUrl(), c.expected);
    }
    // The last row left no avatar, which is 0 on the server and an empty optional in the client.
    // The next loop needs this start: a reply wrongly taken as success would then show up as a set
    // avatar.
    EXPECT_EQ(server->user(user)->iconId, 0);
    // A reply that did not set the icon, or names none, changes nothing.
    for (const char* reply :
         {R"({"complete":true,"icon_set":"false","icon_id":2})", R"({"complete":true,"icon_set":true,"icon_id":2})",
          R"({"complete":true,"icon_set":"true"})"}) {
        SCOPED_TRACE(reply);
        // The first reply says "false". The second carries the boolean true, which is not the text
        // "true" and so does not count as success. The third has the right text but no icon id.
        // Success thus takes the text "true" together with an id.
        server->script("user_icon_set", devserver::ScriptStep::reply(reply));
        const size_t before = server->count("user_icon_set");
        // A listed avatar is chosen, so the request itself is in order and just the scripted reply
        // can keep the avatar from changing.
        view().setUserAvatar((*avatars)[1].url);
        ASSERT_TRUE(pump([&] { return server->count("user_icon_set") == before + 1; }));
        settle();
        EXPECT_EQ(controller().getUserCustomAvatarUrl(), std::nullopt);
    }
}

// True shows the list and hides the host's display, false does the reverse. The effect is
// immediate but does not last: with slot 12 running, the next frame puts the slot back in front.
TEST_F(LobbyViewOperationsTest, SetSlotsVisibleSwapsTheListAndTheSlotUntilTheNextFrame) {
    host()->setGameWithId(12);
    frames(1);
    ASSERT_TRUE(host()->getDisplayObject().visible());
    view().setSlotsVisible(true);
    EXPECT_TRUE(view().menuPanel()->getVisible());
    EXPECT_FALSE(host()->getDisplayObject().visible());
    frames(1);
    EXPECT_FALSE(view().menuPanel()->getVisible()) << "the frame decides again";
    EXPECT_TRUE(host()->getDisplayObject().visible());
    view().goToMainMenu();
    frames(1);
    // No frame follows this call on purpose. With no slot running, a frame would show the list
    // again and hide the effect being checked.
    view().setSlotsVisible(false);
    EXPECT_FALSE(view().menuPanel()->getVisible());
    EXPECT_TRUE(host()->getDisplayObject().visible());
}

// Back to the list while already on it still takes every step: the next tip, the lobby state
// of the top panel, the column reset and hidden, the list shown, -1 stored.
TEST_F(LobbyViewOperationsTest, GoingToTheListFromTheListTakesEveryStep) {
    // The tip has the place that the offer button takes while videos are offered.
    restartWithoutVideos();
    ASSERT_FALSE(controller().hasOffers());
    struct Case {
        const char* what;
        int32_t running;
    };
    // The two rows differ in what runs beforehand, and the expectations are the same for both:
    // nothing may be skipped because the host is already on -1.
    for (const Case c : {Case{"from the list", -1}, Case{"from Ostravin", 12}}) {
        SCOPED_TRACE(c.what);
        if (c.running >= 0) {
            view().goToSlot(c.running);
            frames(2);
        }
        // Each piece is first put into the state opposite to the one expected later: the game
        // state on, the column visible, the tip cleared. The stored 7 is neither -1 nor the slot
        // of a row, so finding -1 afterwards proves that goToMainMenu wrote it.
        view().topPanel()->setStatePanel(true);
        view().gameButtonsPanel()->setVisible(true);
        app::LocalDataManager::save(app::LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(7));
        view().menuPanel()->cleanHelpPanel();
        view().goToMainMenu();
        EXPECT_EQ(host()->getCurrentGameId(), -1);
        // The dev server's menu message is the tip: shown again.
        const app::MenuPanel& menu = *view().menuPanel();
        // The tip may sit in either of the two labels. Their texts are joined, so one filled label
        // is enough.
        EXPECT_NE(menu.getHelpText()->text() + menu.getSmallHelpText()->text(), "") << "the tip is shown again";
        EXPECT_FALSE(view().topPanel()->isGameState());
        EXPECT_FALSE(view().gameButtonsPanel()->getVisible());
        EXPECT_TRUE(view().menuPanel()->getVisible());
        EXPECT_EQ(stored(app::LocalDataManager::KEY_CURRENT_GAME_ID), rt::Value(-1));
    }
}

// The end of a sale reopens the purchase windows when the sale badge is shown, whatever the
// view was told before.
TEST_F(LobbyViewOperationsTest, TheSaleEndReopensTheShopOnlyWhenTheBadgeShows) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "badge shown" : "badge hidden");
        closeAllWindows();
        controller().createShopWindow(windows());
        const app::AbstractWindow* shop = windows().getTopWindow();
        ASSERT_NE(shop, nullptr);
        // The label is set directly on the panel and not through changeSaleLabelVisible, so the
        // reopening has to follow from what the panel shows at the moment of the call.
        view().topPanel()->getSaleLabel()->setVisible(shown);
        view().changeSaleLabelVisible(false);
        loop.advance(50);
        EXPECT_EQ(count("ShopWindow"), 1u);
        // One shop window is open in both rows, so the count cannot tell a reopened window from an
        // untouched one; the address can. The old pointer is compared but not followed, because
        // the window behind it may be gone.
        EXPECT_EQ(windows().getTopWindow() != shop, shown) << "reopened: another window";
        EXPECT_FALSE(view().topPanel()->getSaleLabel()->visible());
    }
}

// Adds tournament data written by hand to the logged-in client. Slots in the data are server ids
// while the host counts in its own numbers: server id 14 is Ostravin and runs as 12, server id 1
// is Bramblo and runs as 0. Two of the tournaments have 300 seconds left, the third has none.
class TournamentWindowsTest : public LobbyViewOperationsTest {
protected:
    // Tournament data as the server sends it, with ids of these tests' own (the dev server's
    // tournaments reach the same operation with theirs).
    static app::FlashTournaments tournaments(const char* windowsJson) {
        // The argument is pasted in unchanged as the value of "windows", so it must be the text of
        // a complete JSON list; "[]" stands for no finish windows.
        const std::string text = std::string(R"({"data":[
            {"id":"rt-ostravin","name":"A","time_start":0,"time_left":300,"duration":600,"slots":[14]},
            {"id":"rt-bramblo","name":"B","time_start":0,"time_left":300,"duration":600,"slots":[1,14]},
            {"id":"rt-ended","name":"C","time_start":0,"time_left":0,"duration":600,"slots":[1]}],
            "windows":)") + windowsJson +
                                 "}";
        return app::FlashTournaments(json(text.c_str()));
    }
};

TEST_F(TournamentWindowsTest, FinishWindowsOpenForThePlacesUpToThreeOrTheRunningSlotAndOncePerData) {
    // Rank 3 is the last place that opens anywhere and rank 4 the first that needs its slot to be
    // running. The last record has rank 1 but a different id, so it is not taken as a finish
    // window. In Ostravin ranks 3 and 4 therefore give two windows, elsewhere rank 3 alone gives
    // one.
    const char* finish = R"([
        {"id":"tournament_flash_finish","params":{"rank":3,"coins":50,"slots":["1"]}},
        {"id":"tournament_flash_finish","params":{"rank":4,"coins":5,"slots":["6","14"]}},
        {"id":"tournament_flash_finish","params":{"rank":9,"coins":1,"slots":"14"}},
        {"id":"other","params":{"rank":1,"coins":1,"slots":["1"]}}])";
    struct Case {
        const char* what;
        int32_t running;
        size_t windows;
    };
    // Place 3 always; place 4 of slot "14" (Ostravin) only while Ostravin runs; a record
    // whose slots are no list never matches a slot.
    const Case cases[] = {{"on the list", -1, 1}, {"in Ostravin", 12, 2}, {"in Bramblo", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host()->setGameWithId(c.running);
        // Whether the finish windows were shown is remembered in the data object itself, so each
        // row needs a new one.
        app::FlashTournaments data = tournaments(finish);
        ASSERT_FALSE(data.getIsAlreadyViewFinishWindow());
        view().showTournamentWindows(data);
        EXPECT_EQ(count("TournamentFinishWindow"), c.windows);
        EXPECT_TRUE(data.getIsAlreadyViewFinishWindow());
        view().showTournamentWindows(data);
        EXPECT_EQ(count("TournamentFinishWindow"), c.windows) << "once per data";
        closeAllWindows();
    }
}

// Reminders are stored as a map from user id to a list of tournament ids. The view handles the
// current player's list and writes back the ids that are still waiting.
TEST_F(TournamentWindowsTest, RemindersOpenTheStartWindowOfAnotherSlotsTournamentAndWaitForUnknownOnes) {
    const std::string user = controller().getUserId();
    app::LocalDataManager::save(
        app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
        json(("{\"" + user + R"(":["rt-ostravin","rt-bramblo","rt-ended","rt-unknown"],"someone":["rt-bramblo"]})")
                 .c_str()));
    host()->setGameWithId(12);
    app::FlashTournaments data = tournaments("[]");
    view().showTournamentWindows(data);
    // Ostravin's own tournament runs in Ostravin: no window; Bramblo's tournament also lists
    // Ostravin, which runs: no window either.
    EXPECT_EQ(count("TournamentStartWindow"), 0u);
    // The two reminders without a window have left the list as well: being held back by the
    // running slot uses a reminder up. "rt-ended" is in the data but has no time left, and
    // "rt-unknown" is not in it at all; both stay.
    const rt::Value after = stored(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    EXPECT_EQ(after.get(user).toJsonText(), R"(["rt-ended","rt-unknown"])");
    EXPECT_EQ(after.get("someone").toJsonText(), R"(["rt-bramblo"])") << "other players' reminders stay";

    // On the list, a found reminder opens its tournament's start window.
    closeAllWindows();
    host()->setGameWithId(app::IZantrovaApi::CHOOSE);
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                                json(("{\"" + user + R"(":["rt-bramblo","rt-unknown"]})").c_str()));
    // The same data object serves all the calls here. Reminders are not limited to once per data
    // as finish windows are: what is still stored decides whether a window opens.
    view().showTournamentWindows(data);
    EXPECT_EQ(count("TournamentStartWindow"), 1u);
    EXPECT_EQ(stored(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT).get(user).toJsonText(), R"(["rt-unknown"])");
    view().showTournamentWindows(data);
    EXPECT_EQ(count("TournamentStartWindow"), 1u) << "a shown reminder is gone";
    closeAllWindows();

    // A stored value that is no map is replaced by one.
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT, rt::Value("garbage"));
    view().showTournamentWindows(data);
    EXPECT_EQ(count("TournamentStartWindow"), 0u);
    // The list is written even though there was nothing to remind of, so the store holds a proper
    // map again after one call.
    EXPECT_EQ(stored(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT).toJsonText(), "{\"" + user + "\":[]}");
}

TEST_F(TournamentWindowsTest, AReminderOfATournamentThatStillWaitsForItsStartStaysAndOpensNothing) {
    const std::string user = controller().getUserId();
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                                json(("{\"" + user + R"(":["rt-waiting"]})").c_str()));
    host()->setGameWithId(app::IZantrovaApi::CHOOSE);
    // Its time to finish counts the wait too: above 0 long before it starts.
    app::FlashTournaments data(json(
        R"({"data":[{"id":"rt-waiting","name":"W","time_start":90,"time_left":690,"duration":600,"slots":[1]}]})"));
    // The 690 seconds left are 90 of waiting plus 600 of duration, so the time left alone would
    // make this tournament look as if it were running. The time to its start has to be looked at
    // too. The reminder must stay stored, or nothing could open once the tournament begins.
    view().showTournamentWindows(data);
    EXPECT_EQ(count("TournamentStartWindow"), 0u);
    EXPECT_EQ(stored(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT).get(user).toJsonText(), R"(["rt-waiting"])");
}

TEST_F(TournamentWindowsTest, ARecordWithoutAPlaceIsNoResultAndOpensNothingEvenInItsOwnSlot) {
    // The place is absent, zero, or text that is no number. Zero matters most, because it would
    // pass a plain test for "3 or less". All three list server id 14, so with slot 12 running the
    // slot rule would let them through if the place were not checked first.
    const char* finish = R"([
        {"id":"tournament_flash_finish","params":{"coins":50,"slots":["14"]}},
        {"id":"tournament_flash_finish","params":{"rank":0,"coins":5,"slots":["14"]}},
        {"id":"tournament_flash_finish","params":{"rank":"none","coins":5,"slots":["14"]}}])";
    for (const int32_t running : {-1, 12}) {
        SCOPED_TRACE(running);
        host()->setGameWithId(running);
        app::FlashTournaments data = tournaments(finish);
        // The data keeps all three records, so they are turned down when windows are about to be
        // shown and not while the data is read.
        ASSERT_EQ(data.getFinishWindows().size(), 3u);
        view().showTournamentWindows(data);
        EXPECT_EQ(count("TournamentFinishWindow"), 0u);
        EXPECT_TRUE(data.getIsAlreadyViewFinishWindow()) << "done with: nothing to show";
    }
}

TEST_F(TournamentWindowsTest, WindowsRefusedBehindAnErrorWindowAreOfferedAgainOnceItHasGone) {
    const std::string user = controller().getUserId();
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                                json(("{\"" + user + R"(":["rt-ostravin","rt-unknown"]})").c_str()));
    host()->setGameWithId(app::IZantrovaApi::CHOOSE);
    // On the list rank 2 opens and rank 8 does not. The count of 1 further down shows that having
    // waited does not loosen the rule for places.
    app::FlashTournaments data = tournaments(R"([
        {"id":"tournament_flash_finish","params":{"rank":2,"coins":700,"slots":["1"]}},
        {"id":"tournament_flash_finish","params":{"rank":8,"coins":1,"slots":["1"]}}])");
    // Opened through the window manager and not through showErrorWindow, so that leaving the slot
    // and closing other windows play no part here.
    windows().createErrorWindow(false);
    ASSERT_TRUE(windows().isViewErrorWindows());
    view().showTournamentWindows(data);
    EXPECT_EQ(count("TournamentFinishWindow"), 0u);
    EXPECT_EQ(count("TournamentStartWindow"), 0u);
    // The flag stops later calls from opening finish windows. Had the refused call set it, the
    // rank 2 result would be lost for good.
    EXPECT_FALSE(data.getIsAlreadyViewFinishWindow()) << "the result waits";
    EXPECT_EQ(stored(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT).get(user).toJsonText(),
              R"(["rt-ostravin","rt-unknown"])")
        << "the reminder waits";

    windows().getWindowByType<app::ErrorWindow>()->closeWindow();
    // The window manager is given 50 ms to drop the closed window before it is asked whether an
    // error window is open.
    loop.advance(50);
    ASSERT_FALSE(windows().isViewErrorWindows());
    view().showTournamentWindows(data);
    EXPECT_EQ(count("TournamentFinishWindow"), 1u);
    EXPECT_EQ(count("TournamentStartWindow"), 1u);
    EXPECT_TRUE(data.getIsAlreadyViewFinishWindow());
    EXPECT_EQ(stored(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT).get(user).toJsonText(), R"(["rt-unknown"])");
    view().showTournamentWindows(data);
    EXPECT_EQ(count("TournamentFinishWindow"), 1u) << "once opened, never again for the same data";
    EXPECT_EQ(count("TournamentStartWindow"), 1u);
}

// Repeated ids are not merged: three stored entries give three windows and are used up together.
// The window takes its slot from the first entry of the tournament's list, so [1,14] leads to
// Bramblo and not to Ostravin.
TEST_F(TournamentWindowsTest, EachStoredReminderOfARunningTournamentOpensAStartWindowWithItsFirstSlotsBanner) {
    const std::string user = controller().getUserId();
    // Bramblo's tournament lists Bramblo (server id 1) first; its id is stored twice.
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                                json(("{\"" + user + R"(":["rt-ostravin","rt-bramblo","rt-bramblo"]})").c_str()));
    host()->setGameWithId(app::IZantrovaApi::CHOOSE);
    app::FlashTournaments data = tournaments("[]");
    view().showTournamentWindows(data);
    // Has to be a fatal check, since the loop below casts each window to TournamentStartWindow and
    // uses the result without testing it.
    ASSERT_EQ(openWindows(),
              (std::vector<std::string>{"TournamentStartWindow", "TournamentStartWindow", "TournamentStartWindow"}));
    std::vector<int32_t> slots;
    for (app::AbstractWindow* w : windows().windows())
        slots.push_back(dynamic_cast<app::TournamentStartWindow*>(w)->getSlotId());
    // getSlotId gives the host's number, so the server ids are converted before they are compared.
    const int32_t ostravin = app::SlotsPanelController::convertSlotIdToZantrogaSlotId("14");
    const int32_t bramblo = app::SlotsPanelController::convertSlotIdToZantrogaSlotId("1");
    EXPECT_EQ(slots, (std::vector<int32_t>{ostravin, bramblo, bramblo})) << "in the order stored, the later on top";
    // The top window belongs to the reminder stored last, so its banner must be Bramblo's. The
    // cast gives null when the path leads to something other than an image, which the next check
    // catches.
    auto banner =
        std::dynamic_pointer_cast<rt::Image>(windows().getTopWindow()->getWindowClip()->getChildByPath("slot/banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->texture(), app::Assets::getInstance().getSlotTexture(bramblo));
    EXPECT_EQ(stored(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT).get(user).toJsonText(), "[]");
}

}  // namespace

// Before the loading screen goes, tournament data opens nothing and keeps its windows due.
TEST_F(LobbyClientTest, TournamentWindowsWaitForTheLoadingScreenToGo) {
    // This test uses the base fixture, because the derived SetUp waits for the login and the
    // loading screen must still be there.
    startClient();
    ASSERT_FALSE(view().isLoadRemoved());
    // Rank 1 opens a window wherever the player is, so if none opens here, the loading screen is
    // the reason.
    auto data = rt::Value::fromJsonText(
        R"({"data":[],"windows":[{"id":"tournament_flash_finish","params":{"rank":1,"coins":5,"slots":["1"]}}]})");
    ASSERT_TRUE(data);
    app::FlashTournaments tournaments(*data);
    view().showTournamentWindows(tournaments);
    EXPECT_FALSE(tournaments.getIsAlreadyViewFinishWindow());
    EXPECT_EQ(count("TournamentFinishWindow"), 0u);
}

}  // namespace lobbyclient
