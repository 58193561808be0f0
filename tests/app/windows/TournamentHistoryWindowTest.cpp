// The tournament history window: its reading of the server's history, its two tabs and
// "Empty", against the dev server through the lobby controller.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Assets.h"
#include "app/controller/SlotsPanelController.h"
#include "app/view/elements/AvatarLoader.h"
#include "app/view/windows/TournamentHistoryWindow.h"
#include "devserver/ScriptStep.h"
#include "runtime/kit/List.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/ListItemRenderer.h"
#include "tests/app/windows/AvatarNetwork.h"
#include "tests/app/windows/WindowsWorld.h"

namespace windowstest {
namespace {

using nlohmann::json;

// Turns the test's JSON into text and parses it again with rt::Value's own parser, so the window
// code receives parsed values. A text that does not parse records a non-fatal failure and yields a
// default Value, so the caller still runs to its end.
rt::Value value(const json& j) {
    auto v = rt::Value::fromJsonText(j.dump());
    EXPECT_TRUE(v.has_value());
    return v ? *v : rt::Value();
}

// Builds one entry of the "all" list. name and coins are taken as JSON rather than as text so that
// a case can pass null, a number or a string and see how the window reads it.
json winner(const char* slot, const char* start, const char* user, json name, int rank, json coins,
            const std::string& img = "") {
    return {{"slot_name", slot}, {"time_start", start},           {"user_id", user}, {"name", std::move(name)},
            {"img", img},        {"coins_win", std::move(coins)}, {"rank", rank}};
}

// What the rows of a list say, one line each: "title <name> <date>" or "<user> <name> <place> <prize>".
std::vector<std::string> describe(const std::vector<app::AllWinData>& rows) {
    // A title row has no user, place or prize, so the two kinds of row are told apart by
    // isSeparator() before their fields are read. The order of the rows is kept, since the tests
    // compare it.
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.isSeparator() ? "title " + r.getTournamentName() + " " + r.getDate()
                                      : r.getUserId() + " " + r.getName() + " " + r.getPlace() + " " + r.getCoinsWin());
    return out;
}

// A title row is due when the slot name or the date differs from that of the winner just before,
// not when the pair is new to the list. Five winners in two runs therefore give seven rows, and a
// tournament split by another one is titled twice.
TEST(TournamentHistoryRows, WinnersFollowingEachOtherInOneTournamentShareOneTitleRow) {
    struct Case {
        const char* what;
        json all;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"three of one, two of another",
         json::array({winner("Ostravin", "01.12", "1", "A", 1, 900), winner("Ostravin", "01.12", "2", "B", 2, 500),
                      winner("Ostravin", "01.12", "3", "C", 3, 100), winner("Bramblo", "02.12", "4", "D", 1, 70),
                      winner("Bramblo", "02.12", "5", "E", 2, 30)}),
         {"title Ostravin 01.12", "1 A 1 900", "2 B 2 500", "3 C 3 100", "title Bramblo 02.12", "4 D 1 70",
          "5 E 2 30"}},
        {"the same slot on another date is another tournament",
         json::array({winner("Ostravin", "01.12", "1", "A", 1, 9), winner("Ostravin", "08.12", "2", "B", 1, 8)}),
         {"title Ostravin 01.12", "1 A 1 9", "title Ostravin 08.12", "2 B 1 8"}},
        {"a tournament coming back after another gets a second title",
         json::array({winner("Ostravin", "01.12", "1", "A", 1, 9), winner("Bramblo", "01.12", "2", "B", 1, 8),
                      winner("Ostravin", "01.12", "3", "C", 2, 7)}),
         {"title Ostravin 01.12", "1 A 1 9", "title Bramblo 01.12", "2 B 1 8", "title Ostravin 01.12", "3 C 2 7"}},
        {"null entries are no rows; numbers are whole decimals, never shortened",
         json::array({nullptr, winner("Tazzeli", "03.12", "7", "G", 1, 1500000), nullptr}),
         {"title Tazzeli 03.12", "7 G 1 1500000"}},
        {"an empty list", json::array(), {}},
        {"no list", json::object(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entries go in under "all", the member allRows reads. In the last case that member is
        // an object instead of an array, which has to give no rows rather than a failure.
        EXPECT_EQ(describe(app::TournamentHistoryWindow::allRows(value({{"all", c.all}}))), c.rows);
    }
}

// Four entries go in and three rows come out: the null is dropped, while the empty object stays as
// a row whose texts are empty. Numbers and strings both end as text.
TEST(TournamentHistoryRows, MyWinsKeepTheSlotOfTheirTitleAndTheTextsAsTheyCame) {
    const auto rows = app::TournamentHistoryWindow::myRows(value(
        {{"my", json::array({{{"slot_name", "Ostravin"}, {"coins_win", 1500000}, {"rank", 2}, {"time_start", "01.12"}},
                             nullptr,
                             {{"slot_name", "Nowhere"}, {"coins_win", "12"}, {"time_start", 20251201}},
                             json::object()})}}));
    // Fatal on purpose, because the lines below index the rows and would read past the end of a
    // shorter vector.
    ASSERT_EQ(rows.size(), 3u);
    // The id is found through the title: "Ostravin" stands at 12 in the slot table, and the window
    // test below expects the banner texture of the same id.
    EXPECT_EQ(rows[0].getSlotId(), 12);
    EXPECT_EQ(rows[0].getCoinsWin(), "1500000");
    EXPECT_EQ(rows[0].getPlace(), "2");
    EXPECT_EQ(rows[0].getDate(), "01.12");
    EXPECT_EQ(rows[1].getSlotId(), -1) << "a title the slot table does not hold";
    EXPECT_EQ(rows[1].getPlace(), "") << "an absent value is an empty text";
    // The date came as the number 20251201 and is passed on digit for digit; nothing tries to read
    // it as a day.
    EXPECT_EQ(rows[1].getDate(), "20251201");
    EXPECT_EQ(rows[2].getSlotId(), -1);
    EXPECT_EQ(rows[2].getCoinsWin(), "");
}

// Fixture for the window as a player sees it: logged in, with its requests answered by steps
// scripted on the dev server. The window is looked up through the manager whenever it is needed,
// so a test does not keep a pointer to one that has closed.
class TournamentHistoryWindowTest : public WindowsTest {
protected:
    AvatarNetwork pictures{loop};

    void SetUp() override {
        WindowsTest::SetUp();
        loggedIn();
    }
    // Stops the picture network before the base class takes its world down, the reverse of the
    // order in which the two were set up.
    void TearDown() override {
        pictures.stop();
        WindowsTest::TearDown();
    }
    // Null when no window is open or when the top one is of another type, so tests check it before
    // the first use.
    app::TournamentHistoryWindow* history() const {
        return dynamic_cast<app::TournamentHistoryWindow*>(manager->getTopWindow());
    }
    // Scripts one reply to tournament_flash_get. A null historyMember leaves the "history" member
    // out altogether, which differs from json::object(): that one sends a history without lists,
    // and the window reacts to the two in different ways.
    void scriptHistory(const json& historyMember, int delayMs = 0) {
        json reply = {{"complete", true}, {"tournament_flash", {{"data", json::array()}}}};
        if (!historyMember.is_null()) reply["tournament_flash"]["history"] = historyMember;
        server->script("tournament_flash_get", devserver::ScriptStep::reply(reply.dump()).after(delayMs));
    }
    // Opens the window and waits for the reply to its request.
    void openAndFill() {
        // The count is read before the window sends its request, so a quick reply cannot slip in
        // ahead of the baseline and leave the wait below without an end.
        const size_t handled = view.count("showTournamentWindows");
        manager->createTournamentHistoryWindows();
        // A fatal assertion in a helper leaves the helper alone; the calling test goes on, so
        // callers check what they take from the window.
        ASSERT_NE(history(), nullptr);
        // Every scripted reply carries tournaments: the controller shows them, then hands the
        // reply to the window.
        ASSERT_TRUE(pump([&] { return view.count("showTournamentWindows") > handled; }));
        settle();
    }
    // Counts title rows too: two winners of one tournament make 3.
    static int rows(rt::List* list) { return list->dataProvider()->length(); }
    // A missing window, node or text gives "<no path>" instead of a crash, so a failed comparison
    // names the part that was not found.
    std::string shownTextOf(const std::string& path) const {
        app::AbstractWindow* top = manager->getTopWindow();
        auto node = top ? top->getWindowClip()->getChildByPath(path) : nullptr;
        const std::string* t = node ? node->shownText() : nullptr;
        return t ? *t : "<no " + path + ">";
    }
    // The record belongs to the list's item, so the pointer holds no longer than that item does.
    // The index must be below rows(list), as nothing is checked here.
    static const app::AllWinData* allRow(rt::List* list, int i) {
        return list->dataProvider()->getItemAt(i)->dataAs<app::AllWinData>();
    }
    // The renderer that shows row i of the list, scrolled into view.
    static rt::ListItemRenderer* rendererOf(rt::List* list, int i) {
        // Scrolling comes before the lookup because the list may hold no renderer for a row out of
        // view. The result can still be null, and callers check it or pass it to textIn, which
        // accepts null.
        list->scrollToDisplayIndex(i);
        return list->itemToItemRenderer(list->dataProvider()->getItemAt(i).get());
    }
    static std::string textIn(rt::DisplayObjectContainer* row, const char* name) {
        auto node = row ? row->getChildByName(name) : nullptr;
        const std::string* t = node ? node->shownText() : nullptr;
        return t ? *t : std::string("<no ") + name + ">";
    }
};

TEST_F(TournamentHistoryWindowTest, OpeningAsksForTheHistoryAloneAndShowsTheMyWinsTabWithoutEmptyUntilTheReply) {
    // The server takes the request and leaves it unanswered, which holds the window in its waiting
    // state for the whole test.
    server->script("tournament_flash_get", devserver::ScriptStep::silence());
    manager->createTournamentHistoryWindows();
    settle();
    ASSERT_NE(history(), nullptr);
    // Opening the window does not mean the request has reached the server yet, so the arrival is
    // waited for before it is inspected.
    ASSERT_TRUE(pump([&] { return server->count("tournament_flash_get") == 1; }));
    const auto arrival = server->httpArrivals("tournament_flash_get").front();
    EXPECT_EQ(arrival.field("history_get"), "true");
    for (const char* absent : {"rating_id", "rating_top", "rating_users"}) EXPECT_FALSE(arrival.has(absent)) << absent;
    EXPECT_TRUE(history()->isMyState());
    // Both lists are without rows here, yet "Empty" must stay hidden: until a reply or a switch of
    // tabs, the window does not claim that there is nothing.
    EXPECT_FALSE(history()->isEmptyTextShown());
    EXPECT_EQ(shownTextOf("myView/myLabel"), "My wins");
    EXPECT_EQ(shownTextOf("myView/allLabel"), "Tournaments winners");
    EXPECT_EQ(shownTextOf("myView/header0"), "Prize");
    EXPECT_EQ(shownTextOf("myView/header1"), "Place");
    EXPECT_EQ(shownTextOf("myView/header2"), "Date");
    EXPECT_EQ(shownTextOf("allView/header0"), "Player");
    EXPECT_EQ(shownTextOf("allView/header1"), "Place");
    EXPECT_EQ(shownTextOf("allView/header2"), "Prize");
    // The field already has its text while it is hidden, so this check says nothing about whether
    // it can be seen; isEmptyTextShown() does.
    EXPECT_EQ(shownTextOf("empty"), "Empty");
    // Only the other tab's label can be tapped; switching shows "Empty" for a list without rows.
    EXPECT_EQ(history()->getWindowClip()->getChildByPath("myView/toMy"), nullptr);
    tapPart("myView/toAll");
    EXPECT_FALSE(history()->isMyState());
    EXPECT_TRUE(shown("allView"));
    EXPECT_FALSE(shown("myView"));
    EXPECT_TRUE(history()->isEmptyTextShown());
    tapPart("allView/toMy");
    EXPECT_TRUE(history()->isMyState());
}

// What picks the tab is the presence of the "my" list, not its length. An empty "my" keeps the
// first tab and shows "Empty"; a history without "my" moves to the winners. A reply without any
// history leaves the tab alone, and a tab the player picked earlier is kept.
TEST_F(TournamentHistoryWindowTest, TheTabAndEmptyTextFollowWhatTheReplyHolds) {
    const json two =
        json::array({winner("Ostravin", "01.12", "1", "A", 1, 9), winner("Ostravin", "01.12", "2", "B", 2, 8)});
    const json mine =
        json::array({{{"slot_name", "Ostravin"}, {"coins_win", 9}, {"rank", 1}, {"time_start", "01.12"}}});
    struct Case {
        const char* what;
        json history;  // null: a reply without a history
        bool switchFirst;
        bool myState;
        // Rows expected in the two lists. allRows includes the title, so the two winners of one
        // tournament count as 3.
        int myRows, allRows;
        bool empty;
    };
    const std::vector<Case> cases = {
        {"my wins and winners", {{"my", mine}, {"all", two}}, false, true, 1, 3, false},
        {"no wins of my own: Empty on my tab", {{"my", json::array()}, {"all", two}}, false, true, 0, 3, true},
        {"no my list: the winners' tab", {{"all", two}}, false, false, 0, 3, false},
        {"no lists at all", json::object(), false, false, 0, 0, true},
        {"no winners list", {{"my", mine}}, false, true, 1, 0, false},
        {"a switch before the reply holds", {{"my", mine}, {"all", two}}, true, false, 1, 3, false},
        {"a reply without a history: Empty, never a blank window", nullptr, false, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The delay of 300 leaves time to tap the other tab before the reply arrives; without it
        // the switch could come after the fill and prove nothing.
        scriptHistory(c.history, c.switchFirst ? 300 : 0);
        const size_t handled = view.count("showTournamentWindows");
        manager->createTournamentHistoryWindows();
        settle();
        if (c.switchFirst) tapPart("myView/toAll");
        ASSERT_TRUE(pump([&] { return view.count("showTournamentWindows") > handled; }));
        ASSERT_NE(history(), nullptr);
        EXPECT_EQ(history()->isMyState(), c.myState);
        EXPECT_EQ(rows(history()->getMyList()), c.myRows);
        EXPECT_EQ(rows(history()->getAllList()), c.allRows);
        EXPECT_EQ(history()->isEmptyTextShown(), c.empty);
        // Closed at the end of the case so that history() finds the next case's own window.
        history()->closeWindow();
        settle();
    }
}

TEST_F(TournamentHistoryWindowTest, AnotherTournamentReplyArrivingFirstLeavesTheWindowWaitingForItsHistory) {
    // The history's reply is held back; the panel's rating reply (no history) comes first.
    scriptHistory({{"my", json::array()}, {"all", json::array({winner("Bramblo", "05.12", "9", "Z", 1, 40)})}}, 400);
    manager->createTournamentHistoryWindows();
    settle();
    // Counts the replies handed to this second request's callback, which tells that the other
    // tournament reply has been through the controller.
    int otherReplies = 0;
    controller->getTournamentData([&](const rt::Value&) { ++otherReplies; });
    ASSERT_TRUE(pump([&] { return otherReplies == 1; }));
    // A few more turns of the loop give a wrongly delivered reply the chance to reach the window
    // before the checks that nothing has changed.
    for (int i = 0; i < 10; ++i) loop.advance(5);
    ASSERT_NE(history(), nullptr);
    EXPECT_EQ(rows(history()->getAllList()), 0);
    EXPECT_FALSE(history()->isEmptyTextShown()) << "still waiting: nothing said yet";
    ASSERT_TRUE(pump([&] { return rows(history()->getAllList()) > 0; }));
    EXPECT_EQ(describe({*allRow(history()->getAllList(), 0), *allRow(history()->getAllList(), 1)}),
              (std::vector<std::string>{"title Bramblo 05.12", "9 Z 1 40"}));
    // The winners' list has two rows by now, but the text follows the tab being shown, and "my"
    // came as an empty list.
    EXPECT_TRUE(history()->isEmptyTextShown()) << "the my-wins tab, empty";
}

// A name that reads "false" in whatever case, or is null, is replaced by "Player " and the user
// id, so user 123 shows as "Player 123". "Dagny" is shown as it came.
TEST_F(TournamentHistoryWindowTest, RowsShowTheirSlotTheDefaultNameForAFalseOneAndThePrizeAsAWholeNumber) {
    scriptHistory(
        {{"my", json::array({{{"slot_name", "Ostravin"}, {"coins_win", 1500000}, {"rank", 2}, {"time_start", "01.12"}},
                             {{"slot_name", "Nowhere"}, {"coins_win", 5}, {"rank", 9}, {"time_start", "02.12"}}})},
         {"all", json::array({winner("Ostravin", "01.12", "123", "FaLsE", 1, 700),
                              winner("Ostravin", "01.12", "124", nullptr, 2, 300),
                              winner("Ostravin", "01.12", "125", "Dagny", 3, 100)})}});
    openAndFill();
    rt::List* my = history()->getMyList();
    auto* first = rendererOf(my, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textIn(first, "prize"), "1500000");
    EXPECT_EQ(textIn(first, "place"), "2");
    EXPECT_EQ(textIn(first, "date"), "01.12");
    // The cast is part of the check: a child called "banner" that is not an image gives null and
    // stops the test before its texture is read.
    auto banner = std::dynamic_pointer_cast<rt::Image>(first->getChildByName("banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->texture(), app::Assets::getInstance().getSlotTexture(12));
    EXPECT_NE(first->getChildByName("coins"), nullptr);
    EXPECT_TRUE(first->isFlattened());
    auto* second = rendererOf(my, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getChildByName("banner"), nullptr) << "no banner for a title the table does not hold";

    tapPart("myView/toAll");
    rt::List* all = history()->getAllList();
    // Three winners of one tournament and their title row.
    ASSERT_EQ(rows(all), 4);
    EXPECT_EQ(textIn(rendererOf(all, 0), "title"), "Ostravin 01.12");
    const char* names[] = {"Player 123", "Player 124", "Dagny"};
    // Row 0 is the title, so winner i stands in row i + 1. The ranks were scripted as 1 to 3,
    // which is why the place expected is i + 1 as well.
    for (int i = 0; i < 3; ++i) {
        auto* row = rendererOf(all, i + 1);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(textIn(row, "name"), names[i]);
        EXPECT_EQ(textIn(row, "place"), std::to_string(i + 1));
        EXPECT_DOUBLE_EQ(row->height(), app::TournamentHistoryWindow::WINNER_ROW_HEIGHT);
    }
}

TEST_F(TournamentHistoryWindowTest, AWinnersPhotoIsWaitedForBeforeTheRowIsCachedAndClosingEmptiesThePhotoCache) {
    // Keeps the part of the address in front of "/rest/", so both picture addresses below lead to
    // the dev server itself.
    const std::string origin = server->restBaseUrl().substr(0, server->restBaseUrl().find("/rest/"));
    const std::string photo = origin + "/fb/photo/77.png";
    const std::string missing = origin + "/nothing-here.png";
    // With no "my" list in the reply the window turns to the winners' tab by itself, so no tap is
    // needed before the rows are read.
    scriptHistory({{"all", json::array({winner("Ostravin", "01.12", "1", "A", 1, 9, photo),
                                        winner("Ostravin", "01.12", "2", "B", 2, 8, missing)})}});
    openAndFill();
    rt::List* all = history()->getAllList();
    auto* withPhoto = rendererOf(all, 1);
    auto* withoutPhoto = rendererOf(all, 2);
    ASSERT_NE(withPhoto, nullptr);
    ASSERT_NE(withoutPhoto, nullptr);
    // Waits for the photo in the cache and for the flattened row together: flattening earlier
    // would freeze the row with the default avatar in it.
    ASSERT_TRUE(pump([&] { return app::AvatarLoader::getCashed(photo) != nullptr && withPhoto->isFlattened(); }));
    auto loaded = std::dynamic_pointer_cast<app::AvatarLoader>(withPhoto->getChildByName("photo"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isLoaded());
    auto standIn = std::dynamic_pointer_cast<app::AvatarLoader>(withoutPhoto->getChildByName("photo"));
    ASSERT_NE(standIn, nullptr);
    // The failed load has to end first. While it is still running, isLoaded() would be false as
    // well and the check would prove nothing.
    ASSERT_TRUE(pump([&] { return !standIn->isLoading(); }));
    EXPECT_FALSE(standIn->isLoaded()) << "the default avatar stays";
    EXPECT_FALSE(withoutPhoto->isFlattened()) << "never cached without its photo";
    // A row given its record again takes the photo from the cache at once.
    withPhoto->setData(nullptr);
    withPhoto->setData(all->dataProvider()->getItemAt(1));
    // The child is looked up again because the row may have made a new loader for the record. No
    // frame is pumped in between, so a photo seen here came from the cache.
    auto again = std::dynamic_pointer_cast<app::AvatarLoader>(withPhoto->getChildByName("photo"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isLoaded());
    EXPECT_TRUE(again->showsCachedBitmap());
    EXPECT_TRUE(withPhoto->isFlattened());

    tapPart("cross");
    EXPECT_EQ(app::AvatarLoader::cashAddressCount(), 0u);
}

// The window closes while its request is under way. The reply still reaches the controller and the
// view, and must neither open a window nor disturb the next one.
TEST_F(TournamentHistoryWindowTest, AReplyAfterTheWindowClosedTouchesNothing) {
    scriptHistory({{"my", json::array()}, {"all", json::array()}}, 300);
    const size_t handled = view.count("showTournamentWindows");
    manager->createTournamentHistoryWindows();
    settle();
    history()->closeWindow();
    settle();
    EXPECT_TRUE(classNames().empty());
    // With the window gone, the view's call is the sign that the late reply was handled; checking
    // before it would pass too early.
    ASSERT_TRUE(pump([&] { return view.count("showTournamentWindows") > handled; }));
    settle();
    EXPECT_TRUE(classNames().empty());
    // A new window asks again and fills from its own reply.
    scriptHistory(
        {{"my", json::array({{{"slot_name", "Bramblo"}, {"coins_win", 3}, {"rank", 1}, {"time_start", "x"}}})}});
    openAndFill();
    EXPECT_EQ(rows(history()->getMyList()), 1);
}

}  // namespace
}  // namespace windowstest
