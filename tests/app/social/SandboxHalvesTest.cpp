// The desktop halves of VK's and OK's SDKs against the dev server's sandboxes: the sign-in's
// return address is taken only with our scheme and the state nonce of the sign-in under way, and
// the session is kept for the application id across runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/services/SocialSandboxHalves.h"
#include "runtime/services/WebView.h"
#include "tests/app/social/SocialWorld.h"

namespace socialtest {
namespace {

// One network's half with what a test needs to drive it.
struct Network {
    const char* name;
    std::function<std::shared_ptr<rt::SandboxSocialHalf>(rt::EventLoop&, rt::HttpClient&, rt::SandboxHalfConfig)> make;
    std::string appId;
    // The arguments of the "init" call. The application id must come first, because half()
    // overwrites that place.
    std::vector<rt::NativeValue> init;
    // The status code of a successful sign-in, which differs between the networks; a failed one is
    // reported as "OkApiDidNotLogin" by both.
    const char* didLogin;
};

class SandboxHalves : public SocialSandboxTest {
protected:
    std::vector<rt::NativeStatus> reports;
    std::vector<std::string> handedToSystem;
    std::string kept;  // the session store's record

    std::vector<Network> networks() const {
        return {
            {"vk",
             [](rt::EventLoop& l, rt::HttpClient& h, rt::SandboxHalfConfig c) {
                 return std::make_shared<rt::DesktopVkHalf>(l, h, std::move(c));
             },
             ids().vkAppId,
             {rt::Value(ids().vkAppId), rt::Value(" ")},
             "vkSdkReceivedNewToken"},
            {"ok",
             [](rt::EventLoop& l, rt::HttpClient& h, rt::SandboxHalfConfig c) {
                 return std::make_shared<rt::DesktopOkHalf>(l, h, std::move(c));
             },
             ids().okAppId,
             {rt::Value(ids().okAppId), rt::Value(ids().okAppSecret), rt::Value(ids().okAppKey)},
             "OkApiDidLogin"},
        };
    }
    // Makes a half as a fresh run of the program would. The id is passed apart from the network,
    // so that a test can start a half for another application with everything else unchanged.
    std::shared_ptr<rt::SandboxSocialHalf> half(const Network& n, const std::string& appId) {
        rt::SandboxHalfConfig config;
        config.sandboxUrl = base() + n.name + "/";
        config.openAddress = [this](const std::string& url) {
            handedToSystem.push_back(url);
            return true;
        };
        // The record lives in the fixture, not in the half, so the next half made reads what an
        // earlier one stored.
        config.tokens = {[this] { return kept; }, [this](const std::string& r) { kept = r; }};
        auto h = n.make(loop, *http, std::move(config));
        // Attached before init, so that a status reported during it is not lost.
        h->attach([this](const rt::NativeStatus& s) { reports.push_back(s); });
        std::vector<rt::NativeValue> init = n.init;
        init[0] = rt::Value(appId);
        h->call("init", init);
        return h;
    }
    // The sign-in's return address: VK's half hands it to the system; OK's shows a page whose
    // redirect a web view reports as a load error at that address.
    std::string signIn(rt::SandboxSocialHalf& h) {
        // Old reports would otherwise satisfy the wait below and give the address of an earlier
        // sign-in.
        reports.clear();
        handedToSystem.clear();
        h.call("authorise", {rt::Value()});
        // The pointer leads into reports and may be invalid once another status is added, so
        // page() is called afresh each time.
        auto page = [&]() -> const rt::NativeStatus* {
            for (const rt::NativeStatus& s : reports)
                if (s.code == "OkApiTryingOpenUrl") return &s;
            return nullptr;
        };
        // Whichever comes first decides the way. An empty string is returned when neither comes in
        // time, when the status holds no readable JSON, or when the page gives no load error.
        if (!pump([&] { return !handedToSystem.empty() || page() != nullptr; })) return {};
        if (!handedToSystem.empty()) return handedToSystem[0];
        const auto level = rt::Value::fromJsonText(page()->level);
        if (!level) return {};
        rt::DesktopWebView web(loop, *http);
        std::string location;
        web.addEventListener(rt::WebView::ERROR,
                             [&](rt::Event& e) { location = e.dataAs<rt::WebViewError>()->location; });
        web.loadURL(level->get("open_url").asString());
        pump([&] { return !location.empty(); });
        return location;
    }
    // What the half reports on being handed the address.
    std::string answerTo(rt::SandboxSocialHalf& h, const std::string& url) {
        reports.clear();
        h.call("handleOpenURL", {rt::Value(url)});
        pump([&] { return !reports.empty(); });
        // Only the first status counts, and an empty code means that the half stayed silent.
        return reports.empty() ? "" : reports[0].code;
    }
    // Changes the first occurrence only, and returns the address unchanged if the text is not in
    // it.
    static std::string replaced(std::string url, const std::string& what, const std::string& with) {
        const size_t at = url.find(what);
        if (at != std::string::npos) url.replace(at, what.size(), with);
        return url;
    }
};

TEST_F(SandboxHalves, TheReturnAddressIsTakenOnlyWithOurSchemeAndTheStateOfTheSignInUnderWay) {
    for (const Network& n : networks()) {
        auto h = half(n, n.appId);
        const std::string address = signIn(*h);
        ASSERT_EQ(address.rfind(std::string(n.name) + n.appId + "://authorize", 0), 0u) << n.name << " " << address;
        const auto params = rt::SandboxWire::paramsOf(address);
        ASSERT_EQ(params.count("state"), 1u);
        // The length is fixed here because the case "another state" puts 32 zeros in its place:
        // only the value then differs, not the form.
        ASSERT_EQ(params.at("state").size(), 32u);
        const std::string state = params.at("state");
        struct Case {
            const char* name;
            std::string url;
            bool taken;
        };
        // The order matters. The four wrong addresses come first and must not end the sign-in
        // under way, as the right one is still taken after them. That one uses the state up, so
        // the same address is refused the second time.
        const std::vector<Case> cases{
            {"another state", replaced(address, state, std::string(32, '0')), false},
            {"no state", replaced(address, "state=" + state, "x=1"), false},
            {"a scheme that only contains ours", "x" + address, false},
            {"another application's scheme", replaced(address, n.appId, n.appId + "1"), false},
            {"our address with our state", address, true},
            {"the same address again", address, false},
        };
        for (const Case& c : cases) {
            const std::string code = answerTo(*h, c.url);
            EXPECT_EQ(code, c.taken ? n.didLogin : "OkApiDidNotLogin") << n.name << ": " << c.name;
            if (c.taken) {
                const auto level = rt::Value::fromJsonText(reports[0].level);
                ASSERT_TRUE(level);
                EXPECT_EQ(level->get("access_token").asString(), h->token());
            }
        }
        ASSERT_FALSE(h->token().empty()) << n.name;
        // The sandbox server knows OK's network as "cm", so the name is translated for each call
        // to it.
        EXPECT_EQ(server->social().personOf(n.name == std::string("ok") ? "cm" : n.name, h->token()),
                  devserver::SocialSandbox::playerId(n.name == std::string("ok") ? "cm" : n.name));
        // A sign-in that the sandbox refuses comes back with an error and gives no token.
        h->call("logout", {});
        server->social().scriptSignIn(n.name == std::string("ok") ? "cm" : n.name,
                                      devserver::SocialSandbox::SignIn::Deny);
        const std::string refused = signIn(*h);
        ASSERT_FALSE(refused.empty()) << n.name;
        EXPECT_EQ(answerTo(*h, refused), "OkApiDidNotLogin") << n.name;
        EXPECT_TRUE(h->token().empty());
        // The store is shared by the networks in this loop, so the next one must start without a
        // record.
        kept.clear();
    }
}

TEST_F(SandboxHalves, TheSessionIsKeptForTheApplicationIdAcrossRunsAndALogoutForgetsIt) {
    for (const Network& n : networks()) {
        kept.clear();
        std::string token;
        {
            auto first = half(n, n.appId);
            EXPECT_TRUE(first->call("getAccessToken", {}).isNull()) << n.name;
            ASSERT_EQ(answerTo(*first, signIn(*first)), n.didLogin) << n.name;
            token = first->token();
        }
        struct Case {
            const char* name;
            std::string appId;
            bool session;
        };
        // The other id is ours with its last character replaced by 9, so it has the same length
        // and differs in one place. An application id that itself ended in 9 would make the two
        // cases the same.
        for (const Case& c : {Case{"the same application", n.appId, true},
                              Case{"another application", n.appId.substr(0, n.appId.size() - 1) + "9", false}}) {
            auto next = half(n, c.appId);
            const rt::NativeValue held = next->call("getAccessToken", {});
            EXPECT_EQ(held.isNull(), !c.session) << n.name << ": " << c.name;
            if (c.session) {
                EXPECT_EQ(held.asString(), token);
            }
        }
        // A half that never signed in itself does the logout, and one made after it must find
        // nothing, so the logout has to reach the store and not just the half's own memory.
        auto last = half(n, n.appId);
        last->call("logout", {});
        auto after = half(n, n.appId);
        EXPECT_TRUE(after->call("getAccessToken", {}).isNull()) << n.name << ": a logout ends the kept session";
    }
}

}  // namespace
}  // namespace socialtest
