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
    void openWebView(const std::string& url, std::function<void()> onClose) override;
};

// Addresses handed to the system's browser.
class RecordingOpener : public rt::UrlOpener {
public:
    std::vector<std::string> opened;
    using rt::UrlOpener::open;
    bool open(const std::string& url, Done done) override;
};

// The social applications these tests' sandboxes know.
devserver::SocialSandbox::Settings testApplications();

// The harness's dev server again, with the social applications.
void restartWithSocialApplications(std::unique_ptr<devserver::DevServer>& server, rt::EventLoop& loop);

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

    std::string base() const;
    const devserver::SocialSandbox::Settings& ids() const;

    void SetUp() override;

    void TearDown() override;

    // Serves the loop with time moving (VK's spaced requests wait on timers).
    bool pumpTimed(const std::function<bool()>& pred);
    // What arrived at a sandbox path, in order.
    std::vector<devserver::HttpArrival> at(const std::string& path) const;
    // OK's web-API requests of one method.
    std::vector<devserver::HttpArrival> okCalls(const std::string& method) const;
};

}  // namespace socialtest
