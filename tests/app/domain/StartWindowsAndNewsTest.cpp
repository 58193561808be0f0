/*
 * Checks how parts of a server reply become the start windows, the news items and plain C++
 * values, and that the two login errors are distinct constants. Windows gather in a
 * StartWindowsArray over several replies until they are cleared, while each News is built once
 * from its entry and then keeps its own data. ResponseValues holds the lenient conversions from
 * reply values to numbers, flags and texts. News values that name a slot are followed on into
 * SlotsPanelController to see which machine they reach.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReplyFixtures.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/Errors.h"
#include "app/domain/News.h"
#include "app/domain/ResponseValues.h"
#include "app/domain/ShowWindowsData.h"
#include "app/domain/StartWindowsArray.h"

namespace {

using namespace app;
using namespace domain_test;

// Reads the windows through the public index access, so a comparison covers order and duplicates
// as well as content.
std::vector<std::string> ids(const StartWindowsArray& windows) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < windows.getLength(); ++i) out.push_back(windows.getWindowId(i));
    return out;
}

// The order of the reply wins over the order of the WINDOWS table, which has the wheel first while
// the result has the shop first. The table holds pointers to the constants themselves, hence the
// comparison of addresses.
TEST(StartWindows, KnownKindsInTheOrderAsked) {
    EXPECT_EQ(ShowWindowsData::WINDOWS[0], &ShowWindowsData::WHEEL_WINDOW);
    EXPECT_EQ(ShowWindowsData::WINDOWS[1], &ShowWindowsData::SHOP_WINDOW);
    StartWindowsArray windows(loadReply("init_reply.json").get("windows"));
    EXPECT_EQ(ids(windows), (std::vector<std::string>{"shop", "wheel"}));
    EXPECT_EQ(windows.getWindowId(5), "");
    // Index 2 is the first one past the end of two windows. Reading beyond the end gives an empty
    // id and no failure.
    EXPECT_EQ(windows.getWindowId(2), "");
}

// What setData does depends on the reply. A list with known ids appends, even when the window is
// already there; a non-empty list with only unknown ids changes nothing; an empty list or a value
// that is no list empties the record.
TEST(StartWindows, LaterRepliesAppendUntilTheWindowsAreShown) {
    StartWindowsArray windows(json(R"([{"id": "shop"}])"));
    windows.setData(loadReply("refresh_reply.json").get("windows"));
    EXPECT_EQ(ids(windows), (std::vector<std::string>{"shop", "shop"}));

    // Only unknown ids: the record stays as it was.
    windows.setData(loadReply("malformed_reply.json").get("windows"));
    EXPECT_EQ(windows.getLength(), 2u);
    windows.setData(json(R"([{"id": "tournament"}])"));
    EXPECT_EQ(windows.getLength(), 2u);

    windows.clearAll();
    EXPECT_EQ(windows.getLength(), 0u);
    EXPECT_EQ(windows.getWindowId(0), "");

    for (const char* emptying : {"[]", "null", R"({"id": "shop"})", R"("shop")"}) {
        SCOPED_TRACE(emptying);
        // Each round puts one window in first, since otherwise the emptying value would be tested
        // on a record that the previous round had already emptied.
        windows.setData(json(R"([{"id": "wheel"}])"));
        ASSERT_EQ(windows.getLength(), 1u);
        windows.setData(json(emptying));
        EXPECT_EQ(windows.getLength(), 0u);
    }
}

// Filtering happens while the list is built, so the caller receives only items ready to show, in
// reply order.
TEST(News, InitReplyKeepsCompleteItemsThatMayBeShown) {
    const std::vector<News> news = News::createList(loadReply("init_reply.json").get("news"));
    std::vector<std::string> kept;
    for (const auto& n : news) kept.push_back(n.getId());
    // 104 names no known network, 105 has no image, 106 is a social item without networks.
    EXPECT_EQ(kept, (std::vector<std::string>{"101", "102", "103"}));

    const News& slot = news[0];
    EXPECT_EQ(slot.getAction().getId(), "slot");
    EXPECT_EQ(slot.getButtonLabel(), "Play");
    EXPECT_EQ(slot.getImageUrl(), "http://127.0.0.1:7001/static/news/ostravin.png");
    EXPECT_EQ(slot.getTitle(), "Ostravin");
    EXPECT_EQ(slot.getText(), "Try our classic Ostravin machine.");
    EXPECT_EQ(slot.getValue(), "14");
    EXPECT_EQ(SlotsPanelController::convertSlotIdToZantrogaSlotId(slot.getValue()), 12);
    // The original entry keeps the slot id as the number 14, while getValue returns it as the text
    // "14", the form the slot table needs.
    EXPECT_EQ(slot.getObject().get("slot_id"), rt::Value(14));

    EXPECT_EQ(news[1].getValue(), "https://tolvane.example/sale");
    EXPECT_EQ(news[2].getValue(), "");
    // An empty value does not make an item invalid, as not every action has a target.
    EXPECT_TRUE(news[2].isValidate());
}

// The action decides which member becomes the value: follow_link reads "link", slot reads
// "slot_id", and the other actions here give an empty text even if both members are present. A
// missing target also gives an empty text, and the item is still created.
TEST(News, ValueOfEachAction) {
    struct Case {
        const char* extra;
        const char* action;
        const char* value;
    } cases[] = {
        {R"("link": "https://x.example/")", "follow_link", "https://x.example/"},
        {R"("slot_id": 7)", "follow_link", ""},
        {R"("slot_id": 14)", "slot", "14"},
        {R"("slot_id": "14")", "slot", "14"},
        {R"("link": "https://x.example/")", "slot", ""},
        {R"("link": "https://x.example/", "slot_id": 3)", "shop", ""},
        {R"("link": "https://x.example/")", "unknown", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.extra);
        // The extra member is spliced in before the action, so each case is one complete JSON
        // object that differs only in these two places.
        const auto entry = json(std::string(R"({"id": "1", "button": "b", "image": "i", "text": "t", "title": "x", )") +
                                c.extra + R"(, "action": ")" + c.action + "\"}");
        const auto news = News::create(entry);
        ASSERT_TRUE(news);
        EXPECT_EQ(news->getValue(), c.value);
    }
}

// One known network in the list is enough, so "ok" next to "vk" passes while "ok" alone does not.
// The member has to be a list of texts: a bare "fb" or a list nested in the list is refused.
TEST(News, SocialItemsNeedAKnownNetwork) {
    struct Case {
        const char* socialId;
        bool shown;
    } cases[] = {{R"(["fb"])", true}, {R"(["ok"])", false}, {R"(["ok", "vk"])", true}, {"[]", false},
                 {"null", false},     {R"("fb")", false},   {R"([["fb"]])", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.socialId);
        const auto entry = json(std::string(R"({"id": "1", "action": "social_connect", "button": "b", "image": "i",
                                                "text": "t", "title": "x", "social_id": )") +
                                c.socialId + "}");
        EXPECT_EQ(News::create(entry).has_value(), c.shown);
    }
}

TEST(News, EveryOneOfTheSixMembersIsNeeded) {
    const std::string members[] = {"id", "action", "button", "image", "text", "title"};
    for (const auto& missing : members) {
        SCOPED_TRACE(missing);
        // The entry is parsed anew in each round because erase changes it. This way just one
        // member is absent at a time, and the check before the erase shows that the full entry was
        // acceptable.
        auto entry = json(R"({"id": "1", "action": "shop", "button": "b", "image": "i", "text": "t", "title": "x"})");
        ASSERT_TRUE(News::create(entry));
        entry.erase(missing);
        EXPECT_FALSE(News::create(entry));
    }
    EXPECT_FALSE(News::create(rt::Value()));
    EXPECT_FALSE(News::create(json(R"(["id", "action"])")));
    EXPECT_TRUE(News::createList(loadReply("refresh_reply.json").get("news")).empty());
    EXPECT_TRUE(News::createList(rt::Value()).empty());
}

TEST(News, KeepsItsOwnCopyOfTheEntry) {
    const auto entry = json(R"({"id": "1", "action": "follow_link", "button": "b", "image": "i", "text": "t",
                               "title": "x", "link": "https://a.example/"})");
    const auto news = News::create(entry);
    ASSERT_TRUE(news);
    // The value can be changed through a const variable, so constness does not protect an item
    // that shares the entry. An item without its own copy would now report the second address.
    entry.set("link", "https://b.example/");
    EXPECT_EQ(news->getValue(), "https://a.example/");
}

// News does not check that a slot id is a number. "fourteen" passes through as the value, and only
// the table lookup turns it into -1, so code that opens a machine must handle that result.
TEST(News, MalformedSlotItemStillShowsButNamesNoMachine) {
    const auto news = News::createList(loadReply("malformed_reply.json").get("news"));
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].getValue(), "fourteen");
    EXPECT_EQ(SlotsPanelController::convertSlotIdToZantrogaSlotId(news[0].getValue()), -1);
}

// Callers may compare addresses to tell the errors apart, so both must stay single objects and not
// be copied before such a comparison.
TEST(Errors, TwoConstantsToldApartByIdentity) {
    EXPECT_EQ(Errors::SERVER_LOGIN_ERROR.getId(), 1);
    EXPECT_EQ(Errors::SERVER_LOGIN_ERROR.getParameter(), "server login error");
    EXPECT_EQ(Errors::SOCIAL_LOGIN_ERROR.getId(), 2);
    EXPECT_EQ(Errors::SOCIAL_LOGIN_ERROR.getParameter(), "social login error");
    EXPECT_NE(&Errors::SERVER_LOGIN_ERROR, &Errors::SOCIAL_LOGIN_ERROR);
}

// Fractions are cut towards zero, so -14.9 gives -14. Values out of range stop at the nearest
// limit: 1e12 becomes INT32_MAX or UINT32_MAX, and negatives become 0 in the unsigned form. A text
// counts only if all of it is a number, apart from spaces around it, so "14abc" gives 0 and not
// 14. Flags follow other rules: an empty text is false, but an empty list or map is true.
TEST(ResponseValues, ConversionsOfServerMembers) {
    using RV = ResponseValues;
    struct Case {
        const char* value;
        int32_t whole;
        uint32_t unsignedWhole;
        bool flag;
        const char* text;
    } cases[] = {
        {"14", 14, 14, true, "14"},
        {"-7", -7, 0, true, "-7"},
        {"14.9", 14, 14, true, "14.9"},
        {"-14.9", -14, 0, true, "-14.9"},
        {R"("14")", 14, 14, true, "14"},
        {R"(" 14 ")", 14, 14, true, " 14 "},
        {R"("14abc")", 0, 0, true, "14abc"},
        {R"("")", 0, 0, false, ""},
        {"0", 0, 0, false, "0"},
        {"true", 1, 1, true, "true"},
        {"false", 0, 0, false, "false"},
        {"null", 0, 0, false, ""},
        {"[]", 0, 0, true, ""},
        {"{}", 0, 0, true, ""},
        {"1e12", INT32_MAX, UINT32_MAX, true, "1000000000000"},
        {"-1e12", INT32_MIN, 0, true, "-1000000000000"},
        {"4294967295", INT32_MAX, UINT32_MAX, true, "4294967295"},
        {"0.99", 0, 0, true, "0.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const rt::Value v = json(c.value);
        EXPECT_EQ(RV::toInt(v), c.whole);
        EXPECT_EQ(RV::toUInt(v), c.unsignedWhole);
        EXPECT_EQ(RV::toBool(v), c.flag);
        EXPECT_EQ(RV::toText(v), c.text);
    }
    EXPECT_DOUBLE_EQ(RV::toNumber(json(R"("9.99")")), 9.99);
    EXPECT_DOUBLE_EQ(RV::toNumber(json(R"("x")")), 0.0);
    EXPECT_EQ(RV::numberText(1.5), "1.5");
    EXPECT_EQ(RV::numberText(1000.0), "1000");
    // Whole numbers are written without an exponent or a decimal point, and negative zero loses
    // its sign.
    EXPECT_EQ(RV::numberText(100000.0), "100000");
    EXPECT_EQ(RV::numberText(-0.0), "0");

    const rt::Value reply = json(R"({"user": {"bonus_common": {"time": 5}}, "a": 1})");
    // A dotted path goes down one map per part. A missing part, or a step into something that is
    // no map, such as "a.b" where "a" is 1, ends in null, so callers can ask for deep members
    // without checking each level.
    EXPECT_EQ(RV::path(reply, "user.bonus_common.time"), rt::Value(5));
    EXPECT_TRUE(RV::path(reply, "user.bonus_common.notify.data").isNull());
    EXPECT_TRUE(RV::path(reply, "a.b").isNull());
    EXPECT_TRUE(RV::path(rt::Value(), "a").isNull());
}

}  // namespace
