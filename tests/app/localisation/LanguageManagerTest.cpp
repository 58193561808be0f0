/*
 * Checks that a language code leads to the right text set. The code goes through init, which picks
 * a set by the part before the first dash, and getTexts then hands that set out. The manager is
 * one shared instance that keeps its last choice between tests, so each test that reads texts
 * calls init first.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include <optional>
#include <stdexcept>
#include <string>

#include "app/localisation/EnTexts.h"
#include "app/localisation/LanguageManager.h"
#include "app/localisation/RuTexts.h"

namespace {

using app::LanguageManager;

// An absent code is std::nullopt, which is a separate case from an empty string; both must end at
// English.
struct CodeCase {
    std::optional<std::string> code;
    const char* expectedId;
};

class LanguageChoice : public ::testing::TestWithParam<CodeCase> {};

TEST_P(LanguageChoice, PicksTheSetFromTheFirstPreferredLanguage) {
    const auto& c = GetParam();
    LanguageManager::getInstance().init(c.code);
    const auto texts = LanguageManager::getInstance().getTexts();
    // Stops here if no set came back, since the next line dereferences it.
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->getId(), c.expectedId) << (c.code ? *c.code : "<absent>");
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageChoice,
                         ::testing::Values(
                             // Every code of the Russian list, bare and with a region.
                             CodeCase{"he", "ru"}, CodeCase{"uk", "ru"}, CodeCase{"ru", "ru"}, CodeCase{"uz", "ru"},
                             CodeCase{"tg", "ru"}, CodeCase{"ab", "ru"}, CodeCase{"kk", "ru"}, CodeCase{"mo", "ru"},
                             CodeCase{"be", "ru"}, CodeCase{"os", "ru"}, CodeCase{"ru-RU", "ru"},
                             CodeCase{"RU-ru", "ru"}, CodeCase{"uk-UA", "ru"}, CodeCase{"kk-KZ", "ru"},
                             CodeCase{"he-IL", "ru"}, CodeCase{"BE", "ru"}, CodeCase{"ru-RU-x-extra", "ru"},
                             // Only "-" separates; everything else is English.
                             CodeCase{"ru_RU", "en"}, CodeCase{"en-US", "en"}, CodeCase{"de", "en"},
                             CodeCase{"pl", "en"}, CodeCase{"", "en"}, CodeCase{std::nullopt, "en"},
                             CodeCase{"-ru", "en"}, CodeCase{"rus", "en"}, CodeCase{" ru", "en"}));

// An underscore is not a separator, so "ru_RU" becomes "ru_ru", which matches no listed code and
// ends at English. "-ru" is cut to an empty string and ends there too.
TEST(LanguageManager, NormalisesByCuttingAtTheFirstDashThenLowering) {
    EXPECT_EQ(LanguageManager::normaliseCode("RU-ru"), "ru");
    EXPECT_EQ(LanguageManager::normaliseCode("uk"), "uk");
    EXPECT_EQ(LanguageManager::normaliseCode("ru_RU"), "ru_ru");
    EXPECT_EQ(LanguageManager::normaliseCode("a-b-c"), "a");
    EXPECT_EQ(LanguageManager::normaliseCode(""), "");
}

TEST(LanguageManager, RefusesConstructionOutsideGetInstance) {
    LanguageManager& one = LanguageManager::getInstance();
    EXPECT_EQ(&one, &LanguageManager::getInstance());
    // Only getInstance makes one: the compiler refuses any other construction.
    static_assert(!std::is_default_constructible_v<LanguageManager> && !std::is_copy_constructible_v<LanguageManager>);
}

TEST(LanguageManager, HandsTheEnvironmentToTheChosenSet) {
    app::TextsEnvironment env;
    env.appMarketName = [] { return std::string("Google Play"); };
    env.supportMail = "help@example.org";
    // The environment goes in with the choice, so the store name and mail must be filled in before
    // this call.
    LanguageManager::getInstance().init("ru", env);
    const auto ru = LanguageManager::getInstance().getTexts();
    EXPECT_EQ(ru->getSettingListTexts(2), "Оценить в Google Play");
    EXPECT_NE(ru->getPurchaseErrorServerText().find("help@example.org"), std::string::npos);

    // A new choice gives a new set; a set already handed out stays whole.
    LanguageManager::getInstance().init("en");
    // ru was fetched before the switch and still answers as Russian, so callers must call getTexts
    // again to see a new language.
    EXPECT_EQ(ru->getId(), "ru");
    EXPECT_EQ(LanguageManager::getInstance().getTexts()->getSettingListTexts(2), "Rate us");
}

}  // namespace
