/*
 * Checks the two static tables of SlotsPanelController, which are indexed by host id and translate
 * server ids and titles to that id, together with SlotData, the record built from one slot entry
 * of a server reply. Replies come from fixture files or inline JSON, pass through SlotData::create
 * or createList, and the resulting fields are compared. The title of a finished record is then fed
 * back into the controller to see which host id it reaches. A host id of -1 stands for no match
 * throughout.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "ReplyFixtures.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/SlotData.h"

namespace {

using app::SlotData;
using app::SlotsPanelController;
using namespace domain_test;

// The position in both tables is the host id itself, so the loop goes from index to id or title
// and back again. The sets come first because a duplicate would make the way back ambiguous: a
// repeated id or title would leave fewer than 16 distinct members.
TEST(SlotTables, EveryServerIdAndTitleNamesOneHostId) {
    std::set<std::string_view> ids(SlotsPanelController::SLOTS_IDS.begin(), SlotsPanelController::SLOTS_IDS.end());
    std::set<std::string_view> names(SlotsPanelController::SLOTS_NAMES.begin(),
                                     SlotsPanelController::SLOTS_NAMES.end());
    EXPECT_EQ(ids.size(), 16u);
    EXPECT_EQ(names.size(), 16u);
    for (int32_t host = 0; host < 16; ++host) {
        const auto id = std::string(SlotsPanelController::SLOTS_IDS[static_cast<size_t>(host)]);
        EXPECT_EQ(SlotsPanelController::convertSlotIdToZantrogaSlotId(id), host);
        const auto entry =
            rt::Value::makeMap({{"name", std::string(SlotsPanelController::SLOTS_NAMES[static_cast<size_t>(host)])}});
        EXPECT_EQ(SlotsPanelController::convertSlotNameToZantrovaSlotId(entry), host);
        EXPECT_EQ(SlotsPanelController::convertSlotIdToZantrovaName(id),
                  SlotsPanelController::SLOTS_NAMES[static_cast<size_t>(host)]);
    }
}

// Ids are compared as text, not as numbers. "14" sits at index 12 and gives host 12, while "014",
// "14.0" and the padded forms would be the same number but match no table text. The two
// conversions fail differently: the host id becomes -1 and the name becomes empty.
TEST(SlotTables, ServerIdsConvertOnlyOnAnExactMatch) {
    struct Case {
        std::string id;
        int32_t host;
        std::string name;
    } cases[] = {
        {"14", 12, "Ostravin"}, {"1", 0, "Bramblo"}, {"16", 15, "Cindravo 2"}, {"2", 6, "Quasmo"},
        {"17", -1, ""},         {"014", -1, ""},     {" 14", -1, ""},          {"14 ", -1, ""},
        {"", -1, ""},           {"0", -1, ""},       {"14.0", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(SlotsPanelController::convertSlotIdToZantrogaSlotId(c.id), c.host);
        EXPECT_EQ(SlotsPanelController::convertSlotIdToZantrovaName(c.id), c.name);
    }
}

// A title must be a text under "name" and equal the table text in case and spacing. Numbers, null,
// another key, or an entry that is not a map give -1 like an unknown title does.
TEST(SlotTables, TitlesConvertCaseSensitively) {
    struct Case {
        const char* entry;
        int32_t host;
    } cases[] = {
        {R"({"name": "Cindravo 2"})", 15},
        {R"({"name": "cindravo 2"})", -1},
        {R"({"name": "Ostravin"})", 12},
        {R"({"name": "Ostravin "})", -1},
        {R"({"name": 12})", -1},
        {R"({"name": null})", -1},
        {R"({"slot_name": "Ostravin"})", -1},
        {"null", -1},
        {R"(["Ostravin"])", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(SlotsPanelController::convertSlotNameToZantrovaSlotId(json(c.entry)), c.host);
    }
    const SlotData slot(16, "", "Cindravo 2");
    EXPECT_EQ(SlotsPanelController::convertSlotNameToZantrovaSlotId(&slot), 15);
    // The cast picks the overload that takes a record pointer. A null record is answered with -1,
    // so callers need no check of their own.
    EXPECT_EQ(SlotsPanelController::convertSlotNameToZantrovaSlotId(static_cast<const SlotData*>(nullptr)), -1);
}

TEST(SlotData, EntriesOfTheInitReplyConvertTheirMembers) {
    const rt::Value reply = loadReply("init_reply.json");
    const rt::Value& slots = reply.get("slots");
    // The loop below pairs entries with expectations by position, so a reply of another length has
    // to stop the test before expected[i] runs out of range.
    ASSERT_EQ(slots.size(), 5u);
    struct Expected {
        int32_t id;
        std::string url;
        std::string name;
        int32_t host;
    } expected[] = {
        {1, "", "Bramblo", 0},
        // A scheme-relative address becomes a plain-HTTP one.
        {5, "http://127.0.0.1:7001/slots/bramblo_2.zip", "Bramblo 2", 1},
        // A numeric id; no "swf_url" at all.
        {14, "", "Ostravin", 12},
        // A fraction in a text is cut off; an address with "http" anywhere stays.
        {9, "https://cdn.example/pellidor.zip", "Pellidor", 5},
        // A null address; a title in the wrong case names no machine.
        {16, "", "cindravo 2", -1},
    };
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        const SlotData slot = SlotData::create(slots.at(i));
        EXPECT_EQ(slot.id, expected[i].id);
        EXPECT_EQ(slot.swfUrl, expected[i].url);
        EXPECT_EQ(slot.name, expected[i].name);
        // The machine is looked up by title here, not by id. The last entry shows the difference:
        // id 16 belongs to host 15, but its lower-case title gives -1.
        EXPECT_EQ(SlotsPanelController::convertSlotNameToZantrovaSlotId(&slot), expected[i].host);
    }
}

// Only the presence of "http" somewhere in the address counts, not a scheme at its start. Without
// it, "http:" is put in front as it is, so "//host/x.zip" becomes a full address while
// "host/x.zip" becomes "http:host/x.zip" with no slashes. "//host/http/x.zip" is left alone
// because of its folder name, and an empty address stays empty.
TEST(SlotData, AddressPrefixingLooksForHttpAnywhere) {
    struct Case {
        const char* url;
        const char* expected;
    } cases[] = {
        {"//host/x.zip", "http://host/x.zip"},      {"host/x.zip", "http:host/x.zip"},
        {"http://host/x.zip", "http://host/x.zip"}, {"https://host/x.zip", "https://host/x.zip"},
        {"//host/http/x.zip", "//host/http/x.zip"}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(SlotData::create(rt::Value::makeMap({{"id", "1"}, {"swf_url", c.url}})).swfUrl, c.expected);
    }
}

// A null entry still gives a record, with id 0 and empty texts. Rejecting such entries is left to
// createList, which drops them from the list.
TEST(SlotData, MissingAndMalformedEntriesGiveDefaults) {
    const SlotData none = SlotData::create(rt::Value());
    EXPECT_EQ(none.id, 0);
    EXPECT_EQ(none.swfUrl, "");
    EXPECT_EQ(none.name, "");

    const rt::Value reply = loadReply("malformed_reply.json");
    const SlotData noId = SlotData::create(reply.get("slots").at(0));
    EXPECT_EQ(noId.id, 0);
    EXPECT_EQ(noId.swfUrl, "http:5");  // a number is taken as its text
    EXPECT_EQ(noId.name, "Ostravin");
    const SlotData text = SlotData::create(reply.get("slots").at(1));
    EXPECT_EQ(text.id, 0);
    EXPECT_EQ(text.name, "");
}

}  // namespace

namespace {

// The predicate splits the list in two, and within each part the reply order is kept. The reply
// holds ids 1, 5, 14, 9 and 16; 1 and 14 pass, so they move ahead and 5, 9, 16 follow unchanged.
TEST(SlotData, PlayableSlotsComeFirstEachGroupInReplyOrder) {
    const rt::Value reply = domain_test::loadReply("init_reply.json");
    // Bramblo (host 0) and Ostravin (host 12) are built in here; every other slot is playable
    // only once downloaded, and nothing is.
    const auto builtIn = [](const SlotData& slot) {
        // The record holds its id as a number but the table is keyed by text, so it is turned back
        // into text first. Id 14 becomes "14" and then host 12.
        const int32_t host = SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(slot.id));
        return host == 0 || host == 12;
    };
    const auto list = SlotData::createList(reply.get("slots"), builtIn);
    ASSERT_TRUE(list);
    std::vector<std::string> names;
    for (const auto& slot : *list) names.push_back(slot.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Bramblo", "Ostravin", "Bramblo 2", "Pellidor", "cindravo 2"}));

    // The third slot alone can be played: third, first, second.
    const auto third =
        SlotData::createList(domain_test::json(R"([{"id": "5"}, {"id": "7"}, {"id": "14"}, {"name": "no id"}, null])"),
                             [](const SlotData& slot) { return slot.id == 14; });
    ASSERT_TRUE(third);
    // Five entries went in. The one without an id and the null one are dropped, not listed with id
    // 0.
    ASSERT_EQ(third->size(), 3u);
    EXPECT_EQ((*third)[0].id, 14);
    EXPECT_EQ((*third)[1].id, 5);
    EXPECT_EQ((*third)[2].id, 7);

    // A map or a null value gives no list at all, which callers can tell apart from a list that is
    // empty.
    EXPECT_FALSE(SlotData::createList(domain_test::json(R"({"id": "1"})"), builtIn));
    EXPECT_FALSE(SlotData::createList(rt::Value(), builtIn));
    // Without a predicate there is no grouping test to apply, and all five entries are still
    // returned.
    EXPECT_EQ(SlotData::createList(reply.get("slots"), nullptr)->size(), 5u);
}

}  // namespace
