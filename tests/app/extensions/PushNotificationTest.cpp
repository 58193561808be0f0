/*
 * Checks both directions of the push bridge: native status codes becoming typed events, and method
 * calls becoming native calls with their arguments in a fixed order. The instance opens its
 * context in getInstance, and only where the platform supports notifications, so each test
 * prepares the platform, the extension and the trace before that call. Depending on the code, the
 * status text is read as JSON parameters, a device token, an error message or a line to log.
 * Failures on the native side are traced and turned into empty results instead of exceptions.
 */
#include <climits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "app/extensions/PushNotificationEvent.h"
#include "tests/support/TraceCapture.h"

namespace {

using app::PushNotification;
using app::PushNotificationEvent;

class PushNotificationTest : public extensions_test::BridgeTest {
protected:
    // A plain copy of an event's fields. The optionals let a test tell a field that was not set
    // from one that is set but empty.
    struct Heard {
        std::string type;
        std::optional<std::string> token, errorCode, errorMessage;
        std::optional<rt::Value> parameters;
    };
    // Calls getInstance, which may open the context, so the platform and extension must be
    // scripted before it. Returns the shared instance for further calls.
    PushNotification& listenAll() {
        auto& push = PushNotification::getInstance();
        for (const char* type :
             {PushNotificationEvent::PERMISSION_GIVEN_WITH_TOKEN_EVENT, PushNotificationEvent::PERMISSION_REFUSED_EVENT,
              PushNotificationEvent::COMING_FROM_NOTIFICATION_EVENT,
              PushNotificationEvent::APP_STARTING_FROM_NOTIFICATION_EVENT,
              PushNotificationEvent::APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION_EVENT,
              PushNotificationEvent::APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION_EVENT,
              PushNotificationEvent::NOTIFICATION_RECEIVED_WHEN_IN_FOREGROUND_EVENT}) {
            push.addEventListener(type, [this](rt::Event& e) {
                const auto& p = static_cast<PushNotificationEvent&>(e);
                // Copies the fields out, so the checks don't depend on the event object after the
                // listener returns.
                heard.push_back({p.type, p.token, p.errorCode, p.errorMessage, p.parameters});
            });
        }
        return push;
    }
    void play(const std::string& code, const std::string& level) {
        bridge->playStatus(PushNotification::EXTENSION_ID, code, level);
    }
    std::vector<Heard> heard;
};

TEST_F(PushNotificationTest, StatusCodesMapToTheirEvents) {
    bridge->install(PushNotification::EXTENSION_ID);
    listenAll();
    struct Case {
        const char* code;
        const char* event;
    };
    // The event names are written out instead of taken from the constants, so a changed constant
    // fails here. Their letter case is uneven and has to match exactly.
    const Case kinds[] = {
        {"COMING_FROM_NOTIFICATION", "comingFromNotificationEvent"},
        {"APP_STARTING_FROM_NOTIFICATION", "startingFromNotificationEvent"},
        {"APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION", "BroughtToForegroundFromNotificationEvent"},
        {"APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION", "StartedInBackgroundFromNotificationEvent"},
        {"NOTIFICATION_RECEIVED_WHEN_IN_FOREGROUND", "NotificationReceivedWhenInForegroundEvent"},
    };
    for (const auto& k : kinds) {
        // Each case starts from an empty list, so the size check proves that one code raises
        // exactly one event.
        heard.clear();
        play(k.code, R"({"notify_id":"42"})");
        ASSERT_EQ(heard.size(), 1u) << k.code;
        EXPECT_EQ(heard[0].type, k.event);
        ASSERT_TRUE(heard[0].parameters) << k.code;
        // The payload is parsed as JSON and value types are kept: the quoted "42" stays a string.
        EXPECT_EQ(heard[0].parameters->get("notify_id"), rt::Value("42"));
        EXPECT_FALSE(heard[0].token);
    }

    heard.clear();
    // A token is taken as raw text, not JSON, so it fills the token field and leaves the
    // parameters unset.
    play("TOKEN_SUCCESS", "tok-123");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, "permissiongivenwithtokenevent");
    EXPECT_EQ(heard[0].token, "tok-123");
    EXPECT_FALSE(heard[0].parameters);

    heard.clear();
    play("TOKEN_FAIL", "SERVICE_NOT_AVAILABLE");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, "permissionRefusedEvent");
    // The error code is the same fixed text for a native refusal; the detail sent by the native
    // side arrives as the message.
    EXPECT_EQ(heard[0].errorCode, "NativeCodeError");
    EXPECT_EQ(heard[0].errorMessage, "SERVICE_NOT_AVAILABLE");
    EXPECT_FALSE(heard[0].token);

    heard.clear();
    testsupport::TraceCapture trace;
    play("LOGGING", "native says hi");
    play("UNKNOWN_CODE", "x");
    // Lower case doesn't match the native code, so even a well-formed payload raises nothing.
    play("coming_from_notification", "{}");
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(trace.contains("native says hi"));
    EXPECT_TRUE(trace.contains("onStatus code:UNKNOWN_CODE, data:x"));
}

TEST_F(PushNotificationTest, APayloadThatIsNotJsonStillRaisesTheEventWithoutParameters) {
    bridge->install(PushNotification::EXTENSION_ID);
    listenAll();
    testsupport::TraceCapture trace;
    // Bad JSON costs only the parameters. The event must still be raised, because the user did
    // come from a notification; the empty payload on the next line is treated the same way.
    play("COMING_FROM_NOTIFICATION", "notify_id=42");
    play("COMING_FROM_NOTIFICATION", "");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FALSE(heard[0].parameters);
    EXPECT_FALSE(heard[1].parameters);
    EXPECT_TRUE(trace.contains("[PushNotification Error] cannot parse the params string notify_id=42"));
}

TEST_F(PushNotificationTest, NativeCallsAndTheirArguments) {
    bridge->install(PushNotification::EXTENSION_ID);
    // The number among the paths is deliberate: getSoundsPath skips entries that aren't strings,
    // so three entries give two paths.
    bridge->answer(PushNotification::EXTENSION_ID, "getSoundPath", rt::Value::makeList({"/a/s.mp3", 3, "/b/s.mp3"}));
    auto& push = PushNotification::getInstance();
    ASSERT_TRUE(push.hasContext());
    push.registerForPushNotification(std::string("123456"));
    push.registerForPushNotification();
    push.setBadgeNumberValue(3);
    push.sendLocalNotification("Bonus!", 1700000000, "Tolvane", false, std::string("coin"),
                               PushNotification::RECURRENCE_DAILY, "bonus");
    // The time is above the 32-bit limit of 2147483647 and is sent as that limit instead of
    // wrapping to a wrong date. The omitted arguments arrive as true, null, 0 and "default".
    push.sendLocalNotification("Later", 99999999999LL, "T");
    // Without an id this cancels "default", the same id that a notification sent without one
    // receives, so the two defaults must stay equal.
    push.cancelLocalNotification();
    push.cancelLocalNotification("bonus");
    push.cancelAllLocalNotifications();
    push.setIsAppInForeground(true);
    int starters = 0;
    // Adding this listener also asks the native side once for the notification that started the
    // application. The subscription is kept in a local while the status is played below.
    const rt::Subscription starter = push.addListenerForStarterNotifications([&](rt::Event&) { ++starters; });

    using V = std::vector<rt::NativeValue>;
    EXPECT_EQ(bridge->callsOf("registerPush")[0].args, V{"123456"});
    // A registration without a project id still passes one argument, null.
    EXPECT_EQ(bridge->callsOf("registerPush")[1].args, V{nullptr});
    EXPECT_EQ(bridge->callsOf("setBadgeNb")[0].args, V{3});
    const auto local = bridge->callsOf("sendLocalNotification");
    ASSERT_EQ(local.size(), 2u);
    // The arguments arrive in the order of the method's own parameters, with the daily recurrence
    // sent as 1.
    EXPECT_EQ(local[0].args, (V{"Bonus!", 1700000000, "Tolvane", false, "coin", 1, "bonus"}));
    EXPECT_EQ(local[1].args, (V{"Later", INT32_MAX, "T", true, nullptr, 0, "default"}));
    EXPECT_EQ(bridge->callsOf("cancelLocalNotification")[0].args, V{"default"});
    EXPECT_EQ(bridge->callsOf("cancelLocalNotification")[1].args, V{"bonus"});
    EXPECT_EQ(bridge->callsOf("cancelAllLocalNotifications").size(), 1u);
    EXPECT_EQ(bridge->callsOf("setIsAppInForeground")[0].args, V{true});
    EXPECT_EQ(bridge->callsOf("fetchStarterNotification").size(), 1u);

    EXPECT_EQ(push.getSoundsPath(), (std::vector<std::string>{"/a/s.mp3", "/b/s.mp3"}));
    play("APP_STARTING_FROM_NOTIFICATION", "{}");
    EXPECT_EQ(starters, 1);
}

TEST_F(PushNotificationTest, SoundPathsOnlyOnAndroidAndOnlyAsAList) {
    // The list is scripted on iOS as well, so the absent result comes from the platform check and
    // not from the answer; the empty call record confirms it.
    useBridge({"Apple iOS", "iPhone OS 9"});
    bridge->install(PushNotification::EXTENSION_ID);
    bridge->answer(PushNotification::EXTENSION_ID, "getSoundPath", rt::Value::makeList({"/a"}));
    EXPECT_EQ(PushNotification::getInstance().getSoundsPath(), std::nullopt);
    EXPECT_TRUE(bridge->callsOf("getSoundPath").empty());

    useBridge({"Android Linux", "Linux"});
    bridge->install(PushNotification::EXTENSION_ID);
    // Here the platform is right and the call is made, but a string isn't a list, so the result is
    // absent instead of one path.
    bridge->answer(PushNotification::EXTENSION_ID, "getSoundPath", "not a list");
    EXPECT_EQ(PushNotification::getInstance().getSoundsPath(), std::nullopt);
}

TEST_F(PushNotificationTest, ADeviceWithoutNotificationsOpensNothingAndCallsNothing) {
    useBridge({"Desktop Linux", "Linux 6.1"});
    // The extension is installed on purpose: nothing is opened because the platform is refused,
    // not because the native half can't be found.
    bridge->install(PushNotification::EXTENSION_ID);
    auto& push = listenAll();
    EXPECT_FALSE(push.isPushNotificationSupported());
    EXPECT_FALSE(PushNotification::isAndroid());
    EXPECT_TRUE(bridge->opened.empty());
    push.registerForPushNotification(std::string("1"));
    push.sendLocalNotification("m", 1, "t");
    push.cancelAllLocalNotifications();
    EXPECT_EQ(push.getSoundsPath(), std::nullopt);
    EXPECT_TRUE(bridge->calls.empty());
}

TEST_F(PushNotificationTest, AMissingNativeHalfIsTracedAndCallsDoNothing) {
    // The capture must exist before listenAll, since the null context is reported while
    // getInstance runs.
    testsupport::TraceCapture trace;
    auto& push = listenAll();
    // Support depends on the platform alone, so it can be true while there is no context. Callers
    // that need a working bridge have to check hasContext.
    EXPECT_TRUE(push.isPushNotificationSupported());
    EXPECT_FALSE(push.hasContext());
    EXPECT_TRUE(trace.contains("extCtx is null."));
    push.setBadgeNumberValue(1);
    EXPECT_TRUE(bridge->calls.empty());
}

TEST_F(PushNotificationTest, OnlyGetInstanceConstructs) {
    PushNotification::getInstance();
    // Only getInstance makes one: the compiler refuses any other construction.
    static_assert(!std::is_default_constructible_v<PushNotification> &&
                  !std::is_copy_constructible_v<PushNotification>);
}

TEST_F(PushNotificationTest, FailingNativeCallsAreTracedNotThrown) {
    bridge->install(PushNotification::EXTENSION_ID);
    bridge->failCall(PushNotification::EXTENSION_ID, "setBadgeNb", {"gone", 5});
    testsupport::TraceCapture trace;
    EXPECT_NO_THROW(PushNotification::getInstance().setBadgeNumberValue(2));
    // The trace names the native function as well as the error text, which tells failing calls
    // apart.
    EXPECT_TRUE(trace.contains("setBadgeNb failed: gone"));
}

}  // namespace
