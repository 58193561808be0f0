/*
 * Checks how a running counter picks a help tip from two lists, and what the picked tip carries.
 * Multiples of five take a row of the important list, the other counters walk through the general
 * list, and each list wraps at its own length. The first tests pin ids for chosen counters; later
 * ones use probe classes, which expose the lists, to compare a whole cycle and to put in broken
 * rows. The last test checks HelpText and LinkAction alone, without lists. No state is shared, as
 * tests that need text sets build their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TextsProbe.h"

namespace {

using namespace localisation_test;

// Both ends are included, so 0 to 10 gives eleven ids.
std::vector<std::string> idsFor(const app::ILanguageTexts& texts, int from, int to) {
    std::vector<std::string> ids;
    for (int n = from; n <= to; ++n) ids.push_back(texts.getHelpText(n).getId());
    return ids;
}

// For counter n the important row is n / 5, wrapped at 7, and the general row is n - n / 5 - 1.
// Counter 6 gives 6 - 1 - 1 = 4, the fifth general row, with id "11". Counter 30 gives the seventh
// important row, "52", and 35 begins again at "1".
TEST(HelpTips, EveryFifthCounterTakesTheNextImportantTip) {
    const app::EnTexts en(storeEnvironment());
    EXPECT_EQ(idsFor(en, 0, 10),
              (std::vector<std::string>{"1", "7", "8", "9", "10", "2", "11", "12", "13", "14", "3"}));
    EXPECT_EQ(en.getHelpText(30).getId(), "52");
    EXPECT_EQ(en.getHelpText(35).getId(), "1");
    EXPECT_EQ(en.getHelpText(70).getId(), "1");
}

// Counter 51 leads to general row 51 - 10 - 1 = 40, the last English one, so that list has 41
// rows. The Russian list ends two counters later, at row 42, and has 43.
TEST(HelpTips, GeneralListsStartOverAfterTheirLastRow) {
    const app::EnTexts en(storeEnvironment());
    const app::RuTexts ru(storeEnvironment());
    EXPECT_EQ(en.getHelpText(51).getId(), "51");
    EXPECT_EQ(en.getHelpText(52).getId(), "7");
    EXPECT_EQ(ru.getHelpText(53).getId(), "51");
    EXPECT_EQ(ru.getHelpText(54).getId(), "7");
}

// The same counter can give different ids in the two languages. Tip "46" is English row 44 - 8 - 1
// = 35 and Russian row 47 - 9 - 1 = 37, two rows further on, yet both must lead to the same slot.
TEST(HelpTips, RussianRowsShiftTheGeneralList) {
    const app::EnTexts en(storeEnvironment());
    const app::RuTexts ru(storeEnvironment());
    EXPECT_EQ(en.getHelpText(36).getId(), "38");
    EXPECT_EQ(ru.getHelpText(36).getId(), "37");
    const auto enTip = en.getHelpText(44);
    const auto ruTip = ru.getHelpText(47);
    for (const auto* tip : {&enTip, &ruTip}) {
        EXPECT_EQ(tip->getId(), "46");
        ASSERT_TRUE(tip->getAction());
        EXPECT_EQ(tip->getAction()->getId(), "slot");
        EXPECT_EQ(tip->getSlotId(), 16);
        EXPECT_EQ(tip->getValue(), "16");
    }
    EXPECT_EQ(enTip.getButtonText(), "Run");
    EXPECT_EQ(ruTip.getButtonText(), "Запустить");
}

// Counter 20 picks important row 20 / 5 = 4, whose id is "5". In the Russian text the store name
// must be present and the placeholder gone, since either check alone could pass with the other
// half wrong.
TEST(HelpTips, StoreNameFillsTheRatingTip) {
    const app::EnTexts en(storeEnvironment());
    const app::RuTexts ru(storeEnvironment());
    const auto tip = en.getHelpText(20);
    EXPECT_EQ(tip.getId(), "5");
    EXPECT_EQ(tip.getText(), "Enjoy Tolvane Slots?! Then, rate us in Google Play!");
    EXPECT_EQ(tip.getButtonText(), "Rate");
    EXPECT_EQ(tip.getAction()->getId(), "app_store");
    EXPECT_EQ(tip.getUrl(), "");
    EXPECT_TRUE(tip.getSocialIds().isNull());
    const auto ruTip = ru.getHelpText(20);
    EXPECT_NE(ruTip.getText().find("Google Play"), std::string::npos);
    EXPECT_EQ(ruTip.getText().find("%market"), std::string::npos);
}

TEST(HelpTips, NegativeCountersShowTheFirstTip) {
    const app::EnTexts en(storeEnvironment());
    // The values include multiples of 5 and of the full 35 as well as others, because a remainder
    // of a negative number can be zero or negative. INT_MIN has no positive counterpart in an int,
    // so flipping the sign would overflow.
    for (int n : {-1, -4, -5, -6, -35, INT_MIN}) EXPECT_EQ(en.getHelpText(n).getId(), "1") << n;
    // The largest counter still lands on a row.
    EXPECT_FALSE(en.getHelpText(INT_MAX).getId().empty());
}

// Over a full cycle every row of both lists shows, in list order, and a slot tip carries the
// server id of the machine that its text names.
TEST(HelpTips, AFullCycleShowsEveryRowWithItsSlot) {
    // The keys are server ids. The numbering has gaps, for instance at 5, and a slot tip pointing
    // at an id that is absent here fails the test.
    const std::map<int, std::string> machines = {
        {1, "Bramblo"},   {2, "Quasmo"},    {3, "Skarnel"},     {4, "Cindravo"},  {6, "Tazzeli"},
        {7, "Tazzeli 2"}, {8, "Vorrick"},   {9, "Pellidor"},    {12, "Mirrowin"}, {13, "Skarnel 2"},
        {14, "Ostravin"}, {15, "Zelpaton"}, {16, "Cindravo 2"},
    };
    const EnProbe en(storeEnvironment());
    const RuProbe ru(storeEnvironment());
    // A fatal assertion leaves just this lambda, so a failure in the English lists does not keep
    // the Russian ones from being checked.
    auto check = [&](const auto& set, const char* language) {
        const int general = static_cast<int>(set.helpTexts.size());
        // With 41 general rows this is 7175 counters: 1435 of them go through the 7 important rows
        // 205 times, and the other 5740 go through the general rows 140 times.
        const int cycle = 5 * 7 * general;  // both lists start over together
        std::set<std::string> seen;
        size_t nextGeneral = 0;
        size_t nextImportant = 0;
        for (int n = 0; n < cycle; ++n) {
            const auto tip = set.getHelpText(n);
            ASSERT_FALSE(tip.getId().empty()) << language << " " << n;
            seen.insert(tip.getId());
            if (n % 5 == 0) {
                EXPECT_EQ(tip.getId(), set.importantHelpTexts[nextImportant][0]) << language << " " << n;
                nextImportant = (nextImportant + 1) % set.importantHelpTexts.size();
            } else {
                EXPECT_EQ(tip.getId(), set.helpTexts[nextGeneral][0]) << language << " " << n;
                nextGeneral = (nextGeneral + 1) % set.helpTexts.size();
            }
            const bool slot = tip.getAction() && tip.getAction()->getId() == "slot";
            if (slot) {
                ASSERT_GT(tip.getSlotId(), 0) << language << " " << tip.getId();
                ASSERT_TRUE(machines.count(tip.getSlotId())) << tip.getSlotId();
                EXPECT_NE(tip.getText().find(machines.at(tip.getSlotId())), std::string::npos)
                    << language << " " << tip.getId() << " does not name its machine";
                EXPECT_FALSE(tip.getButtonText().empty());
            } else {
                EXPECT_EQ(tip.getSlotId(), 0) << language << " " << tip.getId();
            }
        }
        // The set holds distinct ids, so the sum can be reached only if no id occurs twice, within
        // a list or across the two.
        EXPECT_EQ(seen.size(), set.importantHelpTexts.size() + set.helpTexts.size()) << language;
    };
    check(en, "en");
    check(ru, "ru");
}

// A row holds id, text, button text, action and, for a slot tip, the slot id. Counter 1 meets a
// slot row with no fifth entry, counter 2 a row of three entries, and counter 3 the first good
// one. Once that row has six entries it is refused too, and the search from 1 ends at counter 4
// with "10".
TEST(HelpTips, AnUnusableRowPassesToTheNextCounter) {
    EnProbe en(storeEnvironment());
    en.helpTexts[0] = {"7", "a slot tip without its slot", "Run", "slot"};
    en.helpTexts[1] = {"8", "too short", ""};
    // Counter 1 and 2 reach the broken rows and show counter 3's tip.
    EXPECT_EQ(en.getHelpText(1).getId(), "9");
    EXPECT_EQ(en.getHelpText(2).getId(), "9");
    en.helpTexts[2] = {"9", "slot tip with an extra entry", "Run", "slot", "4", "extra"};
    EXPECT_EQ(en.getHelpText(1).getId(), "10");
    // A row that is not a slot tip may carry a fifth entry; its slot id is read as given.
    en.helpTexts[3] = {"10", "text", "", "", "3"};
    EXPECT_EQ(en.getHelpText(4).getSlotId(), 3);
    // A set without any usable row gives the empty tip instead of looping.
    EnProbe empty(storeEnvironment());
    empty.importantHelpTexts.clear();
    empty.helpTexts.clear();
    EXPECT_EQ(empty.getHelpText(3).getId(), "");
}

TEST(HelpText, ValueAndValidity) {
    using app::HelpText;
    using app::LinkAction;
    // The action decides which field is the value: a slot tip gives its slot id as text and a
    // followed link its address. A shop tip gives nothing, even with both fields filled.
    EXPECT_EQ(HelpText("1", "t", "Run", LinkAction("slot"), "", 7).getValue(), "7");
    EXPECT_EQ(HelpText("1", "t", "Shop", LinkAction("shop"), "http://x", 7).getValue(), "");
    EXPECT_EQ(HelpText("1", "t", "Go", LinkAction("follow_link"), "https://example.org").getValue(),
              "https://example.org");
    EXPECT_EQ(HelpText().getValue(), "");

    const rt::Value unknown = rt::Value::makeList({"tw", "gp"});
    const rt::Value mixed = rt::Value::makeList({"tw", "vk"});
    // The list of networks counts just for social_connect. There it needs at least one known
    // entry, so "vk" saves the mixed list; an empty or absent list sets no limit.
    EXPECT_FALSE(HelpText("1", "t", "b", LinkAction("social_connect"), "", 0, unknown).isValidate());
    EXPECT_TRUE(HelpText("1", "t", "b", LinkAction("social_connect"), "", 0, mixed).isValidate());
    EXPECT_TRUE(HelpText("1", "t", "b", LinkAction("social_connect"), "", 0, rt::Value::makeList()).isValidate());
    EXPECT_TRUE(HelpText("1", "t", "b", LinkAction("social_connect")).isValidate());
    EXPECT_TRUE(HelpText("1", "t", "b", LinkAction("shop"), "", 0, unknown).isValidate());

    for (const char* id : {"follow_link", "shop", "slot", "game_center", "app_store", "social_connect"})
        EXPECT_TRUE(LinkAction(id).isValid()) << id;
    // Ids are compared exactly, including case, so "SHOP" is refused although "shop" is valid.
    for (const char* id : {"view_only_wheel", "", "SHOP", "other"}) EXPECT_FALSE(LinkAction(id).isValid()) << id;
}

}  // namespace
