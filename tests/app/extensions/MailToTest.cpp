/*
 * Exercises the mail bridge, which is used through static functions over one shared native
 * context. The context is opened on first use, so a test that plays a status must first make a
 * call such as isEnabledMail. Outcomes reach listeners as events: composer statuses carry an
 * optional result, while a message that can't be handed over raises the failure event. Native
 * errors are turned into a false answer or that event and don't reach the caller.
 */
#include <optional>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "app/extensions/MailToEvent.h"
#include "tests/support/TraceCapture.h"

namespace {

using app::MailTo;
using app::MailToEvent;

class MailToTest : public extensions_test::BridgeTest {
protected:
    // Subscribes to both event types so that an unexpected event also shows up in the recorded
    // list.
    void listenAll() {
        for (const char* type : {MailToEvent::MAIL_COMPOSER_EVENT, MailToEvent::MAIL_RESULT_FAILED}) {
            MailTo::addEventListener(type, [this](rt::Event& e) {
                heard.push_back({e.type, static_cast<MailToEvent&>(e).composeResult});
            });
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> heard;
};

TEST_F(MailToTest, SupportedOnlyOnMobileMakers) {
    // The names are searched for inside the maker, so "Apple iOS 9" passes, but letter case
    // counts: "android" is refused here although the keyboard bridge ignores case.
    const std::pair<const char*, bool> cases[] = {
        {"Android Linux", true},  {"iOS", true}, {"Apple iOS 9", true}, {"android", false},
        {"Desktop Linux", false}, {"", false},
    };
    for (const auto& [maker, supported] : cases) {
        bridge->setPlatformInfo({maker, "Linux"});
        EXPECT_EQ(MailTo::isSupported(), supported) << maker;
    }
}

TEST_F(MailToTest, WithoutTheMailHalfNoMailIsEnabledAndSendingFails) {
    listenAll();
    EXPECT_FALSE(MailTo::isEnabledMail());
    MailTo::mailTo("subject", "body", "support@tolvane.example", nullptr, false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, "MAIL_FAILED");
    // The failure event has no compose result, because no composer was ever shown.
    EXPECT_EQ(heard[0].second, std::nullopt);
}

TEST_F(MailToTest, AFailureWithoutListenersRaisesNothingAndDoesNotThrow) {
    EXPECT_NO_THROW(MailTo::mailTo("s", "b", "r"));
}

TEST_F(MailToTest, AskAndSendThroughTheContext) {
    bridge->install(MailTo::EXTENSION_ID);
    bridge->answer(MailTo::EXTENSION_ID, "isEnabledMail", true);
    listenAll();
    EXPECT_TRUE(MailTo::isEnabledMail());
    MailTo::mailTo("Support", "Hello", "support@tolvane.example", nullptr, false);
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    MailTo::mailTo("Shot", "<b>see</b>", "a@b.c", &png);
    const auto sent = bridge->callsOf("sendMail");
    ASSERT_EQ(sent.size(), 2u);
    // Without an attachment four arguments are sent. With one there are five, the bytes coming
    // last; the second message leaves the flag out and so sends its default, true.
    EXPECT_EQ(sent[0].args, (std::vector<rt::NativeValue>{"Support", "Hello", "support@tolvane.example", false}));
    ASSERT_EQ(sent[1].args.size(), 5u);
    EXPECT_EQ(sent[1].args[3], true);
    ASSERT_TRUE(sent[1].args[4].isBytes());
    // Compares the bytes themselves, since bytes() yields a pointer.
    EXPECT_EQ(*sent[1].args[4].bytes(), png);
    EXPECT_TRUE(heard.empty());
    // One context for all calls.
    EXPECT_EQ(bridge->opened.size(), 1u);
}

TEST_F(MailToTest, NativeFailuresAreAnsweredAsTheBridgeSays) {
    bridge->install(MailTo::EXTENSION_ID);
    bridge->failCall(MailTo::EXTENSION_ID, "isEnabledMail", {"broken", 7});
    bridge->failCall(MailTo::EXTENSION_ID, "sendMail", {"broken", 7});
    listenAll();
    EXPECT_FALSE(MailTo::isEnabledMail());
    // The thrown native error becomes one failure event, the same outcome as having no native
    // half.
    MailTo::mailTo("s", "b", "r");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, "MAIL_FAILED");
    // A non-flag answer is not a yes.
    useBridge({"Android Linux", "Linux"});
    bridge->install(MailTo::EXTENSION_ID);
    // The answer is a string, not a boolean, and must count as false even though the call itself
    // succeeded.
    bridge->answer(MailTo::EXTENSION_ID, "isEnabledMail", "yes");
    EXPECT_FALSE(MailTo::isEnabledMail());
    EXPECT_EQ(bridge->callsOf("isEnabledMail").size(), 1u);
}

TEST_F(MailToTest, ComposerStatusCarriesItsResult) {
    bridge->install(MailTo::EXTENSION_ID);
    listenAll();
    ASSERT_FALSE(MailTo::isEnabledMail());  // opens the context; the native half said nothing
    bridge->playStatus(MailTo::EXTENSION_ID, "MAIL_COMPOSER_EVENT", "MAIL_SENT");
    // An empty level becomes an absent result, not an empty string. The event is still raised, so
    // two of the three statuses are heard; the third has a code that raises nothing.
    bridge->playStatus(MailTo::EXTENSION_ID, "MAIL_COMPOSER_EVENT", "");
    bridge->playStatus(MailTo::EXTENSION_ID, "WILL_SHOW_MAIL_COMPOSER", "");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (std::pair<std::string, std::optional<std::string>>{"MAIL_COMPOSER_EVENT", "MAIL_SENT"}));
    EXPECT_EQ(heard[1].second, std::nullopt);
}

TEST_F(MailToTest, StatusLinesOnlyWhenLoggingIsOn) {
    bridge->install(MailTo::EXTENSION_ID);
    // Called only to open the context, so that the statuses below have a listener; the answer
    // doesn't matter.
    MailTo::isEnabledMail();
    testsupport::TraceCapture trace;
    bridge->playStatus(MailTo::EXTENSION_ID, "MAIL_COMPOSER_EVENT", "MAIL_SAVED");
    EXPECT_FALSE(trace.contains("[MailTo]: "));
    // The flag is consulted as each status arrives, so turning it on affects the next status
    // without opening the context again.
    MailTo::logEnabled = true;
    bridge->playStatus(MailTo::EXTENSION_ID, "MAIL_COMPOSER_EVENT", "MAIL_SAVED");
    EXPECT_TRUE(trace.contains("[MailTo]: MAIL_COMPOSER_EVENT - MAIL_SAVED"));
}

TEST_F(MailToTest, ARemovedListenerHearsNothing) {
    int calls = 0;
    const auto id = MailTo::addEventListener(MailToEvent::MAIL_RESULT_FAILED, [&](rt::Event&) { ++calls; });
    // True means the id was registered. The failing send that follows would have called the
    // listener had it stayed.
    EXPECT_TRUE(MailTo::removeEventListener(id));
    MailTo::mailTo("s", "b", "r");
    EXPECT_EQ(calls, 0);
}

}  // namespace
