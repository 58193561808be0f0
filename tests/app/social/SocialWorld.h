#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/SocialNetwork.h"
#include "app/controller/SocialSettings.h"
#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/Odnoklassniki.h"
#include "app/extensions/Vkontakte.h"
#include "runtime/core/Application.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/FacebookSdk.h"
#include "runtime/services/SocialSandboxHalves.h"
#include "runtime/services/UrlOpener.h"
#include "runtime/services/WebView.h"
#include "tests/app/controller/LobbyWorld.h"
#include "tests/app/server/ServerTestHarness.h"

namespace socialtest {

// The lobby view of the social tests: the recording view that also keeps the web view's
// address and close function.
class SocialView : public lobbytest::RecordingView {
public:
    std::string webViewUrl;
    std::function<void()> webViewClose;
    void openWebView(const std::string& url, std::function<void()> onClose) override {
        add("openWebView");
        webViewUrl = url;
        webViewClose = std::move(onClose);
    }
};

// Addresses handed to the system's browser.
class RecordingOpener : public rt::UrlOpener {
public:
    std::vector<std::string> opened;
    using rt::UrlOpener::open;
    bool open(const std::string& url, Done done) override {
        opened.push_back(url);
        if (done) done(true);
        return true;
    }
};

// The social applications these tests' sandboxes know.
inline devserver::SocialSandbox::Settings testApplications() {
    return {"1000000000000007", "7000007", "1200000007", "00112233445566778899AABB", "TESTAPPKEYABCDEFG"};
}

// The harness's dev server again, with the social applications.
inline void restartWithSocialApplications(std::unique_ptr<devserver::DevServer>& server, rt::EventLoop& loop) {
    server.reset();
    devserver::DevServerOptions options;
    options.vendorSecret = servertest::kSecret;
    options.social = testApplications();
    server = std::make_unique<devserver::DevServer>(loop, options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    app::AppServer::configure(server->restBaseUrl(), server->paymentBaseUrl(), servertest::kSecret);
}

// The three networks' back ends as the desktop client makes them, against the dev server's
// sandboxes: the Facebook SDK's desktop side, the VK and OK desktop halves on a desktop native
// bridge, and the system's routing of the application's own return addresses.
class SocialSandboxTest : public servertest::ServerTest {
protected:
    rt::Application application{loop};
    std::unique_ptr<rt::HttpClient> http;
    std::shared_ptr<RecordingOpener> browser = std::make_shared<RecordingOpener>();
    std::shared_ptr<rt::OwnSchemeUrlOpener> opener;
    std::shared_ptr<rt::DesktopNativeBridge> bridge;
    SocialView view;

    std::string base() const { return server->paymentBaseUrl(); }
    const devserver::SocialSandbox::Settings& ids() const { return server->social().settings(); }

    void SetUp() override {
        servertest::ServerTest::SetUp();
        restartWithSocialApplications(server, loop);
        http = std::make_unique<rt::HttpClient>(loop);
        opener = std::make_shared<rt::OwnSchemeUrlOpener>(loop, application, browser);
        opener->setOwnSchemes({"fb" + ids().fbAppId, "vk" + ids().vkAppId, "ok" + ids().okAppId});
        bridge = std::make_shared<rt::DesktopNativeBridge>(rt::NativePlatformInfo{"Desktop Linux", "Linux"});
        auto open = [o = opener](const std::string& url) { return o->open(url); };
        bridge->addHalf(
            app::Vkontakte::EXTENSION_ID,
            std::make_shared<rt::DesktopVkHalf>(loop, *http, rt::SandboxHalfConfig{base() + "vk/", open, {}}));
        bridge->addHalf(
            app::Odnoklassniki::EXTENSION_ID,
            std::make_shared<rt::DesktopOkHalf>(loop, *http, rt::SandboxHalfConfig{base() + "ok/", open, {}}));
        app::ExtensionBridge::set(bridge);
        app::ExtensionBridge::setEnvironment(&loop, &application, open);
        app::SocialSettings s;
        s.fbAppId = ids().fbAppId;
        s.vkAppId = ids().vkAppId;
        s.okAppId = ids().okAppId;
        s.okAppSecret = ids().okAppSecret;
        s.okAppKey = ids().okAppKey;
        s.facebook = std::make_shared<rt::DesktopFacebookSdk>(loop, *http, base() + "fb/");
        s.clock = &clock;
        app::SocialSettings::set(s);
    }

    void TearDown() override {
        app::SocialNetwork::reset();
        app::Vkontakte::reset();
        app::Odnoklassniki::reset();
        app::ExtensionBridge::set(nullptr);
        app::ExtensionBridge::setEnvironment(nullptr, nullptr, nullptr);
        app::SocialSettings::set({});
        http.reset();
        servertest::ServerTest::TearDown();
    }

    // Serves the loop with time moving (VK's spaced requests wait on timers).
    bool pumpTimed(const std::function<bool()>& pred) {
        return pump([&] {
            loop.advance(10);
            return pred();
        });
    }
    // What arrived at a sandbox path, in order.
    std::vector<devserver::HttpArrival> at(const std::string& path) const {
        std::vector<devserver::HttpArrival> out;
        for (const auto& a : server->httpArrivals())
            if (a.path == path) out.push_back(a);
        return out;
    }
    // OK's web-API requests of one method.
    std::vector<devserver::HttpArrival> okCalls(const std::string& method) const {
        std::vector<devserver::HttpArrival> out;
        for (const auto& a : at("/ok/fb.do"))
            if (a.field("method") == method) out.push_back(a);
        return out;
    }
};

}  // namespace socialtest
