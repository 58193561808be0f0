/*
 * Checks the Tournament record and FlashTournaments, which builds and refreshes a list of such
 * records from the "tournament_flash" part of a reply. Records are held by shared pointer, so a
 * holder outside the list sees new times and prizes when a refresh updates the same object.
 * Between replies refreshTime counts the times down, and isNeedRefreshData tells when new data is
 * due. Counts are formatted with the separator of the current language, which lives in a
 * singleton, so tests that compare shortened numbers choose the language first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ReplyFixtures.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/Tournament.h"
#include "app/localisation/LanguageManager.h"

namespace {

using app::FlashTournaments;
using app::Tournament;
using namespace domain_test;

// Shortening starts above a limit, not at it: 1000 stays whole but 1001 becomes 1K, and 1000000 is
// still 1000K while 1000001 is 1M. The quotient is rounded to two decimals and trailing zeros are
// dropped, so 1234 gives 1.23K and 1500 gives 1.5K. Rounding does not change the unit, which is
// why 999999 reads 1000K. Negative counts show as 0.
TEST(TournamentNumbers, ShortFormatsOfCounts) {
    struct Case {
        int32_t value;
        const char* en;
        const char* ru;
    } cases[] = {
        {0, "0", "0"},
        {-5, "0", "0"},
        {999, "999", "999"},
        {1000, "1000", "1000"},
        {1001, "1K", "1K"},
        {1234, "1.23K", "1,23K"},
        {1235, "1.24K", "1,24K"},  // halves go up
        {1500, "1.5K", "1,5K"},
        {999999, "1000K", "1000K"},
        {1000000, "1000K", "1000K"},
        {1000001, "1M", "1M"},
        {1234567, "1.23M", "1,23M"},
        {1500000, "1.5M", "1,5M"},
        {2147483647, "2147.48M", "2147,48M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Tournament::convertIntToString(c.value, "."), c.en);
        EXPECT_EQ(Tournament::convertIntToString(c.value, ","), c.ru);
    }
}

// Without a separator argument the function asks the language manager on each call, so a change of
// language takes effect at once. The language set last stays in force for later tests in the same
// process.
TEST(TournamentNumbers, SeparatorComesFromTheTextSet) {
    auto& languages = app::LanguageManager::getInstance();
    languages.init("ru");
    EXPECT_EQ(Tournament::convertIntToString(1500), "1,5K");
    languages.init("en");
    EXPECT_EQ(Tournament::convertIntToString(1500), "1.5K");
}

// Each time is lowered by the step and stopped at 0 on its own. With 5 to the start, 100 to the
// finish and a step of 10 the result is 0 and 90; the 5 left over from the start is not taken from
// the finish. A start that is already negative is raised to 0.
TEST(Tournament, CountdownsStopAtZero) {
    struct Case {
        int32_t start, finish, step, startAfter, finishAfter;
    } cases[] = {{1, 0, 1, 0, 0}, {5, 100, 1, 4, 99}, {5, 100, 10, 0, 90}, {-3, 2, 1, 0, 1}};
    for (const auto& c : cases) {
        Tournament t("1", "t", c.start, c.finish, 60, 0, 0, {6}, std::nullopt);
        t.refreshTime(c.step);
        EXPECT_EQ(t.getTimeToStart(), c.startAfter);
        EXPECT_EQ(t.getTimeToFinish(), c.finishAfter);
    }
}

// Places count from 0. A place beyond the prize list gives an empty text, as does a tournament
// without prizes, so the caller can ask for a fixed number of places.
TEST(Tournament, PrizesByPlace) {
    app::LanguageManager::getInstance().init("en");
    const Tournament withPrizes("1", "t", 0, 10, 60, 1500, 2500000, {6}, std::vector<int32_t>{750000, 1200, 300});
    EXPECT_EQ(withPrizes.getPrize(0), "750K");
    EXPECT_EQ(withPrizes.getPrize(1), "1.2K");
    EXPECT_EQ(withPrizes.getPrize(2), "300");
    EXPECT_EQ(withPrizes.getPrize(3), "");
    EXPECT_EQ(withPrizes.getTotalCoins(), "2.5M");
    EXPECT_EQ(withPrizes.getUsersCount(), "1.5K");
    const Tournament none("2", "t", 0, 10, 60, 0, 0, {6}, std::nullopt);
    for (uint32_t place : {0u, 1u, 5u}) EXPECT_EQ(none.getPrize(place), "");
    // A tournament with no slots is not valid, since there would be nothing to play it on.
    EXPECT_FALSE(Tournament("3", "t", 0, 0, 0, 0, 0, {}, std::nullopt).isValid());
}

TEST(FlashTournaments, InitReplyKeepsTournamentsWithSlots) {
    app::LanguageManager::getInstance().init("en");
    const FlashTournaments flash(loadReply("init_reply.json").get("tournament_flash"));
    const auto& list = flash.getTournaments();
    ASSERT_EQ(list.size(), 2u);  // the one with an empty slot list and the null entry are skipped

    const Tournament& morning = *list[0];
    EXPECT_EQ(morning.getId(), "501");
    EXPECT_EQ(morning.getName(), "Morning cup");
    EXPECT_EQ(morning.getTimeToStart(), 0);
    EXPECT_EQ(morning.getTimeToFinish(), 3600);
    EXPECT_EQ(morning.getDuration(), 3600);
    EXPECT_EQ(morning.getSlots(), (std::vector<int32_t>{14, 1}));
    EXPECT_EQ(morning.getTotalCoins(), "1.5M");
    EXPECT_EQ(morning.getUsersCount(), "128");
    EXPECT_EQ(morning.getPrize(1), "450K");

    const Tournament& evening = *list[1];
    EXPECT_EQ(evening.getId(), "502");  // a numeric id is taken as its text
    EXPECT_EQ(evening.getSlots(), (std::vector<int32_t>{6, 8}));
    // Absent prizes stay an empty optional, which is different from a list with no entries.
    EXPECT_FALSE(evening.getCoinsWin());
    EXPECT_EQ(evening.getPrize(0), "");

    // Only the finish entry with params counts; the flag is clear because "windows" is a list.
    ASSERT_EQ(flash.getFinishWindows().size(), 1u);
    // A finish window keeps rank and coins as unsigned numbers and its slots as the raw list value
    // from the reply.
    const auto& finish = flash.getFinishWindows()[0];
    EXPECT_EQ(finish.getRank(), 2u);
    EXPECT_EQ(finish.getCoins(), 450000u);
    ASSERT_TRUE(finish.getSlots().isList());
    EXPECT_EQ(finish.getSlots().size(), 2u);
    EXPECT_FALSE(flash.getIsAlreadyViewFinishWindow());

    ASSERT_TRUE(flash.getNotificationText());
    EXPECT_EQ(*flash.getNotificationText(), "The tournament on %name has started!");
    EXPECT_FALSE(flash.isNeedRefreshData());
}

// A refresh matches records by id. A known id is updated inside its existing object, a new id gets
// a new object, and an id no longer named leaves the list. The order follows the new reply, so
// "502" moves from second to first without being replaced.
TEST(FlashTournaments, RefreshKeepsKnownTournamentsInPlace) {
    FlashTournaments flash(loadReply("init_reply.json").get("tournament_flash"));
    const std::shared_ptr<Tournament> heldByATile = flash.getTournaments()[1];
    ASSERT_EQ(heldByATile->getId(), "502");

    flash.refreshData(loadReply("refresh_reply.json").get("tournament_flash"));
    const auto& list = flash.getTournaments();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], heldByATile);  // same object, now first
    EXPECT_EQ(heldByATile->getName(), "Evening race");
    EXPECT_EQ(heldByATile->getSlots(), (std::vector<int32_t>{6, 8}));
    EXPECT_EQ(heldByATile->getTimeToStart(), 0);
    EXPECT_EQ(heldByATile->getTimeToFinish(), 5400);
    EXPECT_EQ(heldByATile->getUserCount(), 1200);
    EXPECT_EQ(heldByATile->getCoins(), 2600000);
    ASSERT_TRUE(heldByATile->getCoinsWin());
    // The prizes were absent after the first reply and are filled in by the refresh, on the object
    // that the tile already holds.
    EXPECT_EQ(*heldByATile->getCoinsWin(), (std::vector<int32_t>{1300000, 800000}));
    EXPECT_EQ(list[1]->getId(), "504");  // "501" is no longer named and is gone

    // Without a "windows" list nothing is left to show; an empty reminder list gives no text.
    EXPECT_TRUE(flash.getFinishWindows().empty());
    EXPECT_TRUE(flash.getIsAlreadyViewFinishWindow());
    EXPECT_FALSE(flash.getNotificationText());
    EXPECT_TRUE(flash.isNeedRefreshData());  // "504" is at 0 and 0
}

// An existing object can be taken over once per refresh, by the first entry with its id. If both
// entries shared it, the second would overwrite its 20 with 30 and the next tick would count it
// down twice, to 28.
TEST(FlashTournaments, RepeatedIdGetsAnObjectOfItsOwn) {
    FlashTournaments flash(json(R"({"data": [{"id": "7", "time_left": 10, "slots": [6]}]})"));
    const auto first = flash.getTournaments()[0];
    flash.refreshData(json(R"({"data": [{"id": "7", "time_left": 20, "slots": [6]},
                                         {"id": "7", "time_left": 30, "slots": [6]}]})"));
    const auto& list = flash.getTournaments();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], first);
    EXPECT_NE(list[1], first);
    flash.refreshTime();
    EXPECT_EQ(list[0]->getTimeToFinish(), 19);
    EXPECT_EQ(list[1]->getTimeToFinish(), 29);
}

// A refresh is due as soon as one tournament stands at 0 for both start and finish. The first
// record goes from 1 and 2 to 0 and 1, which is not yet due, and then to 0 and 0, although the
// second still has 8 left.
TEST(FlashTournaments, TickAndRefreshDue) {
    FlashTournaments flash(json(R"({"data": [{"id": "1", "time_start": 1, "time_left": 2, "slots": [6]},
                                              {"id": "2", "time_start": 0, "time_left": 10, "slots": [8]}]})"));
    EXPECT_FALSE(flash.isNeedRefreshData());
    flash.refreshTime();
    EXPECT_FALSE(flash.isNeedRefreshData());
    flash.refreshTime();
    EXPECT_TRUE(flash.isNeedRefreshData());
    EXPECT_EQ(flash.getTournaments()[1]->getTimeToFinish(), 8);
}

// A null reply removes the tournaments and the reminder text but touches neither the finish
// windows nor the flag. The flag is set by hand first, because the initial reply leaves it clear
// and a kept value could not be told from a reset one.
TEST(FlashTournaments, AbsentDataEmptiesTheListButKeepsFinishWindows) {
    FlashTournaments flash(loadReply("init_reply.json").get("tournament_flash"));
    flash.setIsAlreadyViewFinishWindow(true);
    flash.refreshData(rt::Value());
    EXPECT_TRUE(flash.getTournaments().empty());
    EXPECT_EQ(flash.getFinishWindows().size(), 1u);
    EXPECT_TRUE(flash.getIsAlreadyViewFinishWindow());
    EXPECT_FALSE(flash.getNotificationText());
}

// The reminder is read only when "data" is present; an empty list is enough. Without "data" the
// flag also keeps its starting value of true.
TEST(FlashTournaments, ReminderTextNeedsData) {
    const FlashTournaments noData(json(R"({"notify": {"tournament_next": ["On %name"]}})"));
    EXPECT_FALSE(noData.getNotificationText());
    EXPECT_TRUE(noData.getIsAlreadyViewFinishWindow());
    const FlashTournaments emptyData(
        json(R"({"data": [], "windows": [], "notify": {"tournament_next": ["On %name"]}})"));
    ASSERT_TRUE(emptyData.getNotificationText());
    EXPECT_EQ(*emptyData.getNotificationText(), "On %name");
    EXPECT_FALSE(emptyData.getIsAlreadyViewFinishWindow());  // an empty "windows" list clears the flag
    EXPECT_TRUE(emptyData.getFinishWindows().empty());
}

// Wrong types are converted, not refused. A tournament whose slot list is usable stays in the list
// even if its id and name are empty.
TEST(FlashTournaments, MalformedMembersAreSkipped) {
    const FlashTournaments flash(loadReply("malformed_reply.json").get("tournament_flash"));
    ASSERT_EQ(flash.getTournaments().size(), 1u);
    const Tournament& t = *flash.getTournaments()[0];
    EXPECT_EQ(t.getId(), "");
    EXPECT_EQ(t.getName(), "");
    EXPECT_EQ(t.getTimeToFinish(), 0);
    EXPECT_FALSE(flash.getNotificationText());
    EXPECT_FALSE(flash.getIsAlreadyViewFinishWindow());

    // The text "12.9" becomes 12, 5e12 stops at the 32-bit limit, the slot "x" becomes 0 and 8.7
    // becomes 8. In the finish window a rank of -3 becomes 0, the text "12" becomes 12 coins, and
    // slots given as a text are replaced by null because they are no list.
    const FlashTournaments odd(json(R"({"data": [{"id": "1", "slots": [6], "time_left": "12.9", "users_total": 5e12},
                                                 {"id": "2", "slots": ["x", 8.7]}],
                                        "windows": [{"id": "tournament_flash_finish",
                                                     "params": {"rank": -3, "coins": "12", "slots": "6"}}]})"));
    ASSERT_EQ(odd.getTournaments().size(), 2u);
    EXPECT_EQ(odd.getTournaments()[0]->getTimeToFinish(), 12);
    EXPECT_EQ(odd.getTournaments()[0]->getUserCount(), 2147483647);
    EXPECT_EQ(odd.getTournaments()[1]->getSlots(), (std::vector<int32_t>{0, 8}));
    ASSERT_EQ(odd.getFinishWindows().size(), 1u);
    EXPECT_EQ(odd.getFinishWindows()[0].getRank(), 0u);
    EXPECT_EQ(odd.getFinishWindows()[0].getCoins(), 12u);
    EXPECT_TRUE(odd.getFinishWindows()[0].getSlots().isNull());
}

}  // namespace
