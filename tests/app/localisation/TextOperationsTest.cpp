/*
 * Checks the accessors that compute their answer instead of just returning a table entry:
 * placeholder filling, index limits, the rating variant chosen by version, words that agree with a
 * count, and button labels found by keyword. The sets are built directly, without the language
 * manager, so each test has its own and no state carries over. Where the shipped texts cannot tell
 * two behaviours apart, a Probe or a small derived set overwrites the table entry first and then
 * calls the ordinary accessor.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TextsProbe.h"
#include "app/localisation/Placeholders.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"

namespace {

using namespace localisation_test;
using app::SynchronizationWindowType;

// An empty search string leaves the text alone. A plain std::string::find would match it at
// position 0 and give "xabc", so replaceFirst has to treat it apart.
TEST(Placeholders, OnlyTheFirstOccurrenceIsReplaced) {
    EXPECT_EQ(app::replaceFirst("%n and %n", "%n", "5"), "5 and %n");
    EXPECT_EQ(app::replaceFirst("no placeholder", "%n", "5"), "no placeholder");
    EXPECT_EQ(app::replaceFirst("%market", "%market", ""), "");
    EXPECT_EQ(app::replaceFirst("abc", "", "x"), "abc");
}

// Sets whose texts hold a placeholder twice show that the set fills the first one only.
template <class Set>
struct Doubled : Probe<Set> {
    // The fields are reached through this-> because the base depends on the template parameter,
    // and the compiler does not look up bare names there. The entries are overwritten after the
    // base constructor has filled the tables.
    explicit Doubled(app::TextsEnvironment env) : Probe<Set>(std::move(env)) {
        this->settingList[0] = "%market / %market / %developer / %developer";
        this->syncTexts[4] = "%purchase_market %purchase_market";
        this->offerLabel = "%n %c %n %c";
        this->importantHelpTexts[0][1] = "%market %market";
    }
};

TEST(Placeholders, TheSetFillsItsOwnAtTheirFirstOccurrenceOnly) {
    const Doubled<app::EnTexts> en(storeEnvironment("Store", "Dev"));
    EXPECT_EQ(en.getSettingListTexts(0), "Store / %market / Dev / %developer");
    // PURCHASE reads syncTexts[4], the entry that Doubled overwrote.
    EXPECT_EQ(en.getSynchronisationText(&SynchronizationWindowType::PURCHASE), "Store %purchase_market");
    // The number and the credit word are two separate fills, each used once: "%n %c %n %c" with 3
    // becomes "3 credits %n %c".
    EXPECT_EQ(en.getOfferButtonText(3), "3 credits %n %c");
    EXPECT_EQ(en.getHelpText(0).getText(), "Store %market");
    const Doubled<app::RuTexts> ru(storeEnvironment("Store", "Dev"));
    EXPECT_EQ(ru.getOfferButtonText(2), "2 кредита %n %c");
}

// Version, user id, price and similar values are not known to the set. Their placeholders come
// back as they stand, and the caller has to fill them before showing the text.
TEST(Placeholders, CallerPlaceholdersAreLeftAlone) {
    const app::EnTexts en(storeEnvironment());
    EXPECT_EQ(en.getSettingListTexts(5), "Version: %v\nuser ID: %id");
    EXPECT_EQ(en.getWheelPriceText(), "for %p");
    EXPECT_EQ(en.getLowCreditBuyButtonText(), "Buy %c credits for %p");
    EXPECT_EQ(*en.getSuccessPaymentTexts(1), "for %n");
    EXPECT_EQ(en.getInviteLimitText(), "*Is given for no more than %n friends");
}

TEST(SynchronisationText, OnlyThePurchaseKindNamesTheStore) {
    const app::EnTexts en(storeEnvironment());
    EXPECT_EQ(en.getSynchronisationText(&SynchronizationWindowType::PURCHASE), "Connecting to Google Play...");
    EXPECT_EQ(en.getSynchronisationText(&SynchronizationWindowType::AUTHORIZATION), "Connecting...");
    EXPECT_EQ(en.getSynchronisationText(&SynchronizationWindowType::SERVER_INIT), "Connecting to server...");
    // A null kind gives an empty text instead of a failure, so callers may pass an absent kind.
    EXPECT_EQ(en.getSynchronisationText(nullptr), "");
    // A kind other than PURCHASE keeps its text as it stands, placeholder or not.
    Probe<app::EnTexts> probe(storeEnvironment());
    // START_GAME reads syncTexts[3]. Giving it the purchase placeholder shows that the fill
    // depends on the kind asked for and not on what the text holds.
    probe.syncTexts[3] = "%purchase_market";
    EXPECT_EQ(probe.getSynchronisationText(&SynchronizationWindowType::START_GAME), "%purchase_market");
}

TEST(SettingRows, StoreAndDeveloperAreReadEachTimeAndTheRowIsClamped) {
    std::string market = "Google Play";
    app::TextsEnvironment env;
    // The lambda refers to the local market string, so the assignment further down changes what
    // both sets see. The string must outlive them.
    env.appMarketName = [&market] { return market; };
    env.developerName = [] { return std::string("Kestrel Games"); };
    const app::RuTexts ru(env);
    const app::EnTexts en(env);
    EXPECT_EQ(en.getSettingListTexts(2), "Rate us");
    EXPECT_EQ(ru.getSettingListTexts(2), "Оценить в Google Play");
    market = "Other Store";
    // The same set now names the new store, so the name may not be cached when the set is built.
    EXPECT_EQ(ru.getSettingListTexts(2), "Оценить в Other Store");
    EXPECT_EQ(en.getSettingListTexts(6), "Kestrel Games");
    // The last row is 6, and any larger index falls back to it: 9 and UINT32_MAX both read row 6.
    EXPECT_EQ(en.getSettingListTexts(9), "Kestrel Games");
    EXPECT_EQ(en.getSettingListTexts(UINT32_MAX), "Kestrel Games");
    // Without a platform the names are empty, never a placeholder.
    EXPECT_EQ(app::RuTexts().getSettingListTexts(2), "Оценить в ");
}

TEST(IndexGuards, ClampsAndAbsentEntries) {
    const app::EnTexts en;
    // Load texts clamp at both ends of their three entries: 7 reads entry 2 and -3 reads entry 0.
    EXPECT_EQ(en.getLoadText(7), "Starting slot machines...");
    EXPECT_EQ(en.getLoadText(2), "Starting slot machines...");
    EXPECT_EQ(en.getLoadText(1), "Filling the machines with coins...");
    EXPECT_EQ(en.getLoadText(-3), "Creating pay table...");
    EXPECT_EQ(en.getSuccessPaymentTexts(0), std::optional<std::string>("You purchased"));
    // Payment and offer texts do not clamp. An index outside the two entries gives std::nullopt,
    // so callers must test the result before using it.
    EXPECT_EQ(en.getSuccessPaymentTexts(2), std::nullopt);
    EXPECT_EQ(en.getSuccessPaymentTexts(-1), std::nullopt);
    EXPECT_EQ(en.getSuccessOfferTexts(1), std::optional<std::string>("for video watching."));
    EXPECT_EQ(en.getSuccessOfferTexts(2), std::nullopt);
    // The pages run from 0 to 4. Past the end the title is an empty string while the lines are
    // std::nullopt, so the two accessors need different checks.
    EXPECT_EQ(en.getTournamentRulesPageTitle(5), "");
    EXPECT_EQ(en.getTournamentRulesPageTexts(5), std::nullopt);
    ASSERT_TRUE(en.getTournamentRulesPageTexts(4));
    EXPECT_EQ(*en.getTournamentRulesPageTexts(4), std::vector<std::string>{"Tournaments"});
    EXPECT_EQ(en.getTournamentRulesPageTexts(0)->size(), 3u);
    EXPECT_EQ(en.getWheelStartButtonLabel(false), "Spin!");
    EXPECT_EQ(en.getWheelStartButtonLabel(true), "Spin more!");
    EXPECT_EQ(en.getErrorMessageText(false), "No connection or a weak signal.\nPlease, try later.");
    EXPECT_EQ(en.getErrorMessageText(true), "Sorry, the service is temporary unavailable. Try again later.");
    EXPECT_EQ(en.getTournamentPanelPlaceText(true), "Place");
    EXPECT_EQ(en.getTournamentPanelPlaceText(false), "place");
}

TEST(SlotDownloadTexts, OperationsReadTheirOwnEntries) {
    // The list runs loading, error, play, repeat; the operations are declared loading, play,
    // error, repeat.
    const app::EnTexts en;
    EXPECT_EQ(en.getLoadingSlotProcessText(), "Please wait. Loading");
    EXPECT_EQ(en.getLoadingSlotPlayText(), "Play");
    EXPECT_EQ(en.getLoadingSlotErrorText(), "An error has occurred. Try again");
    EXPECT_EQ(en.getLoadingSlotRepeatText(), "Repeat");
}

// The version and button are the input; variant and expectedButton are the table positions they
// must lead to. Button 5 is expected at 2, the last of three.
struct RateCase {
    const char* version;
    unsigned button;
    size_t variant;
    unsigned expectedButton;
};

// The number before the first dot decides: 7 or more picks variant 1, anything lower picks variant
// 0. It is compared as a number, since "10" would sort before "7" as text. An empty version, "abc"
// and "7abc.1" have no clean leading number and fall to variant 0.
TEST(RatingPrompt, VersionPicksTheVariantAndTheButtonIsClamped) {
    Probe<app::EnTexts> en;
    // Make the two variants tell apart.
    en.rateButtons[0] = {"a0", "a1", "a2"};
    en.rateButtons[1] = {"b0", "b1", "b2"};
    const RateCase cases[] = {
        {"7.1", 5, 1, 2}, {"6.0", 0, 0, 0}, {"", 1, 0, 1},      {"0.0", 2, 0, 2},    {"abc", 0, 0, 0},
        {"10", 1, 1, 1},  {"7", 0, 1, 0},   {"6.9.9", 9, 0, 2}, {"7abc.1", 0, 0, 0}, {"14.2.1", 0, 1, 0},
    };
    for (const auto& c : cases) {
        // Rebuilds the marker stored above: version "7.1" with button 5 gives variant 1 and
        // position 2, so "b2".
        const std::string expected = std::string(c.variant ? "b" : "a") + std::to_string(c.expectedButton);
        EXPECT_EQ(en.getRateButtonText(c.version, c.button), expected) << c.version;
        EXPECT_EQ(en.getRateTitle(c.version), en.rateTitles[c.variant]) << c.version;
        EXPECT_EQ(en.getRateText(c.version), en.rateTexts[c.variant]) << c.version;
    }
    const app::EnTexts plain;
    EXPECT_EQ(plain.getRateButtonText("7.1", 5), "Do not rate");
    // The shipped text of variant 0 is empty, so a window for such a version must cope with having
    // only a title and buttons.
    EXPECT_EQ(plain.getRateText("6.0"), "");
}

TEST(CountWords, OfferButtons) {
    const app::EnTexts en;
    // For offers only 1 takes the singular; 0 is plural. The wheel and slot words below treat 0
    // differently, so the rules cannot be merged into one.
    EXPECT_EQ(en.getOfferButtonText(1), "Get FREE 1 credit for watching video!");
    EXPECT_EQ(en.getOfferButtonText(0), "Get FREE 0 credits for watching video!");
    EXPECT_EQ(en.getOfferButtonText(2), "Get FREE 2 credits for watching video!");
    EXPECT_EQ(en.getMainOfferButtonText(1), "Get FREE 1 credit for watching video!");

    const app::RuTexts ru;
    // The last digit of the count picks one of three forms: 1 gives the first, 2 to 4 the second,
    // and the rest, 0 included, the third. So 21 goes by its 1 and 15 by its 5. A negative count
    // goes by its digit without the sign, so -3 reads like 3.
    const std::pair<int, const char*> ruCases[] = {
        {1, "кредит"},  {2, "кредита"},  {5, "кредитов"}, {11, "кредит"},   {12, "кредита"},
        {21, "кредит"}, {0, "кредитов"}, {14, "кредита"}, {15, "кредитов"}, {-3, "кредита"},
    };
    for (const auto& [count, word] : ruCases) {
        EXPECT_EQ(ru.getOfferButtonText(count),
                  "Получите " + std::to_string(count) + " " + word + " за просмотр видео!")
            << count;
    }
}

TEST(CountWords, WheelTries) {
    const app::EnTexts en;
    EXPECT_EQ(en.getWheelRestTryCountText(1), "You can spin 1 more time");
    // Here 0 shares the singular with 1, unlike in the offer texts.
    EXPECT_EQ(en.getWheelRestTryCountText(0), "You can spin 0 more time");
    EXPECT_EQ(en.getWheelRestTryCountText(2), "You can spin 2 more times");
    const app::RuTexts ru;
    EXPECT_EQ(ru.getWheelRestTryCountText(3), "Можно крутить еще 3 раза");
    EXPECT_EQ(ru.getWheelRestTryCountText(5), "Можно крутить еще 5 раз");
    EXPECT_EQ(ru.getWheelRestTryCountText(1), "Можно крутить еще 1 раз");
    // 22 goes by its last digit and takes the same form as 3, while 1 and 5 share the other form.
    EXPECT_EQ(ru.getWheelRestTryCountText(22), "Можно крутить еще 22 раза");
    // The base set leaves the entry unfilled.
    struct Bare : app::AbstractTexts {
        // Entry 5 is the template the accessor reads. The entries before it only hold its place.
        Bare() { wheelTexts = {"", "", "", "", "", "%n %s %c"}; }
    } bare;
    EXPECT_EQ(bare.getWheelRestTryCountText(4), "%n %s %c");
}

TEST(CountWords, TournamentPoints) {
    const app::EnTexts en;
    // Points arrive as text. English uses the plural from 2 upwards, and text that is not a number
    // counts as not plural, the same as 0, 1 and a negative value.
    for (const char* points : {"0", "1", "", "abc", "-4"})
        EXPECT_EQ(en.getTournamentPanelPointsText(points), "point") << points;
    for (const char* points : {"2", "11", "150"})
        EXPECT_EQ(en.getTournamentPanelPointsText(points), "points") << points;
    const app::RuTexts ru;
    // An empty string and the shortened "1.5K" both take the form used for 100, so a value that is
    // not a plain number still gets a word.
    const std::pair<const char*, const char*> ruCases[] = {
        {"", "очков"}, {"21", "очко"}, {"3", "очка"}, {"11", "очко"}, {"100", "очков"}, {"1.5K", "очков"},
    };
    for (const auto& [points, word] : ruCases) EXPECT_EQ(ru.getTournamentPanelPointsText(points), word) << points;
    struct Bare : app::AbstractTexts {
    } bare;
    // The base set has no word rule and returns an empty word, so a language must supply its own.
    EXPECT_EQ(bare.getTournamentPanelPointsText("5"), "");
}

// English treats 0 like 1, while Russian gives 0 the same form as 25.
TEST(CountWords, SlotParadigm) {
    const app::EnTexts en;
    EXPECT_EQ(en.getSlotParadigm(0), "slot");
    EXPECT_EQ(en.getSlotParadigm(1), "slot");
    EXPECT_EQ(en.getSlotParadigm(2), "slots");
    const app::RuTexts ru;
    EXPECT_EQ(ru.getSlotParadigm(1), "слот");
    EXPECT_EQ(ru.getSlotParadigm(3), "слота");
    EXPECT_EQ(ru.getSlotParadigm(25), "слотов");
    EXPECT_EQ(ru.getSlotParadigm(0), "слотов");
}

// The name is optional because an absent name must come back absent, not as an empty label. The
// count matters for "lines" in Russian, where 3 and 9 give different forms.
struct ButtonCase {
    std::optional<std::string> name;
    unsigned count;
    std::optional<std::string> english;
    std::optional<std::string> russian;
};

// Keywords are looked for inside the name, ignoring case, so "Cancel" matches "can". Several names
// hold more than one keyword, and the order of the checks decides: "maxbet" gives the maximum bet
// and not "Bet", "helpline" gives "Help" and "bet_line" gives "Bet". A name without a keyword
// comes back unchanged. Moving a check in the chain can change these labels.
TEST(SlotButtonNames, KeywordsPickTheLabel) {
    const app::EnTexts en;
    const app::RuTexts ru;
    const ButtonCase cases[] = {
        {"maxbet", 0, "MAX bet", "MAX ставка"},
        {"autoplay", 0, "Auto play", "Авто игра"},
        {"helpline", 0, "Help", "Инфо"},
        {"lines", 3, "Lines", "Линии"},
        {"lines", 9, "Lines", "Линий"},
        {"LINE", 0, "Line", "Линия"},
        {"Cancel", 0, "Can", "Банка"},
        {"Start", 0, "START", "СТАРТ"},
        {"bet_line", 0, "Bet", "Ставка"},
        {"take_risk", 0, "Take", "Забрать"},
        {"dealer", 0, "Dealer", "Дилер"},
        {"9", 9, "9", "9"},
        {"xyz", 0, "xyz", "xyz"},
        {"", 0, "", ""},
        {std::nullopt, 0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string label = c.name.value_or("<absent>");
        EXPECT_EQ(en.replaceZantrovaButtonText(c.name, c.count), c.english) << label;
        EXPECT_EQ(ru.replaceZantrovaButtonText(c.name, c.count), c.russian) << label;
    }
    struct Bare : app::AbstractTexts {
    } bare;
    // The base set knows no keywords, so even a name both languages translate is passed through.
    EXPECT_EQ(bare.replaceZantrovaButtonText(std::string("maxbet"), 0), std::optional<std::string>("maxbet"));
}

}  // namespace
