/*
 * Checks three parts of SocialUser: shortening a display name, deciding whether a picture address
 * is worth loading, and stamping a new record with the clock's time. The first two are static
 * functions tested with tables of cases, and the last uses a manual clock so that the times are
 * exact.
 */
#include "app/domain/SocialUser.h"

#include <gtest/gtest.h>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"

namespace {

using app::SocialUser;

// A text within the limit is returned whole. A longer one keeps limit minus 3 units and gains
// three dots: 18 units with limit 17 leave 14 and the dots. With limit 2 nothing is kept, yet all
// three dots appear, so the result can exceed a very small limit.
TEST(SocialUserTest, ShortNamesKeepTheLimitInUtf16Units) {
    struct Case {
        std::string text;
        uint32_t limit;
        std::string expected;
    };
    const std::string name17 = "Abcdefgh Ijklmnop";  // 17 units
    const std::string cyrillic18 =
        "\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x96\xD0\x97\xD0\x98"
        "\xD0\x99\xD0\x9A\xD0\x9B\xD0\x9C\xD0\x9D\xD0\x9E\xD0\x9F\xD0\xA0\xD0\xA1";
    const std::vector<Case> cases = {
        {name17, 17, name17},
        {name17 + "q", 17, "Abcdefgh Ijklm..."},
        {cyrillic18, 17, cyrillic18.substr(0, 28) + "..."},  // 14 letters of two bytes each
        {cyrillic18, 18, cyrillic18},
        {"abcdef", 5, "ab..."},
        {"abcdef", 2, "..."},
        // A character outside the basic plane takes two units and is never split.
        {"ab\xF0\x9F\x98\x80xyz", 6, "ab..."},
        {"abc\xF0\x9F\x98\x80xyz", 7, "abc..."},
        {"ab\xF0\x9F\x98\x80xyzw", 7, "ab\xF0\x9F\x98\x80..."},
        {"", 0, ""},
    };
    // In "ab", emoji, "xyz" with limit 6 there is room for 3 units; the third would be half of the
    // emoji, so only "ab" stays. Limit 7 leaves 4 units, and after "ab" the emoji fits whole.
    for (const auto& c : cases)
        EXPECT_EQ(SocialUser::getShortName(c.text, c.limit), c.expected) << c.text << " " << c.limit;
}

// An absent address and the text "false" are refused, and so is a stub picture in GIF form.
// Neither the stub name nor the .gif ending is enough alone, and an empty address counts as valid.
TEST(SocialUserTest, PlaceholderPicturesAreNotLoaded) {
    struct Case {
        std::optional<std::string> url;
        bool valid;
    };
    for (const Case& c :
         {Case{std::nullopt, false}, Case{"false", false}, Case{"https://n.example/stub_100.gif", false},
          Case{"https://n.example/stub_100.png", true}, Case{"https://n.example/me.gif", true},
          Case{"https://n.example/me.jpg", true}, Case{"", true}}) {
        EXPECT_EQ(SocialUser::isURLValid(c.url), c.valid) << c.url.value_or("(none)");
    }
}

TEST(SocialUserTest, TheUpdateTimeIsTheMomentOfCreation) {
    rt::ManualClock clock(1'700'000'123'000);
    rt::EventLoop loop(clock);
    const SocialUser a("1", "Ann", "Lee", std::nullopt, std::nullopt, false, &clock);
    EXPECT_DOUBLE_EQ(a.updateTime, 1'700'000'123'000.0);
    EXPECT_FALSE(a.isDefaultAvatar);
    // Advancing the loop also moves the manual clock it was built on, so the second record is
    // stamped exactly 61000 later.
    loop.advance(61000);
    const SocialUser b("2", "Bo", "Ray", "s", "b", true, &clock);
    EXPECT_DOUBLE_EQ(b.updateTime - a.updateTime, 61000.0);
    EXPECT_TRUE(b.isDefaultAvatar);
}

}  // namespace
