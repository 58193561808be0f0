/*
 * Pins down the constant kinds that choose what a window shows: their ids, names, texts, pictures
 * and backgrounds. Kinds are compared by address, and values() lists pointers to them, in id order
 * where they have ids, so a position in a test's table doubles as an id. Titles and texts are not
 * in the kind itself but come from the language manager's current set, so init has to run before
 * getTexts. The last lines check some ids while compiling, without running a test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/localisation/LanguageManager.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"

namespace {

using app::GameCoinsInfoWindowType;
using app::InfoWindowType;
using app::SocialChoiceWindowType;
using app::SynchronizationWindowType;

TEST(InfoWindowType, ThirteenKindsWithDenseIdsAndTheirNames) {
    // The order is part of the check: position, id and name must agree, so MAIL_FAIL at position 5
    // has id 5. A kind inserted in the middle would shift the ids after it.
    const char* names[] = {"SOCIAL_EXIT_TYPE",
                           "SOCIAL_WELCOME_TYPE",
                           "SOCIAL_LOGIN_ERROR_TYPE",
                           "GUEST_LOGIN_ERROR_TYPE",
                           "GAME_RECONNECT_ERROR_TYPE",
                           "MAIL_FAIL",
                           "PURCHASE_ERROR_TYPE",
                           "PURCHASE_SUCCESS_TYPE",
                           "GAME_CENTER_FAIL_LOGIN",
                           "OFFER_FAIL",
                           "OFFER_SUCCESS",
                           "FACEBOOK_WARNING",
                           "WHEEL_ERROR"};
    const auto& all = InfoWindowType::values();
    ASSERT_EQ(all.size(), 13u);
    // A set of addresses drops repeats, so a size of 13 proves that no kind is listed twice.
    std::set<const InfoWindowType*> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 13u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->getId(), static_cast<int32_t>(i));
        // getName gives a C string, so the characters have to be compared; plain equality would
        // compare addresses.
        EXPECT_STREQ(all[i]->getName(), names[i]);
        EXPECT_EQ(all[i]->toString(), names[i]);
    }
    EXPECT_EQ(&InfoWindowType::MAIL_FAIL, all[5]);
    EXPECT_EQ(InfoWindowType::WHEEL_ERROR.getId(), 12);
}

TEST(InfoWindowType, TitleAndTextComeFromTheCurrentSetByTheKind) {
    auto& language = app::LanguageManager::getInstance();
    // The language manager is a singleton whose language carries over from test to test, so each
    // half of this test sets its own.
    language.init("en-GB");
    auto texts = language.getTexts();
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->getAuthTitle(&InfoWindowType::SOCIAL_EXIT_TYPE), "Log out");
    EXPECT_EQ(texts->getAuthText(&InfoWindowType::SOCIAL_EXIT_TYPE),
              "Your progress will be synched \nif you connect again.");
    EXPECT_EQ(texts->getAuthTitle(&InfoWindowType::WHEEL_ERROR), "Oops, something went wrong.");
    // Placeholders stay for the window to fill.
    EXPECT_EQ(texts->getAuthText(&InfoWindowType::SOCIAL_WELCOME_TYPE).rfind("%name,", 0), 0u);
    language.init("ru");
    // The set is fetched again after the change of language, because the earlier pointer was taken
    // for English.
    texts = language.getTexts();
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->getAuthTitle(&InfoWindowType::GAME_RECONNECT_ERROR_TYPE), "Внимание!");
    // rfind with position 0 can match only at the very start, so it yields 0 when the text begins
    // with the placeholder and npos otherwise. The translation must therefore keep the placeholder
    // first as well.
    EXPECT_EQ(texts->getAuthText(&InfoWindowType::SOCIAL_WELCOME_TYPE).rfind("%name,", 0), 0u);
}

TEST(InfoWindowType, PicturesSizesAndBackgrounds) {
    // One row for each of the eleven kinds with a fixed picture. The two kinds whose picture
    // depends on the social network are checked separately below.
    struct Case {
        const InfoWindowType* kind;
        const char* image;
        int32_t size;
        int32_t height;
    };
    const Case cases[] = {
        {&InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE, "windows/error/error@2x", 33, 135},
        {&InfoWindowType::GUEST_LOGIN_ERROR_TYPE, "windows/error/error@2x", 33, 135},
        {&InfoWindowType::GAME_RECONNECT_ERROR_TYPE, "windows/error/attention@2x", 32, 250},
        {&InfoWindowType::MAIL_FAIL, "windows/error/attention@2x", 30, 250},
        {&InfoWindowType::PURCHASE_ERROR_TYPE, "windows/error/error@2x", 35, 135},
        {&InfoWindowType::PURCHASE_SUCCESS_TYPE, "windows/info/Ribbon@2x", 33, 135},
        {&InfoWindowType::GAME_CENTER_FAIL_LOGIN, "windows/error/attention@2x", 33, 135},
        {&InfoWindowType::OFFER_FAIL, "windows/shop/coins", 33, 135},
        {&InfoWindowType::OFFER_SUCCESS, "windows/info/Ribbon@2x", 33, 135},
        {&InfoWindowType::FACEBOOK_WARNING, "windows/error/attention@2x", 33, 135},
        {&InfoWindowType::WHEEL_ERROR, "windows/error/error@2x", 33, 135},
    };
    for (const auto& c : cases) {
        // A network id is passed on purpose: these kinds must ignore it and return their own
        // picture, not "socials/fb_big". The name printed after a failure tells which row broke.
        EXPECT_EQ(c.kind->getImage("fb"), c.image) << c.kind->getName();
        EXPECT_EQ(c.kind->getTextSize(), c.size) << c.kind->getName();
        EXPECT_EQ(c.kind->getTextHeight(), c.height) << c.kind->getName();
    }
    for (const auto* kind : {&InfoWindowType::SOCIAL_EXIT_TYPE, &InfoWindowType::SOCIAL_WELCOME_TYPE}) {
        // The picture is looked up, not composed from the id: "cm" gives "ok_big", not "cm_big".
        // An id outside the known ones, such as "tw", gives an empty path, the same as a guest.
        EXPECT_EQ(kind->getImage("cm"), "socials/ok_big");
        EXPECT_EQ(kind->getImage("fb"), "socials/fb_big");
        EXPECT_EQ(kind->getImage("vk"), "socials/vk_big");
        EXPECT_EQ(kind->getImage(""), "");  // a guest: the empty picture
        EXPECT_EQ(kind->getImage("tw"), "");
    }
    for (const auto* kind : InfoWindowType::values()) {
        // Only the reconnect kind uses the large background, and that one is also moved down by
        // 10. Both values hang on the same condition, so they should change together.
        const bool big = kind == &InfoWindowType::GAME_RECONNECT_ERROR_TYPE;
        EXPECT_STREQ(kind->getBackgroundTexture(), big ? "windows/window_background@2x" : "windows/medium_window@2x");
        EXPECT_EQ(kind->getBackgroundY(), big ? 10 : 0);
    }
}

TEST(SynchronizationWindowType, FiveKindsWithTheirIds) {
    const auto& all = SynchronizationWindowType::values();
    const char* names[] = {"AUTHORIZATION", "SOCIAL_EXIT", "SERVER_INIT", "START_GAME", "PURCHASE"};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->getId(), static_cast<int32_t>(i));
        EXPECT_STREQ(all[i]->getName(), names[i]);
    }
    // Ties the last position to the constant itself, by address and not just by an equal id.
    EXPECT_EQ(all[4], &SynchronizationWindowType::PURCHASE);
}

// The ids follow the order of the list, not the amounts: 1000 comes last with id 2. The u suffix
// keeps the comparison between unsigned values.
TEST(GameCoinsInfoWindowType, ThreeKindsWithUnsignedIds) {
    EXPECT_EQ(GameCoinsInfoWindowType::DIVIDE_500000.getTypeId(), 0u);
    EXPECT_EQ(GameCoinsInfoWindowType::DIVIDE_800000.getTypeId(), 1u);
    EXPECT_EQ(GameCoinsInfoWindowType::DIVIDE_1000.getTypeId(), 2u);
    EXPECT_EQ(GameCoinsInfoWindowType::values()[2], &GameCoinsInfoWindowType::DIVIDE_1000);
}

TEST(SocialChoiceWindowType, TwoKindsToldApartByIdentity) {
    // These kinds are told apart by address, so code that takes one must pass it by reference or
    // pointer; a copy would equal neither.
    EXPECT_NE(&SocialChoiceWindowType::DEFAULT, &SocialChoiceWindowType::BONUS_AUTHORIZATION);
    EXPECT_EQ(SocialChoiceWindowType::DEFAULT.toString(), "DEFAULT");
    EXPECT_EQ(SocialChoiceWindowType::BONUS_AUTHORIZATION.toString(), "BONUS_AUTHORIZATION");
}

// The kinds are constants from the start of the program: usable in constant expressions.
static_assert(InfoWindowType::OFFER_FAIL.getId() == 9);
// A wrong id here stops the build. It also requires getId to stay usable in constant expressions.
static_assert(SynchronizationWindowType::START_GAME.getId() == 3);
static_assert(GameCoinsInfoWindowType::DIVIDE_800000.getTypeId() == 1);

}  // namespace
