/*
 * Checks how a menu tip is made, chosen and acted on. JSON text or a stored reply is parsed into a
 * HelpText or MenuMessage, the slots panel picks between that message and the built-in tips, and a
 * LinkAction then calls a window, a view or the browser opener. Small recording fakes stand in for
 * the game, the windows and the view, so the checks read what was called. Two pieces of state are
 * static and outlive a single case, the URL opener and the local data store, so the fixtures set
 * them up before each case and clear them afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ReplyFixtures.h"
#include "app/LocalDataManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/MenuMessage.h"
#include "app/localisation/EnTexts.h"
#include "app/localisation/HelpText.h"
#include "app/localisation/ILinkActionView.h"
#include "app/localisation/ILinkActionWindows.h"
#include "app/localisation/LinkAction.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "tests/support/TraceCapture.h"

namespace {

using app::HelpText;
using app::LinkAction;
using app::MenuMessage;
using app::SlotsPanelController;
using namespace domain_test;

// Text that does not parse becomes a default value without failing the test, unlike json() from
// the fixtures, which records a failure.
rt::Value jsonValue(const std::string& text) { return rt::Value::fromJsonText(text).value_or(rt::Value()); }

// ---- the server's tip and the menu message -------------------------------------------------

TEST(HelpTextResponse, MembersOfTheMenuMessageBecomeTheTip) {
    const rt::Value reply = loadReply("init_reply.json");
    const HelpText tip = HelpText::parseResponse(at(reply, "main_menu.message"));
    EXPECT_EQ(tip.getId(), "menu_wheel");
    EXPECT_EQ(tip.getText(), "Spin the wheel of bonuses every day!");
    EXPECT_EQ(tip.getButtonText(), "Spin");
    ASSERT_TRUE(tip.getAction());
    EXPECT_EQ(tip.getAction()->getId(), "view_only_wheel");
    // An action can be present and still not valid: the id is kept for the panel to examine, but
    // there is nothing to run.
    EXPECT_FALSE(tip.getAction()->isValid());
    EXPECT_EQ(tip.getUrl(), "");
    EXPECT_EQ(tip.getSlotId(), 0);
    EXPECT_TRUE(tip.getSocialIds().isNull());
}

// Covers loose member types. The text "14.9" is read as a number and cut to 14, a number given as
// id becomes text, and a null text reads as empty.
TEST(HelpTextResponse, ConvertsNumbersAndTreatsNullAsMissing) {
    const HelpText tip = HelpText::parseResponse(jsonValue(R"({
        "id": 42, "text": null, "button": "Go", "action": "slot", "slot_id": "14.9",
        "link": "https://x.example/", "social_id": ["vk", 3]})"));
    EXPECT_EQ(tip.getId(), "42");
    EXPECT_EQ(tip.getText(), "");
    EXPECT_EQ(tip.getSlotId(), 14);
    // The value follows the action: a slot action yields the slot id as text, even though a link
    // is present as well.
    EXPECT_EQ(tip.getValue(), "14");
    EXPECT_EQ(tip.getUrl(), "https://x.example/");
    EXPECT_EQ(tip.getSocialIds(), jsonValue(R"(["vk", 3])"));

    // 1e12 does not fit in 32 bits and is held at 2147483647 instead of wrapping. Without an
    // action the value stays empty, although the slot id is set.
    const HelpText noAction = HelpText::parseResponse(jsonValue(R"({"action": null, "slot_id": 1e12})"));
    EXPECT_FALSE(noAction.getAction());
    EXPECT_EQ(noAction.getSlotId(), 2147483647);
    EXPECT_EQ(noAction.getValue(), "");

    // A list, a text, null and a number are not objects, so parsing gives an empty tip rather than
    // an error.
    for (const char* text : {"[1, 2]", "\"text\"", "null", "7"}) {
        SCOPED_TRACE(text);
        const HelpText empty = HelpText::parseResponse(jsonValue(text));
        EXPECT_EQ(empty.getId(), "");
        EXPECT_FALSE(empty.getAction());
    }
}

// Both ways in are covered, the constructor and the setter, because each has to hold negative
// seconds at 0. A later positive value is still taken, so reaching zero is not final.
TEST(MenuMessage, SecondsNeverGoBelowZero) {
    EXPECT_EQ(MenuMessage(HelpText("a"), -5).getTimeLeft(), 0);
    MenuMessage message(HelpText("a", "text"), 10);
    EXPECT_EQ(message.getTimeLeft(), 10);
    message.setTimeLeft(-1);
    EXPECT_EQ(message.getTimeLeft(), 0);
    message.setTimeLeft(3);
    EXPECT_EQ(message.getTimeLeft(), 3);
    EXPECT_EQ(message.getText().getText(), "text");
}

TEST(MenuMessage, MadeFromTheMainMenuOfAReply) {
    const auto fromFixture = MenuMessage::createFromResponse(loadReply("init_reply.json").get("main_menu"));
    ASSERT_TRUE(fromFixture);
    EXPECT_EQ(fromFixture->getTimeLeft(), 86400);
    EXPECT_EQ(fromFixture->getText().getId(), "menu_wheel");

    // A negative time does not reject the message; it becomes 0. A missing time_left is accepted
    // too, so only the message object itself is required.
    const auto noTime = MenuMessage::createFromResponse(json(R"({"message": {"id": "m", "time_left": -20}})"));
    ASSERT_TRUE(noTime);
    EXPECT_EQ(noTime->getTimeLeft(), 0);
    EXPECT_TRUE(MenuMessage::createFromResponse(json(R"({"message": {"id": "m"}})")));

    // The capture starts before the rejected inputs so that it sees their trace output. No value,
    // no message member, a null message and a malformed menu all give an empty result.
    testsupport::TraceCapture trace;
    EXPECT_FALSE(MenuMessage::createFromResponse(rt::Value()));
    EXPECT_FALSE(MenuMessage::createFromResponse(json(R"({"other": 1})")));
    EXPECT_FALSE(MenuMessage::createFromResponse(json(R"({"message": null})")));
    EXPECT_FALSE(MenuMessage::createFromResponse(loadReply("malformed_reply.json").get("main_menu")));
    EXPECT_TRUE(trace.contains("not an object"));
}

// ---- running an action ---------------------------------------------------------------------

struct FakeWindows : app::ILinkActionWindows {
    // Addresses are stored, not copies, so a test can check that the very same object was handed
    // over.
    std::vector<app::ShopController*> shops;
    std::vector<const app::SocialChoiceWindowType*> socialChoices;
    void createShopWindow(app::ShopController& shop) override { shops.push_back(&shop); }
    void createSocialChoiceWindow(const app::SocialChoiceWindowType& type) override { socialChoices.push_back(&type); }
};

// Records each call with its arguments instead of acting on it; a rating request is kept as the
// pair (force, rateNow).
struct FakeView : app::ILinkActionView {
    std::vector<int32_t> slots;
    int gameCenter = 0;
    std::vector<std::pair<bool, bool>> rates;
    void goToSlot(int32_t id) override { slots.push_back(id); }
    void showGeneralGameCenter() override { ++gameCenter; }
    void rateApp(bool force, bool rateNow) override { rates.emplace_back(force, rateNow); }
};

// Runs actions against recording fakes. The opener is static, so it is shared by every LinkAction
// rather than passed to moveToLink like the other targets.
class LinkActionTest : public ::testing::Test {
protected:
    FakeWindows windows;
    FakeView view;
    std::vector<std::string> opened;
    // moveToLink only passes the shop controller on; any address stands for one here.
    int shopToken = 0;
    app::ShopController* shop = reinterpret_cast<app::ShopController*>(&shopToken);

    void SetUp() override {
        LinkAction::setUrlOpener([this](const std::string& url) { opened.push_back(url); });
    }
    // The opener captured this fixture, which is destroyed after the test, so it must be cleared
    // or a later follow_link would call into a dead object.
    void TearDown() override { LinkAction::setUrlOpener(nullptr); }

    // With withAll false the windows, shop and view are all null, which shows what an action does
    // when its target is absent. The URL opener is not affected by this flag.
    void run(const char* id, const std::string& value = "", int32_t host = 0, bool withAll = true) {
        LinkAction(id).moveToLink(value, withAll ? &windows : nullptr, withAll ? shop : nullptr,
                                  withAll ? &view : nullptr, host);
    }
    // Adds up the effects in every recorder, so a total can prove that an action did nothing else
    // besides the expected call.
    size_t calls() const {
        return windows.shops.size() + windows.socialChoices.size() + view.slots.size() +
               static_cast<size_t>(view.gameCenter) + view.rates.size() + opened.size();
    }
};

TEST_F(LinkActionTest, EachActionReachesItsObject) {
    run("shop");
    ASSERT_EQ(windows.shops.size(), 1u);
    EXPECT_EQ(windows.shops[0], shop);
    // The slot opened is 12, the number passed last, and not the 14 in the value text.
    run("slot", "14", 12);
    EXPECT_EQ(view.slots, std::vector<int32_t>{12});
    run("game_center");
    EXPECT_EQ(view.gameCenter, 1);
    run("app_store");
    ASSERT_EQ(view.rates.size(), 1u);
    EXPECT_EQ(view.rates[0], std::make_pair(true, true));
    run("social_connect");
    ASSERT_EQ(windows.socialChoices.size(), 1u);
    EXPECT_EQ(windows.socialChoices[0], &app::SocialChoiceWindowType::DEFAULT);
    run("follow_link", "https://tolvane.example/news");
    EXPECT_EQ(opened, std::vector<std::string>{"https://tolvane.example/news"});
    // Six actions were run and six effects recorded, so none of them reached a second target.
    EXPECT_EQ(calls(), 6u);
}

TEST_F(LinkActionTest, UnknownActionsAndAbsentObjectsDoNothing) {
    // Ids must match exactly: "SHOP" differs in case and "follow" is only the start of a known id.
    // A usable address and number are passed so that a wrong match would leave a recorded call.
    for (const char* id : {"view_only_wheel", "", "SHOP", "follow"}) run(id, "https://x.example/", 3);
    for (const char* id : {"shop", "slot", "game_center", "app_store", "social_connect"}) run(id, "1", 1, false);
    // The shop window needs both the windows manager and the shop controller.
    LinkAction("shop").moveToLink("", &windows, nullptr, &view, 0);
    LinkAction("shop").moveToLink("", nullptr, shop, &view, 0);
    EXPECT_EQ(calls(), 0u);
}

TEST_F(LinkActionTest, OnlyHttpAddressesReachTheBrowser) {
    testsupport::TraceCapture trace;
    // Covers an empty text, other schemes, a missing scheme, a missing host, a space or line break
    // inside the address, and a leading hyphen. Each must be stopped before the opener is called.
    for (const char* url : {"", "javascript:alert(1)", "file:///etc/passwd", "//host/x", "http://", "ftp://host/",
                            "http://host/a b", "https://host/\nx", "-http://host/"}) {
        run("follow_link", url);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(trace.contains("not an http or https address"));
    // The scheme is matched without regard to case, but the address is handed on unchanged,
    // capitals and query included.
    run("follow_link", "HTTP://Host/Path?q=1");
    run("follow_link", "http://host/");
    EXPECT_EQ(opened, (std::vector<std::string>{"HTTP://Host/Path?q=1", "http://host/"}));

    // With no opener set, a valid address is only traced; the count stays at the two opened above.
    LinkAction::setUrlOpener(nullptr);
    run("follow_link", "https://host/");
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(trace.contains("no browser"));
}

// ---- choosing the menu's tip ---------------------------------------------------------------

struct FakeGame : app::ISlotsPanelGameController {
    // Plain switches that a test flips between calls. The panel reads them through the interface,
    // so a change takes effect on its next call.
    bool initUser = false;
    bool offers = false;
    bool wheel = false;
    std::optional<MenuMessage> message;
    std::optional<app::UserAuth> auth;
    bool isInitUser() const override { return initUser; }
    bool hasOffers() const override { return offers; }
    // The pointer refers into the optional, so it must not be kept after the message is replaced.
    // Null means that the server sent no message.
    const MenuMessage* getMenuMessage() const override { return message ? &*message : nullptr; }
    bool hasWheel() const override { return wheel; }
    const std::optional<app::UserAuth>& getUserAuth() const override { return auth; }
};

// A text set that has nothing but wheel tips.
struct WheelOnlyTexts : app::EnTexts {
    // The action is the same for every counter, so a search for another kind of tip can end only
    // through the panel's own limit.
    HelpText getHelpText(int32_t counter) const override {
        return HelpText("w" + std::to_string(counter), "wheel", "", LinkAction("view_only_wheel"));
    }
};

// Gives each test its own storage directory and a panel over a fake game. The panel is built from
// game and en, so both must be declared before it.
class HelpTipChoice : public ::testing::Test {
protected:
    std::filesystem::path storage;
    FakeGame game;
    std::shared_ptr<const app::ILanguageTexts> en = std::make_shared<app::EnTexts>();
    SlotsPanelController panel{game, en};

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // path can be stored only after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-tips-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        storage = tmpl;
        // The order matters: state left by an earlier test is dropped first, then the new
        // directory is set, and only then is the store initialised.
        app::LocalDataManager::resetForTests();
        ASSERT_TRUE(app::LocalDataManager::setStorageDirectory(storage));
        app::LocalDataManager::init();
    }
    void TearDown() override {
        app::LocalDataManager::resetForTests();
        // The error_code form reports a failed removal through ec instead of throwing, so cleanup
        // trouble does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
    }

    static rt::Value storedIndex() { return app::LocalDataManager::load(app::LocalDataManager::HELP_ID); }
    static void storeIndex(int32_t i) { app::LocalDataManager::save(app::LocalDataManager::HELP_ID, rt::Value(i)); }
    // Only the social id varies between the records; the other members are fixed filler.
    static app::UserAuth record(const char* socialId) {
        return app::UserAuth(std::string("vendor"), std::string("100001"), std::string("key"), std::string("ios"),
                             std::string(socialId));
    }
};

// The stored index is that of the tip last shown. With nothing stored the first choice is 0, and
// each call moves on by one and saves the result.
TEST_F(HelpTipChoice, BuiltInTipsFollowTheStoredIndex) {
    EXPECT_TRUE(storedIndex().isNull());
    EXPECT_EQ(panel.getHelpText().getId(), en->getHelpText(0).getId());
    EXPECT_EQ(storedIndex(), rt::Value(0));
    EXPECT_EQ(panel.getHelpText().getId(), en->getHelpText(1).getId());
    EXPECT_EQ(storedIndex(), rt::Value(1));

    // A stored 43 moves on to 44, whose tip has id "46": ids are not simply the index plus one.
    storeIndex(43);
    const HelpText tip = panel.getHelpText();
    EXPECT_EQ(storedIndex(), rt::Value(44));
    EXPECT_EQ(tip.getId(), "46");
    EXPECT_EQ(tip.getValue(), "16");
}

TEST_F(HelpTipChoice, UnreadableStoredIndexStartsOver) {
    testsupport::TraceCapture trace;
    app::LocalDataManager::save(app::LocalDataManager::HELP_ID, rt::Value("seven"));
    EXPECT_EQ(panel.getHelpText().getId(), en->getHelpText(0).getId());
    EXPECT_EQ(storedIndex(), rt::Value(0));
    EXPECT_TRUE(trace.contains("not a whole number"));

    // The largest int32 has no successor, so the index goes back to 0 instead of overflowing.
    storeIndex(2147483647);
    EXPECT_EQ(panel.getHelpText().getId(), en->getHelpText(0).getId());
    EXPECT_EQ(storedIndex(), rt::Value(0));
}

// Offers suppress the built-in tips. With no server message to show, the result is an empty tip
// and the stored index is not touched.
TEST_F(HelpTipChoice, OffersWithoutMessageLeaveTheEmptyTip) {
    game.offers = true;
    const HelpText tip = panel.getHelpText();
    EXPECT_EQ(tip.getId(), "");
    EXPECT_EQ(tip.getText(), "");
    EXPECT_FALSE(tip.getAction());
    EXPECT_TRUE(storedIndex().isNull());
}

// The server's message comes before the built-in tips whatever the offers flag says, and showing
// it does not use up a step of the stored index.
TEST_F(HelpTipChoice, MenuMessageWinsOffersOrNot) {
    game.message.emplace(HelpText("srv", "From the server", "Shop", LinkAction("shop")), 30);
    for (const bool offers : {false, true}) {
        game.offers = offers;
        const HelpText tip = panel.getHelpText();
        EXPECT_EQ(tip.getId(), "srv");
        EXPECT_EQ(tip.getButtonText(), "Shop");
        ASSERT_TRUE(tip.getAction());
        EXPECT_EQ(tip.getAction()->getId(), "shop");
    }
    EXPECT_TRUE(storedIndex().isNull());
}

// Without a wheel, 29 moves to 30, which is a wheel tip, so the panel goes on and stores 31. With
// a wheel the same start stops at 30.
TEST_F(HelpTipChoice, WheelTipsArePassedOverWithoutAWheel) {
    ASSERT_EQ(en->getHelpText(30).getAction()->getId(), "view_only_wheel");
    storeIndex(29);
    const HelpText passed = panel.getHelpText();
    EXPECT_EQ(storedIndex(), rt::Value(31));
    EXPECT_EQ(passed.getId(), en->getHelpText(31).getId());

    game.wheel = true;
    storeIndex(29);
    const HelpText shown = panel.getHelpText();
    EXPECT_EQ(storedIndex(), rt::Value(30));
    EXPECT_EQ(shown.getId(), "52");
    ASSERT_TRUE(shown.getAction());
    EXPECT_FALSE(shown.getAction()->isValid());  // the menu shows no button for it
}

// A server message about the wheel is not passed over like a built-in tip. Its text stays, while
// the button and the action are removed until the game has a wheel.
TEST_F(HelpTipChoice, WheelMenuMessageWithoutAWheelIsShownWithoutItsButton) {
    game.message = MenuMessage::createFromResponse(loadReply("init_reply.json").get("main_menu"));
    ASSERT_TRUE(game.message);
    const HelpText tip = panel.getHelpText();
    EXPECT_EQ(tip.getId(), "menu_wheel");
    EXPECT_EQ(tip.getText(), "Spin the wheel of bonuses every day!");
    EXPECT_EQ(tip.getButtonText(), "");
    EXPECT_FALSE(tip.getAction());
    EXPECT_TRUE(storedIndex().isNull());

    game.wheel = true;
    const HelpText withWheel = panel.getHelpText();
    EXPECT_EQ(withWheel.getButtonText(), "Spin");
    EXPECT_EQ(withWheel.getAction()->getId(), "view_only_wheel");
}

TEST_F(HelpTipChoice, GivesUpOnATextSetOfWheelTipsOnly) {
    testsupport::TraceCapture trace;
    SlotsPanelController wheelOnly(game, std::make_shared<WheelOnlyTexts>());
    const HelpText tip = wheelOnly.getHelpText();
    EXPECT_EQ(tip.getId(), "");
    EXPECT_FALSE(tip.getAction());
    // Counting starts at 0, so after MAX_TIP_CHOICES tries the last index saved is one less than
    // that limit. The panel then returns an empty tip.
    EXPECT_EQ(storedIndex(), rt::Value(SlotsPanelController::MAX_TIP_CHOICES - 1));
    EXPECT_TRUE(trace.contains("only wheel tips"));
}

TEST_F(HelpTipChoice, SocialTipLosesItsButtonOnceLoggedInThroughANetwork) {
    ASSERT_EQ(en->getHelpText(0).getAction()->getId(), "social_connect");
    struct Case {
        std::optional<app::UserAuth> auth;
        bool button;
    };
    // No record, an empty network and "gp" keep the button; "fb", "vk" and "cm" count as logged in
    // and remove it.
    const Case cases[] = {{std::nullopt, true},  {record(""), true},    {record("gp"), true},
                          {record("fb"), false}, {record("vk"), false}, {record("cm"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.auth ? *c.auth->socialId : "<no record>");
        game.auth = c.auth;
        // The choice adds one before reading, so -1 brings every case back to tip 0, the social
        // one.
        storeIndex(-1);
        const HelpText tip = panel.getHelpText();
        EXPECT_EQ(tip.getId(), "1");
        EXPECT_EQ(tip.getText(), en->getHelpText(0).getText());
        EXPECT_EQ(!tip.getButtonText().empty(), c.button);
        EXPECT_EQ(tip.getAction().has_value(), c.button);
    }
}

TEST_F(HelpTipChoice, ServerTipForNoKnownNetworkLosesItsButton) {
    // The ids are pasted into the object as they stand, so each case must supply valid JSON,
    // including its own brackets or quotes.
    const auto socialTip = [](const char* ids) {
        return HelpText::parseResponse(jsonValue(
            std::string(R"({"id": "s", "text": "Connect", "button": "Go", "action": "social_connect", "social_id": )") +
            ids + "}"));
    };
    // The button goes only when a non-empty list names no known network: ["ok"] loses it and
    // ["ok", "fb"] keeps it. An empty list, null or a bare text sets no limit.
    struct Case {
        const char* ids;
        bool button;
    } cases[] = {{R"(["ok"])", false}, {R"(["ok", "fb"])", true}, {"[]", true}, {"null", true}, {R"("fb")", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        game.message.emplace(socialTip(c.ids), 10);
        const HelpText tip = panel.getHelpText();
        EXPECT_EQ(tip.getId(), "s");
        EXPECT_EQ(tip.getButtonText().empty(), !c.button);
        EXPECT_EQ(tip.getAction().has_value(), c.button);
        // When the button is removed, the social ids must be gone as well.
        EXPECT_FALSE(!tip.getSocialIds().isNull() && !c.button);
    }
}

TEST_F(HelpTipChoice, SlotClicksNeedAnInitialisedUser) {
    // The same panel answers differently once the flag changes, so isInit has to ask the game at
    // each call and not remember an earlier answer.
    EXPECT_FALSE(panel.isInit());
    game.initUser = true;
    EXPECT_TRUE(panel.isInit());
}

}  // namespace
