// The invitation window in the windows manager: arrival of the friends, search, single moves
// with their delay, select-all (also while a move is due), invitations and their analytics,
// the no-friends message and the rows' photos.
#include <gtest/gtest.h>

#include "app/view/elements/buttons/CheckButton.h"
#include "app/view/windows/InviteFriendsWindow.h"
#include "runtime/net/HttpClient.h"
#include "tests/app/windows/FriendsWorld.h"
#include "tests/app/windows/WindowsWorld.h"
#include "tests/support/LoopbackHttpServer.h"

namespace windowstest {
namespace {

using app::InviteFriendsWindow;
using friendstest::person;
using friendstest::png;
using Row = InviteFriendsWindow::FriendItem;

// Fixture for the invitation window with `FB` as the current network. Friends arrive when a test
// calls `answerNotApp`, and delays run on the loop's clock, which `later()` moves forward.
class InviteFriendsWindowTest : public WindowsTest {
protected:
    friendstest::FriendsNetworks networks;
    friendstest::StubSocial social;
    rt::HttpClient http{loop};
    testsupport::LoopbackHttpServer photos{loop.io()};
    friendstest::FriendsApi* fb = nullptr;

    void SetUp() override {
        WindowsTest::SetUp();
        // Destroys the base fixture's manager before the new one takes the same layers. The new
        // one has the HTTP client, which the rows' photos need.
        manager.reset();
        app::WindowsManager::Environment env;
        env.http = &http;
        env.loop = &loop;
        env.mailManager = mail;
        manager = std::make_unique<app::WindowsManager>(nullptr, windowsLayer, mainLayer, view, *controller, env);
        fb = &networks.api(app::SocialNetwork::FB);
        social.current = &app::SocialNetwork::FB;
    }
    // Gives null when another kind of window is on top or none is open.
    InviteFriendsWindow* window() const { return dynamic_cast<InviteFriendsWindow*>(manager->getTopWindow()); }
    // The window asks for the friends as soon as it opens, so after this helper one request is
    // waiting for `answerNotApp`.
    InviteFriendsWindow& open() {
        manager->createInviteFriendsWindow(social);
        settle();
        EXPECT_NE(window(), nullptr);
        return *window();
    }
    // Friends named by letter: "a" is Anna Ker, "b" Boris Dov...
    static std::vector<app::SocialUser> friends(const std::string& uids) {
        // One friend per letter: "ab" gives the uids a and b with the names Firsta Lasta and
        // Firstb Lastb. The search tests rely on this pattern.
        std::vector<app::SocialUser> out;
        for (char c : uids) {
            const std::string id(1, c);
            out.push_back(person(id, std::string("First") + c, std::string("Last") + c));
        }
        return out;
    }
    // Puts a list of rows into one string, such as "dbac", from top to bottom. A row without an id
    // shows as "?" and a null row as "!", so neither slips through a comparison.
    static std::string ids(const std::vector<Row*>& rows) {
        std::string out;
        for (const Row* r : rows) out += r ? r->getUser().uid.value_or("?") : "!";
        return out;
    }
    // A finger on the row as the list shows it.
    void tapRow(rt::List& list, const std::string& uid) {
        for (const auto& item : list.dataProvider()->items()) {
            auto* row = dynamic_cast<Row*>(item->accessory.get());
            if (!row || row->getUser().uid != uid) continue;
            // The row is scrolled into view and given a frame first, since a list keeps renderers
            // for the items on show and a tap needs one to land on. The search goes through the
            // data provider, which also knows the rows out of view.
            list.scrollToDisplayIndex(list.dataProvider()->getItemIndex(item.get()));
            frame();
            rt::ListItemRenderer* r = list.itemToItemRenderer(item.get());
            ASSERT_NE(r, nullptr) << uid;
            ASSERT_TRUE(gpu->touches().tap(*r)) << uid;
            frame();
            return;
        }
        FAIL() << "no row " << uid;
    }
    void tapCheckAll() {
        ASSERT_TRUE(gpu->touches().tap(*window()->checkAll()));
        frame();
    }
    void later(double ms) { loop.advance(ms); }
};

// While the friends are missing, the box refuses to turn on, and invite reports a count of 0 but
// neither sends anything nor closes the window.
TEST_F(InviteFriendsWindowTest, WhileLoadingNothingCanBePickedAndInviteSendsNothing) {
    InviteFriendsWindow& w = open();
    EXPECT_EQ(textOf("title"), "My friends");
    EXPECT_EQ(textOf("selectAllLabel"), "Choose all");
    EXPECT_EQ(labelOf("invite"), "Invite");
    EXPECT_EQ(w.filter()->prompt(), "Find your friend");
    EXPECT_EQ(w.filter()->maxChars(), 100);
    EXPECT_TRUE(shown("loading"));
    EXPECT_FALSE(w.isInitComplete());
    ASSERT_EQ(fb->notAppFriends.size(), 1u);  // asked at once
    tapCheckAll();
    EXPECT_FALSE(w.checkAll()->isChecked());
    tapPart("invite");
    EXPECT_EQ(events(), std::vector<std::string>{"click_invite_selected_friends_btn_0"});
    EXPECT_EQ(classNames(), std::vector<std::string>{"InviteFriendsWindow"});
    EXPECT_TRUE(fb->invites.empty());
    tapPart("cross");
    EXPECT_TRUE(classNames().empty());
    // A list that comes after the window closed is dropped.
    fb->answerNotApp(friends("ab"));
    EXPECT_TRUE(classNames().empty());
}

// The refused window must not ask the network either, hence the single request.
TEST_F(InviteFriendsWindowTest, ASecondWindowIsRefused) {
    open();
    manager->createInviteFriendsWindow(social);
    settle();
    EXPECT_EQ(classNames(), std::vector<std::string>{"InviteFriendsWindow"});
    EXPECT_EQ(fb->notAppFriends.size(), 1u);
}

// Rows are made just for the friends who match the text at the moment the list arrives. "lastb"
// keeps b alone, and clearing the field later cannot bring back a and c, as they have no rows. The
// match ignores case.
TEST_F(InviteFriendsWindowTest, SearchTextTypedBeforeTheFriendsCameLimitsTheRowsForGood) {
    InviteFriendsWindow& w = open();
    w.filter()->setText("lastb");
    fb->answerNotApp(friends("abc"));
    EXPECT_EQ(ids(w.allRows()), "b");
    EXPECT_EQ(ids(w.shownRows()), "b");
    w.filter()->setText("");
    EXPECT_EQ(ids(w.shownRows()), "b");
    EXPECT_FALSE(shown("loading"));
    EXPECT_FALSE(w.isNoFriendsShown());
}

// The filter works on the left list alone, so c, once picked, stays on the right whatever is
// typed. "first" fits every name and gives the four on the left, "lastb firstb" matches with the
// last name first, and "first." or "(" finds nothing because the text is no pattern.
TEST_F(InviteFriendsWindowTest, TheSearchHidesLeftRowsOnlyAndTheStripesFollowWhatIsShown) {
    InviteFriendsWindow& w = open();
    fb->answerNotApp(friends("abcde"));
    tapRow(*w.allFriendsList(), "c");
    later(InviteFriendsWindow::MOVE_DELAY_MS);
    EXPECT_EQ(ids(w.selectedRows()), "c");
    for (size_t i = 0; i < w.shownRows().size(); ++i) EXPECT_EQ(w.shownRows()[i]->stripePlace(), static_cast<int>(i));
    // Both word orders, literally.
    struct Case {
        const char* text;
        const char* shown;
    };
    for (const Case c : {Case{"firstd", "d"}, Case{"lastb firstb", "b"}, Case{"first", "abde"}, Case{"first.", ""},
                         Case{"(", ""}, Case{"", "abde"}}) {
        w.filter()->setText(c.text);
        EXPECT_EQ(ids(w.shownRows()), c.shown) << c.text;
        EXPECT_EQ(ids(w.selectedRows()), "c") << c.text;
        // Stripes count the visible rows. With "firstd" the row d has place 0, not its place 3 in
        // the unfiltered list, so the colours alternate without gaps.
        for (size_t i = 0; i < w.shownRows().size(); ++i)
            EXPECT_EQ(w.shownRows()[i]->stripePlace(), static_cast<int>(i)) << c.text;
    }
    // Text set from code is cut to the field's limit as well, here from 150 characters to 100.
    w.filter()->setText(std::string(150, 'x'));
    EXPECT_EQ(w.filter()->text(), std::string(100, 'x'));
    EXPECT_TRUE(w.shownRows().empty());
}

TEST_F(InviteFriendsWindowTest, ATapMovesTheRowAfterItsDelayAndTapsMeanwhileAreDropped) {
    InviteFriendsWindow& w = open();
    fb->answerNotApp(friends("abcd"));
    tapRow(*w.allFriendsList(), "b");
    // Kept for the whole test: the row is the same object in both lists, so the pointer still
    // shows its state after it has moved.
    Row* b = w.allRows()[1];
    EXPECT_TRUE(b->isChecked());
    // The tick appears at once but the row moves later. Until then `canSelect()` is false, and
    // that is why the tap on c below has no effect.
    EXPECT_FALSE(w.canSelect());
    tapRow(*w.allFriendsList(), "c");  // within the 200 ms: dropped
    // Stops 50 ms short of the delay, where nothing has moved yet. The next 50 complete it, and b
    // moves.
    later(InviteFriendsWindow::MOVE_DELAY_MS - 50);
    EXPECT_EQ(ids(w.allRows()), "abcd");
    later(50);
    EXPECT_EQ(ids(w.allRows()), "acd");
    EXPECT_EQ(ids(w.selectedRows()), "b");
    EXPECT_TRUE(b->isSelectState());
    // Index 1 is now c. It is unticked, so its dropped tap has left no trace and is not carried
    // out later.
    EXPECT_FALSE(w.allRows()[1]->isChecked());
    tapRow(*w.allFriendsList(), "d");
    later(InviteFriendsWindow::MOVE_DELAY_MS);
    EXPECT_EQ(ids(w.selectedRows()), "db");  // newest at the top

    // Back to the left list: before the first row with a larger id, or at the end.
    tapRow(*w.selectFriendsList(), "b");
    EXPECT_FALSE(b->isChecked());
    later(InviteFriendsWindow::MOVE_DELAY_MS);
    // With a and c on the left, b goes before c, the first row that arrived after it. In the next
    // step d finds no such row and goes to the end.
    EXPECT_EQ(ids(w.allRows()), "abc");
    EXPECT_FALSE(b->isSelectState());
    tapRow(*w.selectFriendsList(), "d");
    later(InviteFriendsWindow::MOVE_DELAY_MS);
    EXPECT_EQ(ids(w.allRows()), "abcd");
    EXPECT_TRUE(w.selectedRows().empty());
}

TEST_F(InviteFriendsWindowTest, ChooseAllTakesHiddenRowsTooAndPutsThemBackInArrivalOrder) {
    InviteFriendsWindow& w = open();
    fb->answerNotApp(friends("abcd"));
    tapRow(*w.allFriendsList(), "c");
    later(InviteFriendsWindow::MOVE_DELAY_MS);
    w.filter()->setText("firsta");
    tapCheckAll();
    EXPECT_TRUE(w.checkAll()->isChecked());
    EXPECT_TRUE(w.allRows().empty());
    // The rows a, b and d are taken in arrival order, each placed on top of the one before and all
    // above c, which was already there. That gives d, b, a, c. The filter showed just a, yet b and
    // d went along.
    EXPECT_EQ(ids(w.selectedRows()), "dbac");
    for (Row* r : w.selectedRows()) EXPECT_TRUE(r->isChecked() && r->isSelectState());
    // The box does not follow single moves.
    tapRow(*w.selectFriendsList(), "b");
    later(InviteFriendsWindow::MOVE_DELAY_MS);
    EXPECT_TRUE(w.checkAll()->isChecked());
    EXPECT_EQ(ids(w.allRows()), "b");
    // The box is still on although b has gone back by itself, so this tap turns it off and returns
    // the other three. All four land in arrival order, while the search text still applies and
    // shows a alone.
    tapCheckAll();
    EXPECT_FALSE(w.checkAll()->isChecked());
    EXPECT_EQ(ids(w.allRows()), "abcd");
    EXPECT_TRUE(w.selectedRows().empty());
    EXPECT_EQ(ids(w.shownRows()), "a");
    for (Row* r : w.allRows()) EXPECT_FALSE(r->isChecked() || r->isSelectState());
}

// Choosing all cancels a move that is still due, and the row counts as being where it stands. In
// "pick" b is still on the left and is taken in turn, giving "dcba". In "unpick" b has not left
// the right list, so it stays at the bottom below a, c and d, giving "dcab".
TEST_F(InviteFriendsWindowTest, ChooseAllEndsAMoveStillDueSoEveryRowIsInOneList) {
    struct Case {
        const char* name;
        bool fromLeft;    // the single move's direction
        bool boxOnAfter;  // what the box turns to
        const char* left;
        const char* right;
    };
    for (const Case c :
         {Case{"pick, then all on", true, true, "", "dcba"}, Case{"pick, then all off", true, false, "abcd", ""},
          Case{"unpick, then all on", false, true, "", "dcab"},
          Case{"unpick, then all off", false, false, "abcd", ""}}) {
        InviteFriendsWindow& w = open();
        fb->answerNotApp(friends("abcd"));
        if (!c.fromLeft) {
            tapRow(*w.allFriendsList(), "b");
            later(InviteFriendsWindow::MOVE_DELAY_MS);
            tapRow(*w.selectFriendsList(), "b");
        } else {
            tapRow(*w.allFriendsList(), "b");
        }
        if (!c.boxOnAfter) {
            // The box must be on to turn off: it turns on first (the due move ends there).
            tapCheckAll();
        }
        tapCheckAll();
        EXPECT_EQ(w.checkAll()->isChecked(), c.boxOnAfter) << c.name;
        // Waits for twice the delay, so that a timer left running would move the row again and
        // upset the lists.
        later(InviteFriendsWindow::MOVE_DELAY_MS * 2);
        EXPECT_EQ(ids(w.allRows()), c.left) << c.name;
        EXPECT_EQ(ids(w.selectedRows()), c.right) << c.name;
        // The cancelled move must also lift its lock, or no row could be picked from then on.
        EXPECT_TRUE(w.canSelect()) << c.name;
        for (Row* r : w.allRows()) EXPECT_FALSE(r->isChecked() || r->isSelectState()) << c.name;
        for (Row* r : w.selectedRows()) EXPECT_TRUE(r->isChecked() && r->isSelectState()) << c.name;
        // Closed and given a frame, because a second invitation window is refused while one is
        // open.
        w.closeWindow();
        frame();
    }
}

TEST_F(InviteFriendsWindowTest, InviteSendsTheLastPickedFirstReportsTheCountAndCloses) {
    InviteFriendsWindow& w = open();
    auto list = friends("abc");
    // Built directly, since `person()` takes the uid as a plain string and cannot leave it out.
    list.push_back(app::SocialUser(std::nullopt, std::string("No"), std::string("Id"), std::nullopt, std::nullopt));
    fb->answerNotApp(list);
    for (const char* id : {"c", "a"}) {
        tapRow(*w.allFriendsList(), id);
        later(InviteFriendsWindow::MOVE_DELAY_MS);
    }
    // The row without an id is picked too and left out of the invitation.
    tapCheckAll();
    tapPart("invite");
    ASSERT_EQ(fb->invites.size(), 1u);
    EXPECT_EQ(fb->invites[0].first, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(sent("click_invite_selected_friends_btn_3"));
    EXPECT_TRUE(classNames().empty());
}

// The wait runs from the request, not from the answer. An answer at 0 ms leaves 2000 to wait and
// one at 1500 leaves 500, while one at 2500 comes after the limit and shows the message
// immediately.
TEST_F(InviteFriendsWindowTest, NoFriendsShowsTheMessageNeverSoonerThanTwoSecondsAfterTheRequest) {
    for (const double answerAfterMs : {0.0, 1500.0, 2500.0}) {
        // Created directly and not through `open()`, so that no settling comes between the request
        // and the times advanced here.
        manager->createInviteFriendsWindow(social);
        InviteFriendsWindow& w = *window();
        loop.advance(answerAfterMs);
        fb->answerNotApp(friends(""));
        const double rest = InviteFriendsWindow::NO_FRIENDS_DELAY_MS - answerAfterMs;
        if (rest > 0) {
            // Checks both sides of the limit: one millisecond before it the message is still
            // missing, and one after it the message is there.
            loop.advance(rest - 1);
            EXPECT_FALSE(w.isNoFriendsShown()) << answerAfterMs;
            loop.advance(2);
        }
        EXPECT_TRUE(w.isNoFriendsShown()) << answerAfterMs;
        settle();
        EXPECT_EQ(textOf("noFriends"), "We did not find your friends.");
        // The message takes the place of the whole content. Just the background and the cross stay
        // with it, so the window can still be closed.
        for (const char* part : {"title", "search", "allFriends", "selectFriends", "invite", "checkAll", "loading"})
            EXPECT_FALSE(shown(part)) << part;
        EXPECT_TRUE(shown("background"));
        EXPECT_TRUE(shown("cross"));
        tapPart("cross");
        EXPECT_TRUE(classNames().empty());
    }
}

TEST_F(InviteFriendsWindowTest, PhotosLoadAsRowsShowAndAFailingOneIsTriedFourTimes) {
    int fails = 0;
    photos.setHandler([&](const testsupport::HttpRecord& r) {
        if (r.target.find("broken") != std::string::npos) {
            ++fails;
            return testsupport::HttpReply::text(500, "no");
        }
        // A reply that succeeds but holds no picture must also end with a row without a photo.
        if (r.target.find("text") != std::string::npos) return testsupport::HttpReply::text(200, "not a picture");
        testsupport::HttpReply reply = testsupport::HttpReply::text(200, png(300, 200));
        return reply;
    });
    InviteFriendsWindow& w = open();
    std::vector<app::SocialUser> list;
    for (const char* path : {"/a.png", "/broken.png", "/text.png"})
        list.push_back(person(std::string(1, path[1]), "F", path, photos.url(path)));
    list.push_back(person("s", "F", "stub", photos.url("/stub_1.gif")));
    list.push_back(person("f", "F", "false", std::string("false")));
    fb->answerNotApp(list);
    frame();
    ASSERT_TRUE(pump([&] { return w.allRows()[0]->hasPhoto() && fails == 4; }));
    // Gives a fifth attempt the time to show up before the count is checked again.
    settle();
    EXPECT_EQ(fails, 4);
    const auto rows = w.allRows();
    EXPECT_TRUE(rows[0]->hasPhoto());
    EXPECT_TRUE(rows[0]->hasDarkStroke());  // id 0: even
    // Four different reasons lead to the same result: an HTTP 500, a body that is no picture, a
    // `stub_` link and the text "false".
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i]->hasPhoto()) << i;
    // The photo that loaded at the first try leaves the row's attempt count at 0.
    EXPECT_EQ(rows[0]->attempts(), 0);
    // The refused links were never asked for.
    for (const auto& r : photos.requests()) {
        EXPECT_EQ(r.target.find("stub_"), std::string::npos);
        EXPECT_EQ(r.target.find("false"), std::string::npos);
    }
}

}  // namespace
}  // namespace windowstest
