// The VK and OK bridges against a scripted native half: init, login and the return address,
// tokens, the request keys and their replies, and VK's spacing of requests.
#include <gtest/gtest.h>

#include <functional>

#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/Odnoklassniki.h"
#include "app/extensions/Vkontakte.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "tests/support/ScriptedNativeBridge.h"

namespace socialtest {
namespace {

using app::Odnoklassniki;
using app::Vkontakte;
using testsupport::ScriptedNativeBridge;

// The return address schemes are built from these ids: vk7000042 and ok1200000042.
const std::string kVkId = "7000042";
const std::string kOkId = "1200000042";

// Keeps every value passed to a login's or request's callbacks, so that tests can count calls as
// well as read them. The callbacks hold a pointer to this object, which must therefore outlive the
// last message played to them.
struct Answers {
    std::vector<rt::Value> completes, errors;
    std::function<void(const rt::Value&)> complete() {
        return [this](const rt::Value& v) { completes.push_back(v); };
    }
    std::function<void(const rt::Value&)> error() {
        return [this](const rt::Value& v) { errors.push_back(v); };
    }
};

class SocialBridges : public ::testing::Test {
protected:
    // Time stands still unless a test moves it, so delays can be checked to the millisecond. The
    // order of these members matters: the loop refers to the clock and the application to the
    // loop, so each must be built after the one it uses and destroyed before it.
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::Application application{loop};
    std::shared_ptr<ScriptedNativeBridge> native = std::make_shared<ScriptedNativeBridge>();
    std::vector<std::string> browser;

    // The native half and its surroundings must be in place before a test calls init(), which
    // already talks to the native half.
    void SetUp() override {
        native->install(Vkontakte::EXTENSION_ID);
        native->install(Odnoklassniki::EXTENSION_ID);
        app::ExtensionBridge::set(native);
        app::ExtensionBridge::setEnvironment(&loop, &application, [this](const std::string& url) {
            browser.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The bridges are static and would carry their token, callbacks and listening into the
        // next test. The environment also holds pointers to this fixture's loop and application
        // and a lambda over the fixture, so it is cleared before they are destroyed.
        Vkontakte::reset();
        Odnoklassniki::reset();
        app::ExtensionBridge::set(nullptr);
        app::ExtensionBridge::setEnvironment(nullptr, nullptr, nullptr);
    }
    void invoke(const std::string& url) { application.invoke({rt::InvokeReason::Url, {url, "source.app"}}); }
    // Moving the clock only makes timers due; poll() is what runs them. A call with 0 therefore
    // runs what is due now without letting time pass.
    void runFor(double ms) {
        loop.advance(ms);
        loop.poll();
    }
    // Builds the JSON text of a reply. With time 5, member result and answer 1 it is
    // {"user_data":{"time":5},"result":1}. The time tells the bridge which request is meant. VK
    // answers stand under json_response and OK answers under result; a null member leaves the
    // answer out.
    static std::string replyLevel(const rt::Value& time, const char* member, const rt::Value& answer) {
        rt::Value level = rt::Value::makeMap({{"user_data", rt::Value::makeMap({{"time", time}})}});
        if (member) level.set(member, answer);
        return level.toJsonText().value_or("");
    }
    // The user data's time of the nth native request.
    rt::Value requestTime(size_t n) {
        const auto calls = native->callsOf("requestToApi");
        // With fewer requests than expected the result is an empty value, so a test fails on its
        // comparison and does not read past the end.
        if (n >= calls.size()) return {};
        // The fourth argument is the user data as JSON text. The native half sends it back with
        // the reply, and its time serves as the request's key.
        return rt::Value::fromJsonText(calls[n].args[3].asString())->get("time");
    }
};

TEST_F(SocialBridges, InitChecksItsValuesInOrderOnceAndPicksUpTheNativeToken) {
    struct Case {
        std::string id, secret, key;
        const char* error;
    };
    // Each case leaves exactly one value empty, so the message shows which check stopped it.
    for (const Case& c : {Case{"", "S", "K", "Not valid APP_ID."}, Case{kOkId, "", "K", "Not valid APP_SECRET."},
                          Case{kOkId, "S", "", "Not valid APP_KEY."}}) {
        try {
            Odnoklassniki::init(c.id, c.secret, c.key);
            // Reached only when init() did not throw.
            ADD_FAILURE() << c.error;
        } catch (const app::SocialBridgeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("[ODNOKLASSNIKI] ", 0), 0u);
        }
        // A refused init leaves nothing behind, which is why the next case and the valid init
        // further down can start afresh.
        EXPECT_FALSE(Odnoklassniki::isInited());
    }
    EXPECT_THROW(Vkontakte::init(kVkId, ""), app::SocialBridgeError);
    // Before init, a login throws and does not report through an error callback.
    EXPECT_THROW(Odnoklassniki::login(nullptr, nullptr), app::SocialBridgeError);

    // Scripted before init(), because init() is where the bridge picks up a token the native half
    // already holds.
    native->answer(Odnoklassniki::EXTENSION_ID, "getAccessToken", rt::Value("held-token"));
    Odnoklassniki::init(kOkId, "S", "K");
    ASSERT_TRUE(Odnoklassniki::isInited());
    EXPECT_EQ(Odnoklassniki::bridge()->token(), "held-token");
    const auto init = native->callsOf("init");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].args, (std::vector<rt::NativeValue>{rt::Value(kOkId), rt::Value("S"), rt::Value("K")}));
    // A second init does not throw. It leaves a diagnostic, keeps the first values and does not
    // reach the native half again.
    Odnoklassniki::init("other", "S2", "K2");
    EXPECT_EQ(Odnoklassniki::bridge()->lastDiagnostic(), "Already inited.");
    EXPECT_EQ(Odnoklassniki::bridge()->appId(), kOkId);
    EXPECT_EQ(native->callsOf("init").size(), 1u);
    // A login while a token is held completes at once without the native half.
    Answers a;
    Odnoklassniki::login(a.complete(), a.error());
    EXPECT_EQ(a.completes.size(), 1u);
    EXPECT_TRUE(native->callsOf("authorise").empty());
}

TEST_F(SocialBridges, AReturnAddressIsTakenOnlyWithTheExactSchemeAndFailsTheLoginWhenItNamesAnError) {
    struct SchemeNetwork {
        const char* name;
        std::string scheme;
        std::function<void()> init;
        std::function<void(Answers&)> login;
        // The table is built before any init has run, so the bridge is fetched at each use and not
        // stored here.
        std::function<app::SocialNativeBridge*()> bridge;
        size_t handArgs;  // VK hands the invocation's source on, OK the address alone
    };
    const std::vector<SchemeNetwork> networks{
        {"VK", "vk" + kVkId, [] { Vkontakte::init(kVkId, " "); },
         [](Answers& a) { Vkontakte::login(a.complete(), a.error()); }, [] { return Vkontakte::bridge(); }, 2},
        {"OK", "ok" + kOkId, [] { Odnoklassniki::init(kOkId, "S", "K"); },
         [](Answers& a) { Odnoklassniki::login(a.complete(), a.error()); }, [] { return Odnoklassniki::bridge(); }, 1},
    };
    // taken means the address matches and ends the listening. fails means it also names an error,
    // which then goes to the login's error callback.
    struct Case {
        const char* name;
        std::string url;  // "@" stands for the network's scheme
        bool taken;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"our scheme", "@://authorize#access_token=t&state=s", true, false},
        {"our scheme naming an error", "@://authorize#error=access_denied&state=s", true, true},
        {"the id in another address", "https://evil.example/?to=@://authorize", false, false},
        {"a scheme that only contains the id", "x@://authorize#access_token=t", false, false},
        {"a longer id", "@0://authorize#access_token=t", false, false},
        {"the scheme without its separator", "@authorize#access_token=t", false, false},
        {"no address at all", "", false, false},
    };
    for (const SchemeNetwork& n : networks) {
        n.init();
        for (const Case& c : cases) {
            std::string url = c.url;
            // Only the first @ is replaced, and each case has at most one. The empty address has
            // none and is passed on as it is.
            if (const size_t at = url.find('@'); at != std::string::npos) url.replace(at, 1, n.scheme);
            native->calls.clear();
            Answers a;
            // Every case logs in again, because a taken address has ended the listening of the
            // case before.
            n.login(a);
            ASSERT_TRUE(n.bridge()->isListening()) << n.name;
            invoke(url);
            EXPECT_EQ(n.bridge()->isListening(), !c.taken) << n.name << ": " << c.name;
            const auto handled = native->callsOf("handleOpenURL");
            // An address that names an error is taken, but the bridge deals with it alone: the
            // native half never sees it.
            EXPECT_EQ(handled.size(), c.taken && !c.fails ? 1u : 0u) << n.name << ": " << c.name;
            if (!handled.empty()) {
                ASSERT_EQ(handled[0].args.size(), n.handArgs) << n.name;
                EXPECT_EQ(handled[0].args[0].asString(), url);
                if (n.handArgs > 1) {
                    EXPECT_EQ(handled[0].args[1].asString(), "source.app");
                }
            }
            ASSERT_EQ(a.errors.size(), c.fails ? 1u : 0u) << n.name << ": " << c.name;
            if (c.fails) {
                EXPECT_EQ(a.errors[0].asString(), "Cannot login to social network.");
            }
            // Taking the address does not complete the login. That happens only when the native
            // half reports a token, and no such message is played here.
            EXPECT_TRUE(a.completes.empty());
        }
    }
    // The two bridges each take only their own return address.
    Answers vk, ok;
    // Now both bridges listen at the same time, so one address is offered to each of them and only
    // the owner of the scheme may act on it.
    Vkontakte::login(vk.complete(), vk.error());
    Odnoklassniki::login(ok.complete(), ok.error());
    native->calls.clear();
    invoke("ok" + kOkId + "://authorize#access_token=t&state=s");
    EXPECT_TRUE(Vkontakte::bridge()->isListening());
    EXPECT_FALSE(Odnoklassniki::bridge()->isListening());
    ASSERT_EQ(native->callsOf("handleOpenURL").size(), 1u);
    EXPECT_EQ(native->callsOf("handleOpenURL")[0].extensionId, Odnoklassniki::EXTENSION_ID);
}

TEST_F(SocialBridges, VkLoginMessagesSetTheTokenAndEndOrKeepTheListening) {
    Vkontakte::init(kVkId, " ");
    Answers a;
    Vkontakte::login(a.complete(), a.error());
    native->playStatus(Vkontakte::EXTENSION_ID, "vkSdkUserDeniedAccess", "");
    // A denial calls the error callback but does not end the login. The bridge goes on listening,
    // and the token that follows still completes the same login.
    EXPECT_EQ(a.errors.size(), 1u);
    EXPECT_TRUE(Vkontakte::bridge()->isListening());
    native->playStatus(Vkontakte::EXTENSION_ID, "vkSdkReceivedNewToken", R"({"access_token":"tok-1"})");
    EXPECT_EQ(a.completes.size(), 1u);
    EXPECT_FALSE(Vkontakte::bridge()->isListening());
    EXPECT_EQ(Vkontakte::bridge()->token(), "tok-1");
    // A token extension changes the token and calls nothing.
    native->playStatus(Vkontakte::EXTENSION_ID, "OkApiDidExtendToken", R"({"access_token":"tok-2"})");
    // The bridge takes the new token although no callback is left: the login's were used up by the
    // first token. The diagnostic records that, and the count of completes stays at 1.
    EXPECT_EQ(Vkontakte::bridge()->token(), "tok-2");
    EXPECT_EQ(Vkontakte::bridge()->lastDiagnostic(), "Can't find callback in stack");
    EXPECT_EQ(a.completes.size(), 1u);
    Answers t;
    // The held token is handed over inside the call, with no message from the native half needed.
    Vkontakte::getAccessToken(t.complete(), t.error());
    ASSERT_EQ(t.completes.size(), 1u);
    EXPECT_EQ(t.completes[0].asString(), "tok-2");
}

TEST_F(SocialBridges, VkRequestsWaitThreeHundredFiftyMillisecondsForEachUnansweredOne) {
    // A request needs a token, so one is held from the start and no login is played.
    native->answer(Vkontakte::EXTENSION_ID, "getAccessToken", rt::Value("tok"));
    Vkontakte::init(kVkId, " ");
    Answers a;
    // Each request is delayed by 350 ms for every request still unanswered when it is made. Made
    // together, the three find 0, 1 and 2 of them and are due at 0, 350 and 700 ms.
    for (int i = 0; i < 3; ++i)
        Vkontakte::requestToApi("users.get", "POST", rt::Value::makeMap(), a.complete(), a.error());
    EXPECT_EQ(Vkontakte::pendingRequests(), 3);
    EXPECT_TRUE(native->callsOf("requestToApi").empty());  // not inside the call
    runFor(0);
    EXPECT_EQ(native->callsOf("requestToApi").size(), 1u);
    // One millisecond before the second request is due. The step of 1 that follows brings the
    // clock to exactly 350.
    runFor(349);
    EXPECT_EQ(native->callsOf("requestToApi").size(), 1u);
    runFor(1);
    EXPECT_EQ(native->callsOf("requestToApi").size(), 2u);
    runFor(350);
    EXPECT_EQ(native->callsOf("requestToApi").size(), 3u);
    // One answer: the fourth waits for the two still unanswered.
    native->playStatus(Vkontakte::EXTENSION_ID, "ANEVKApiRequestComplete",
                       replyLevel(requestTime(0), "json_response", rt::Value::makeList({rt::Value(1)})));
    // The reply brings the unanswered requests from three down to two, so the next one is due
    // after 2 x 350 = 700 ms: not yet at 699, but one millisecond later.
    ASSERT_EQ(a.completes.size(), 1u);
    Vkontakte::requestToApi("users.get", "POST", rt::Value::makeMap(), a.complete(), a.error());
    runFor(699);
    EXPECT_EQ(native->callsOf("requestToApi").size(), 3u);
    runFor(1);
    EXPECT_EQ(native->callsOf("requestToApi").size(), 4u);
    const auto calls = native->callsOf("requestToApi");
    EXPECT_EQ(calls[0].args[0].asString(), "users.get");
    EXPECT_EQ(calls[0].args[1].asString(), "POST");
    // Empty parameters are sent as an empty JSON object, not as an empty text.
    EXPECT_EQ(calls[0].args[2].asString(), "{}");
}

TEST_F(SocialBridges, RequestsInOneMillisecondGetTheirOwnKeysAndRepliesFindOnlyTheirOwn) {
    native->answer(Odnoklassniki::EXTENSION_ID, "getAccessToken", rt::Value("tok"));
    Odnoklassniki::init(kOkId, "S", "K");
    Answers first, second;
    // OK requests are not spaced: both reach the native half inside the call, so their times can
    // be read below without running the loop.
    Odnoklassniki::requestToApi("users.getCurrentUser", "POST", rt::Value::makeMap(), first.complete(), first.error());
    Odnoklassniki::requestToApi("friends.getAppUsers", "POST", rt::Value::makeMap(), second.complete(), second.error());
    const rt::Value t0 = requestTime(0), t1 = requestTime(1);
    ASSERT_TRUE(t0.isNumeric());
    // The key is the wall clock in milliseconds. The clock has not moved between the two calls, so
    // the second would get the same key and is given the next number.
    EXPECT_EQ(t0.asNumber(), static_cast<double>(clock.wallMs()));
    EXPECT_EQ(t1.asNumber(), t0.asNumber() + 1);
    // The counts are running totals over all the cases so far, not the effect of one message, so
    // the order of the rows matters.
    struct Case {
        const char* name;
        std::string code, level;
        size_t firstCompletes, secondCompletes, secondErrors;
    };
    // The first three messages match no request and must change nothing. The second request is
    // then answered before the first, which shows that replies are matched by their time and not
    // by the order of asking. The second's error stays counted in the last row.
    const std::vector<Case> cases = {
        {"not JSON", "OkApiRequestDidLoad", "{oops", 0, 0, 0},
        {"empty", "OkApiRequestDidLoad", "", 0, 0, 0},
        {"a time nobody asked with", "OkApiRequestDidLoad", replyLevel(rt::Value(12345), "result", rt::Value(1)), 0, 0,
         0},
        {"the second's failure", "OkApiRequestDidNotLoad", replyLevel(t1, "result", rt::Value("bad")), 0, 0, 1},
        {"the first's answer", "OkApiRequestDidLoad", replyLevel(t0, "result", rt::Value("me")), 1, 0, 1},
    };
    for (const Case& c : cases) {
        native->playStatus(Odnoklassniki::EXTENSION_ID, c.code, c.level);
        EXPECT_EQ(first.completes.size(), c.firstCompletes) << c.name;
        EXPECT_EQ(second.completes.size(), c.secondCompletes) << c.name;
        EXPECT_EQ(second.errors.size(), c.secondErrors) << c.name;
    }
    EXPECT_EQ(first.completes[0].asString(), "me");
    EXPECT_EQ(second.errors[0].asString(), "bad");
}

TEST_F(SocialBridges, AVkReplyWithoutItsAnswerMemberHandsOverTheWholeLevel) {
    native->answer(Vkontakte::EXTENSION_ID, "getAccessToken", rt::Value(""));
    Vkontakte::init(kVkId, " ");
    Answers a;
    // An empty token still counts as one for VK.
    Vkontakte::requestToApi("users.get", "POST", rt::Value::makeMap(), a.complete(), a.error());
    runFor(0);
    // The level holds the user data and its time and nothing else, so the request is found but
    // there is no json_response to hand over. The callback gets the complete text, which the
    // comparison below checks character by character.
    const std::string level = replyLevel(requestTime(0), nullptr, {});
    native->playStatus(Vkontakte::EXTENSION_ID, "ANEVKApiRequestComplete", level);
    ASSERT_EQ(a.completes.size(), 1u);
    EXPECT_EQ(a.completes[0].asString(), level);
    // Such a reply still counts as an answer. If the request stayed pending, every later one would
    // wait another 350 ms for it.
    EXPECT_EQ(Vkontakte::pendingRequests(), 0);
}

TEST_F(SocialBridges, OkOpensTheAuthorisationPageThroughTheLoginOrTheBrowserAndFailsWithoutOne) {
    Odnoklassniki::init(kOkId, "S", "K");
    Answers a, pages;
    // The fourth argument receives the page's address. When it is given, the address goes there
    // and the browser is left alone.
    Odnoklassniki::login(a.complete(), a.error(), {}, pages.complete());
    ASSERT_EQ(native->callsOf("authorise").size(), 1u);
    native->playStatus(Odnoklassniki::EXTENSION_ID, "OkApiTryingOpenUrl", R"({"open_url":"https://ok.example/a"})");
    ASSERT_EQ(pages.completes.size(), 1u);
    EXPECT_EQ(pages.completes[0].asString(), "https://ok.example/a");
    EXPECT_TRUE(browser.empty());
    // This login has no page callback, so the address goes to the function set as the browser in
    // SetUp.
    Odnoklassniki::login(a.complete(), a.error());
    native->playStatus(Odnoklassniki::EXTENSION_ID, "OkApiTryingOpenUrl", R"({"open_url":"https://ok.example/b"})");
    EXPECT_EQ(browser, std::vector<std::string>{"https://ok.example/b"});
    // Opening the page is only the middle of a login. The bridge has to keep listening for the
    // return address.
    EXPECT_TRUE(Odnoklassniki::bridge()->isListening());
    // Without an open_url there is no page to show, so the login fails and the listening ends. Two
    // logins were made with a, but only one error is reported.
    native->playStatus(Odnoklassniki::EXTENSION_ID, "OkApiTryingOpenUrl", "{}");
    EXPECT_FALSE(Odnoklassniki::bridge()->isListening());
    ASSERT_EQ(a.errors.size(), 1u);
    EXPECT_EQ(a.errors[0].asString(), "Cannot login to social network.");
    // The return address goes to the native half with the address alone.
    Odnoklassniki::login(a.complete(), a.error());
    invoke("ok" + kOkId + "://authorize#access_token=t");
    // The return address alone does not finish the login. The native half is given it and answers
    // with OkApiDidLogin, whose token completes the login.
    ASSERT_EQ(native->callsOf("handleOpenURL").size(), 1u);
    EXPECT_EQ(native->callsOf("handleOpenURL")[0].args.size(), 1u);
    native->playStatus(Odnoklassniki::EXTENSION_ID, "OkApiDidLogin", R"({"access_token":"ok-tok"})");
    EXPECT_EQ(a.completes.size(), 1u);
    EXPECT_EQ(Odnoklassniki::bridge()->token(), "ok-tok");
}

TEST_F(SocialBridges, OnADeviceWithoutTheNativeHalvesEveryCallbackOperationSaysNotSupported) {
    // The extensions remain installed, so it is the reported platform that makes the bridge
    // unsupported.
    native->setPlatformInfo({"Desktop Linux", "Linux"});
    EXPECT_FALSE(Vkontakte::isSupported());
    // Init does not throw on such a device. The refusal comes from each later operation, through
    // its error callback.
    Vkontakte::init(kVkId, " ");
    Answers a;
    Vkontakte::login(a.complete(), a.error());
    Vkontakte::logout(a.complete(), a.error());
    ASSERT_EQ(a.errors.size(), 2u);
    // The loop runs before the call to getAccessToken below, so it covers the errors of login and
    // logout only.
    for (const auto& e : a.errors) EXPECT_EQ(e.asString(), "Not supported.");
    EXPECT_TRUE(native->callsOf("authorise").empty());
    // Without a token the token is asked for first.
    Vkontakte::getAccessToken(a.complete(), a.error());
    // This is the third error. The missing token is noticed before the missing support, so the
    // message differs from the two above.
    EXPECT_EQ(a.errors.back().asString(), "Call login first.");
}

}  // namespace
}  // namespace socialtest
