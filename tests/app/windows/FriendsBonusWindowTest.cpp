// The friends-bonus window in the windows manager: its four states and their lines, the
// countdown on the lobby's tick, the cells and their photos, the ways to the invitations and
// the collection against the dev server.
#include <gtest/gtest.h>

#include "app/domain/FriendsBonus.h"
#include "app/view/elements/FriendPhoto.h"
#include "app/view/windows/FriendsBonusWindow.h"
#include "app/view/windows/InviteFriendsWindow.h"
#include "app/view/windows/SynchronizationWindow.h"
#include "runtime/net/HttpClient.h"
#include "runtime/sound/SoundRecorder.h"
#include "tests/app/windows/FriendsWorld.h"
#include "tests/app/windows/WindowsWorld.h"
#include "tests/support/LoopbackHttpServer.h"

namespace windowstest {
namespace {

using app::FriendsBonusWindow;
using State = FriendsBonusWindow::TextInfoState;
using friendstest::person;
using friendstest::png;

// Fixture for the friends-bonus window with `OK` as the current network. The friends come from a
// stub that answers when a test calls `answerApp`. The collection goes to the dev server of the
// base fixture, and photos come over real HTTP from a loopback server.
class FriendsBonusWindowTest : public WindowsTest {
protected:
    friendstest::FriendsNetworks networks;
    friendstest::StubSocial social;
    rt::HttpClient http{loop};
    testsupport::LoopbackHttpServer photos{loop.io()};
    // Not owned: the stub belongs to the network it was made for. It records the windows'
    // requests, and tests reply through it.
    friendstest::FriendsApi* ok = nullptr;
    rt::SoundRecorder* sounds = nullptr;

    void SetUp() override {
        WindowsTest::SetUp();
        auto recorder = std::make_unique<rt::SoundRecorder>(loop);
        // The pointer is taken before the move, because `recorder` is empty once the mixer has
        // taken it over.
        sounds = recorder.get();
        mixer.setBackend(std::move(recorder));
        loggedIn();
        // Asking for the network's API creates the stub through the factory that the `networks`
        // member installed in its constructor, so that member has to exist before this line.
        ok = &networks.api(app::SocialNetwork::OK);
        social.current = &app::SocialNetwork::OK;
    }
    // Replaces the base fixture's manager with one whose environment has the HTTP client and the
    // loop, which the photo tests depend on. The old manager is destroyed first. A plain
    // assignment would build the new one while the old one still held the same layers.
    void makeManagerWithHttp() {
        manager.reset();
        app::WindowsManager::Environment env;
        env.http = &http;
        env.loop = &loop;
        env.isValid3DContext = [] { return true; };
        env.mailManager = mail;
        manager = std::make_unique<app::WindowsManager>(nullptr, windowsLayer, mainLayer, view, *controller, env);
    }
    // The base login runs first and the manager is rebuilt after it, so the manager gets
    // `*controller` as the login has left it.
    void loggedIn() {
        WindowsTest::loggedIn();
        makeManagerWithHttp();
    }
    app::FriendsBonus* record() { return controller->getFriendsBonus(); }
    // Fills the controller's live record through `setData`, in the same shape as `bonus_friends`
    // in the server's replies. Coins are per friend. A failed `ASSERT_NE` leaves this helper but
    // not the test that called it.
    void setRecord(int limit, int time, int coins) {
        ASSERT_NE(record(), nullptr);
        // The braces around `coins` matter: two pairs make an object, and the third wraps it in an
        // array, giving `"reels": [{"coins": 500}]`.
        nlohmann::json b = {{"limit", limit}, {"time", time}, {"reels", {{{"coins", coins}}}}};
        record()->setData(*rt::Value::fromJsonText(b.dump()));
    }
    // Looks through all open windows and not just the top one, since the invitations or the busy
    // window can lie above this window while a test still needs it.
    FriendsBonusWindow* window() const {
        for (app::AbstractWindow* w : manager->windows())
            if (auto* f = dynamic_cast<FriendsBonusWindow*>(w)) return f;
        return nullptr;
    }
    // Opens the window and lets it slide in. It asks for the friends only after that, so a test
    // can call `answerApp` straight after this helper. `bonus` may be null, which is a case of its
    // own below.
    FriendsBonusWindow& open(app::FriendsBonus* bonus) {
        manager->createFriendBonusWindow(social, *controller->getNetworkController(), bonus);
        settle();
        EXPECT_NE(window(), nullptr);
        return *window();
    }
    // Makes `n` friends with the uids "0" to n-1. An empty `photo` becomes no photo at all, so
    // those cells have no link to load.
    static std::vector<app::SocialUser> players(int n, const std::string& photo = "") {
        std::vector<app::SocialUser> out;
        for (int i = 0; i < n; ++i)
            out.push_back(person(std::to_string(i), "P", std::to_string(i),
                                 photo.empty() ? std::nullopt : std::optional<std::string>(photo)));
        return out;
    }
    // Folds visibility and text into one string, so a table row can say "<hidden>" and a part that
    // is wrongly hidden fails with a readable difference.
    std::string shownText(const std::string& part) const { return shown(part) ? textOf(part) : "<hidden>"; }
};

// The multiplier is the smaller of the friend count and the limit. Eight friends with limit 5 give
// x5 and 500 * 5 = 2500, while three give x3 and 1500. A running countdown replaces the sum: 125
// seconds show as 00:02:05. With limit 0 the state is still the ready one and the bonus can be
// collected, but multiplier and total are a single space.
TEST_F(FriendsBonusWindowTest, TheStatesShowTheirLinesAndButtons) {
    struct Case {
        const char* name;
        int friends;
        int limit, time, coins;
        State state;
        const char* info;
        const char* value;
        bool coinsShown;
        const char* multiply;
        const char* total;
        bool collect;
        int friendCells;
    };
    const std::vector<Case> cases = {
        {"no friend", 0, 5, 0, 500, State::NOT_FRIEND_STATE, "Invite friends and get for each", "500", true, "<hidden>",
         "<hidden>", false, 0},
        {"three ready", 3, 5, 0, 500, State::BONUS_READY_STATE, "<hidden>", "500", true, "x3", "= 1500", true, 3},
        {"eight ready", 8, 5, 0, 500, State::BONUS_READY_STATE, "<hidden>", "500", true, "x5", "= 2500", true, 5},
        {"three waiting", 3, 5, 125, 500, State::BONUS_NOT_READY_STATE, "Next bonus in:", "<hidden>", false, "<hidden>",
         "00:02:05", false, 3},
        {"limit 0", 3, 0, 0, 500, State::BONUS_READY_STATE, "<hidden>", "500", true, " ", " ", true, 3},
    };
    for (const Case& c : cases) {
        FriendsBonusWindow& w = open(record());
        // The lobby's tick runs meanwhile: the record is set just before the friends come.
        setRecord(c.limit, c.time, c.coins);
        ASSERT_FALSE(ok->appFriends.empty()) << c.name;
        // The answer is what makes the window choose its state, so the record must already hold
        // this case's numbers.
        ok->answerApp(players(c.friends));
        EXPECT_EQ(w.getTextInfoState(), c.state) << c.name;
        EXPECT_EQ(shownText("info"), c.info) << c.name;
        EXPECT_EQ(shownText("bonusValue"), c.value) << c.name;
        EXPECT_EQ(shown("coins"), c.coinsShown) << c.name;
        EXPECT_EQ(shownText("multiply"), c.multiply) << c.name;
        EXPECT_EQ(shownText("total"), c.total) << c.name;
        EXPECT_TRUE(shown("invite")) << c.name;
        EXPECT_EQ(shown("getBonus"), c.collect) << c.name;
        // Without the collect button, the invite button stands alone in the middle, within one
        // pixel. With it, the two share the row and invite is the left one.
        const double width = w.getWindowClip()->getChildByName("background")->width();
        auto* invite = w.getWindowClip()->getChildByName("invite").get();
        if (!c.collect) EXPECT_NEAR(invite->x() + invite->width() / 2, width / 2, 1) << c.name;
        else EXPECT_LT(invite->x(), w.getWindowClip()->getChildByName("getBonus")->x()) << c.name;
        for (int i = 0; i < FriendsBonusWindow::CELLS; ++i)
            EXPECT_EQ(w.cell(i)->getIsRealFriend(), i < c.friendCells) << c.name << " cell " << i;
        // The line is one centred row.
        double left = 1e9, right = -1e9;
        // Measures the row from the leftmost to the rightmost visible part. Hidden parts are
        // skipped, because their stale places would stretch the span. In the "limit 0" case the
        // two parts that hold a space are visible and so count towards the width.
        for (const char* part : {"info", "bonusValue", "coins", "multiply", "total"}) {
            auto node = w.getWindowClip()->getChildByName(part);
            if (!node->visible()) continue;
            left = std::min(left, node->x());
            right = std::max(right, node->x() + node->width());
        }
        EXPECT_NEAR((left + right) / 2, width / 2, 1) << c.name;
        // The window must be gone before the next case, since `window()` returns the first match
        // and would otherwise find the old one.
        w.closeWindow();
        settle();
    }
}

// A null record is allowed: the note falls back to 0, and even three friends arriving lead to
// `NOT_INIT_DATA`, where just the invite button remains of the row's parts and buttons.
TEST_F(FriendsBonusWindowTest, WithoutARecordOnlyTheCentredInviteButtonAndTheNoteWithZero) {
    FriendsBonusWindow& w = open(nullptr);
    EXPECT_EQ(textOf("limit"), "*Is given for no more than 0 friends");
    ok->answerApp(players(3));
    EXPECT_EQ(w.getTextInfoState(), State::NOT_INIT_DATA);
    for (const char* part : {"info", "bonusValue", "coins", "multiply", "total", "getBonus"})
        EXPECT_FALSE(shown(part)) << part;
    EXPECT_TRUE(shown("invite"));
}

TEST_F(FriendsBonusWindowTest, TheFriendsAreAskedForOnceTheWindowHasSlidIn) {
    setRecord(5, 0, 500);
    // Opened by hand and followed by one frame, because `open()` settles and would run past the
    // slide-in, during which nothing may be asked for yet.
    manager->createFriendBonusWindow(social, *controller->getNetworkController(), record());
    frame();
    EXPECT_TRUE(ok->appFriends.empty());
    EXPECT_EQ(textOf("limit"), "*Is given for no more than 5 friends");
    EXPECT_TRUE(shown("loading"));
    // The ticks do nothing while the friends have not come.
    ticks(2);
    // The state is still empty here, not one of the enum's values: it is first set when the
    // friends arrive, and a tick before that must not set it.
    EXPECT_FALSE(window()->getTextInfoState().has_value());
    settle();
    ASSERT_EQ(ok->appFriends.size(), 1u);
    ok->answerApp(players(1));
    EXPECT_FALSE(shown("loading"));
    // The note keeps the limit of the window's opening.
    setRecord(9, 0, 500);
    ticks(1);
    EXPECT_EQ(textOf("limit"), "*Is given for no more than 5 friends");
}

// Each tick takes one second off. From 125, two ticks leave 123 (00:02:03), 122 more leave 1, and
// the last reaches 0. There the same line changes from the time to the sum, 3 * 500 = 1500.
TEST_F(FriendsBonusWindowTest, TheCountdownRunsOnTheTickAndTurnsIntoTheReadyView) {
    FriendsBonusWindow& w = open(record());
    // Set after opening, so that the ticks which run while the window settles take nothing from
    // the 125 seconds.
    setRecord(5, 125, 500);
    ok->answerApp(players(3));
    EXPECT_EQ(shownText("total"), "00:02:05");
    ticks(2);
    EXPECT_EQ(shownText("total"), "00:02:03");
    ticks(122);
    EXPECT_EQ(shownText("total"), "00:00:01");
    ticks(1);
    EXPECT_EQ(w.getTextInfoState(), State::BONUS_READY_STATE);
    EXPECT_EQ(shownText("total"), "= 1500");
}

// The state is `BONUS_READY_STATE` before and after the limit arrives, so a tick that redrew only
// on a change of state would leave the blanks standing. The tick must also notice that a ready
// view has no multiplier yet. With limit 5 and three friends it becomes x3.
TEST_F(FriendsBonusWindowTest, AReadyViewWithoutAMultiplierIsRebuiltOnceTheLimitComes) {
    setRecord(0, 0, 500);
    FriendsBonusWindow& w = open(record());
    ok->answerApp(players(3));
    EXPECT_EQ(shownText("multiply"), " ");
    setRecord(5, 0, 500);
    ticks(1);
    EXPECT_EQ(w.getTextInfoState(), State::BONUS_READY_STATE);
    EXPECT_EQ(shownText("multiply"), "x3");
    EXPECT_EQ(shownText("total"), "= 1500");
}

TEST_F(FriendsBonusWindowTest, APlaceholderSendsOnePressPerTapAndOnlyForATouchEndingInsideIt) {
    setRecord(5, 0, 500);
    FriendsBonusWindow& w = open(record());
    ok->answerApp(players(1));
    // With one friend, cell 0 is a real friend and cell 2 is still a placeholder that invites.
    FriendsBonusWindow::FriendItem* cell = w.cell(2);
    ASSERT_FALSE(cell->getIsRealFriend());
    const rt::Rect box = cell->getBounds(nullptr);
    const double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    auto& touches = gpu->touches();
    touches.touchDown(1, cx, cy);
    frame();
    // Small moves within the cell must neither send the press early nor cancel it. The event list
    // stays empty until the finger lifts, and then holds exactly one entry.
    touches.touchMove(1, cx + 3, cy + 2);
    frame();
    touches.touchMove(1, cx + 5, cy + 4);
    frame();
    EXPECT_TRUE(events().empty());
    touches.touchUp(1, cx + 5, cy + 4);
    frame();
    settle();
    EXPECT_EQ(events(), std::vector<std::string>{"click_invite_image"});
    ASSERT_EQ(classNames(), (std::vector<std::string>{"FriendsBonusWindow", "InviteFriendsWindow"}));
    // The invitations window opened by the press covers the bonus window and has to go before the
    // cell can be touched again.
    manager->getTopWindow()->closeWindow();
    settle();
    // A finger that leaves the cell before it lifts presses nothing.
    touches.touchDown(1, cx, cy);
    frame();
    // The finger goes 300 units past the right edge and lifts there. The event list is not cleared
    // in this test, so a count that stays at 1 means no new press.
    touches.touchMove(1, box.x + box.width + 300, cy);
    frame();
    touches.touchUp(1, box.x + box.width + 300, cy);
    frame();
    EXPECT_EQ(events().size(), 1u);
    // A friend's cell does not react.
    ASSERT_TRUE(w.cell(0)->getIsRealFriend());
    gpu->touches().tap(*w.cell(0));
    frame();
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(classNames(), std::vector<std::string>{"FriendsBonusWindow"});
}

// Having no friends in the game still leaves the button usable. The single entry in
// `notAppFriends` shows that the invitations window asked the same network for the friends who do
// not play yet.
TEST_F(FriendsBonusWindowTest, TheInviteButtonLeadsToTheInvitationsOnTop) {
    setRecord(5, 0, 500);
    open(record());
    ok->answerApp(players(0));
    tapPart("invite");
    settle();
    EXPECT_EQ(classNames(), (std::vector<std::string>{"FriendsBonusWindow", "InviteFriendsWindow"}));
    EXPECT_EQ(events(), std::vector<std::string>{"click_invite_btn"});
    EXPECT_EQ(ok->notAppFriends.size(), 1u);
}

TEST_F(FriendsBonusWindowTest, CollectingShowsTheBusyWindowThenTheCountdownFromTheServersSeconds) {
    setRecord(5, 0, 500);
    FriendsBonusWindow& w = open(record());
    ok->answerApp(players(3));
    nlohmann::json reply = {
        {"complete", true},
        {"user", {{"bonus_friends", {{"limit", 5}, {"time", 600}, {"reels", {{{"coins", 500}}}}}}}}};
    // The reply is held back for 300 ms, so that the busy window can be seen before it goes.
    server->script("bonus_friends_get", devserver::ScriptStep::reply(reply.dump()).after(300));
    tapPart("getBonus");
    EXPECT_TRUE(manager->searchWindow<app::SynchronizationWindow>());
    ASSERT_TRUE(pump([&] { return !manager->searchWindow<app::SynchronizationWindow>(); }));
    // The request carries the number of friends, here the three that were answered above.
    EXPECT_EQ(server->httpArrivals("bonus_friends_get").at(0).field("friends_count"), "3");
    EXPECT_EQ(sounds->playCount("bonus"), 1u);
    // The reply alone does not redraw the line. The view still says ready when the busy window
    // closes, and the next tick counts 600 down to 599, switches the state and shows 00:09:59.
    EXPECT_EQ(w.getTextInfoState(), State::BONUS_READY_STATE);
    ticks(1);
    EXPECT_EQ(w.getTextInfoState(), State::BONUS_NOT_READY_STATE);
    EXPECT_EQ(shownText("total"), "00:09:59");
    EXPECT_FALSE(shown("getBonus"));
}

// An incomplete reply must still close the busy window, or the player would be stuck behind it. No
// sound is played, and the record keeps its values, so the next tick still shows 2 * 500 = 1000.
TEST_F(FriendsBonusWindowTest, AFailedCollectionClosesTheBusyWindowAndKeepsTheView) {
    setRecord(5, 0, 500);
    FriendsBonusWindow& w = open(record());
    ok->answerApp(players(2));
    server->script("bonus_friends_get", devserver::ScriptStep::reply(R"({"complete": false})"));
    tapPart("getBonus");
    ASSERT_TRUE(pump([&] { return !manager->searchWindow<app::SynchronizationWindow>(); }));
    EXPECT_EQ(sounds->playCount("bonus"), 0u);
    ticks(1);
    EXPECT_EQ(w.getTextInfoState(), State::BONUS_READY_STATE);
    EXPECT_EQ(shownText("total"), "= 1000");
}

// The collection must not depend on the window that started it. The window is closed while the
// reply is still 300 ms away, yet the busy window ends, the sound plays and the record takes over
// the 50 seconds.
TEST_F(FriendsBonusWindowTest, AnAnswerAfterTheWindowClosedStillEndsTheBusyWindow) {
    setRecord(5, 0, 500);
    open(record());
    ok->answerApp(players(2));
    server->script(
        "bonus_friends_get",
        devserver::ScriptStep::reply(R"({"complete": true, "user": {"bonus_friends": {"time": 50}}})").after(300));
    tapPart("getBonus");
    window()->closeWindow();
    frame();
    ASSERT_TRUE(pump([&] { return !manager->searchWindow<app::SynchronizationWindow>(); }));
    EXPECT_EQ(sounds->playCount("bonus"), 1u);
    EXPECT_EQ(record()->getTimeLeft(), 50u);
}

TEST_F(FriendsBonusWindowTest, PhotosAreSquaredClippedAndNumberedAndAFailureLeavesTheDefault) {
    // Counts the requests for the broken photo, which gets a 404 each time.
    int fails = 0;
    photos.setHandler([&](const testsupport::HttpRecord& r) {
        if (r.target.find("broken") != std::string::npos) {
            ++fails;
            return testsupport::HttpReply::text(404, "gone");
        }
        return testsupport::HttpReply::text(200, png(300, 200));
    });
    setRecord(5, 0, 500);
    FriendsBonusWindow& w = open(record());
    // One link for each outcome: a picture, a link that fails, the text "false" in place of a
    // link, and a `stub_` picture. The last two must not be requested at all.
    std::vector<app::SocialUser> list = {
        person("1", "A", "A", photos.url("/a.png")), person("2", "B", "B", photos.url("/broken.png")),
        person("3", "C", "C", std::string("false")), person("4", "D", "D", photos.url("/stub_4.gif"))};
    ok->answerApp(list);
    ASSERT_TRUE(pump([&] { return w.cell(0)->hasPhoto() && fails == 4; }));
    // Runs on after the fourth failure, so that a fifth attempt, if there were one, would show in
    // the counts below.
    settle();
    EXPECT_EQ(fails, 4);
    EXPECT_TRUE(w.cell(0)->hasBadge());
    EXPECT_EQ(w.cell(0)->getId(), 1);
    // These cells count as friends although no picture came. The number badge goes with a loaded
    // photo, so they have none.
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(w.cell(i)->getIsRealFriend()) << i;
        EXPECT_FALSE(w.cell(i)->hasPhoto()) << i;
        EXPECT_FALSE(w.cell(i)->hasBadge()) << i;
    }
    // Four friends leave the fifth cell a placeholder.
    EXPECT_FALSE(w.cell(4)->getIsRealFriend());
    EXPECT_EQ(photos.requests().size(), 5u);  // one photo, four attempts of the broken one
}

// Works on bitmaps alone, without a window. Of the 300 x 200 picture, the centred square covers x
// from 50 to 249, exactly the part painted green. Any blue in the result would mean the crop is
// off centre or the picture was squeezed instead of cropped.
TEST(FriendPhotoFit, ANonSquarePictureGivesItsCentredSquareScaledToTheSide) {
    rt::Bitmap wide(300, 200, 0xFF0000FF);
    for (int y = 0; y < 200; ++y)
        for (int x = 50; x < 250; ++x) wide.setPixel(x, y, 0xFF00FF00);
    const rt::Bitmap square = app::FriendPhoto::fitSquare(wide, 117);
    EXPECT_EQ(square.width(), 117);
    EXPECT_EQ(square.height(), 117);
    // Only the centre (green) is left.
    for (const auto& [x, y] : {std::pair{0, 0}, {116, 0}, {0, 116}, {116, 116}, {58, 58}})
        EXPECT_EQ(square.pixel(x, y) & 0xFFFFFF, 0x00FF00u) << x << "," << y;
    // The upright case: 10 x 40 is cropped in height to 10 x 10, which already has the wanted
    // side.
    const rt::Bitmap tall = app::FriendPhoto::fitSquare(rt::Bitmap(10, 40, 0xFF112233), 10);
    EXPECT_EQ(tall.width(), 10);
    EXPECT_EQ(tall.height(), 10);

    // Clipping carries the shape's alpha over to the photo. The photo is opaque, so the result has
    // the shape's own values: 0 where the shape is empty, 0xFF where it is solid and 0x80 at a
    // half-transparent edge pixel. The shift by 24 leaves just the alpha byte.
    rt::Bitmap clipped(4, 4, 0xFFFFFFFF);
    rt::Bitmap shape(4, 4, 0x00000000);
    shape.setPixel(1, 1, 0xFF000000);
    shape.setPixel(2, 2, 0x80000000);
    app::FriendPhoto::clipToShape(clipped, shape);
    EXPECT_EQ(clipped.pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(clipped.pixel(1, 1) >> 24, 0xFFu);
    EXPECT_EQ(clipped.pixel(2, 2) >> 24, 0x80u);
}

}  // namespace
}  // namespace windowstest
