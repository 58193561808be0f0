/*
 * Builds the world in which the social tests run real network back ends against a local dev
 * server. SetUp replaces the harness's server with one that knows the social applications, then
 * hands the same ids to the client's settings and return schemes, so both ends agree. Requests go
 * through the HTTP client to the server's sandboxes, and browser addresses go through an opener
 * that ends in a recorder. Tests drive the loop with pumpTimed and read what arrived through at
 * and okCalls.
 */
#include "tests/app/social/SocialWorld.h"

namespace socialtest {

// Nothing opens: the close function is kept so that a test can call it when the user would have
// closed the page.
void SocialView::openWebView(const std::string& url, std::function<void()> onClose) {
    add("openWebView");
    webViewUrl = url;
    webViewClose = std::move(onClose);
}

bool RecordingOpener::open(const std::string& url, Done done) {
    opened.push_back(url);
    // The opening is reported as done at once, before open returns; a caller may pass no callback.
    if (done) done(true);
    return true;
}

devserver::SocialSandbox::Settings testApplications() {
    return {"1000000000000007", "7000007", "1200000007", "00112233445566778899AABB", "TESTAPPKEYABCDEFG"};
}

void restartWithSocialApplications(std::unique_ptr<devserver::DevServer>& server, rt::EventLoop& loop) {
    // The old server goes before the new one is made. The client is configured again at the end
    // because its addresses still belong to the old one.
    server.reset();
    devserver::DevServerOptions options;
    options.vendorSecret = servertest::kSecret;
    options.social = testApplications();
    server = std::make_unique<devserver::DevServer>(loop, options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    app::AppServer::configure(server->restBaseUrl(), server->paymentBaseUrl(), servertest::kSecret);
}

std::string SocialSandboxTest::base() const { return server->paymentBaseUrl(); }

const devserver::SocialSandbox::Settings& SocialSandboxTest::ids() const { return server->social().settings(); }

void SocialSandboxTest::SetUp() {
    servertest::ServerTest::SetUp();
    // Has to come before anything that calls base() or ids(), since both read from the server that
    // is replaced here.
    restartWithSocialApplications(server, loop);
    http = std::make_unique<rt::HttpClient>(loop);
    opener = std::make_shared<rt::OwnSchemeUrlOpener>(loop, application, browser);
    opener->setOwnSchemes({"fb" + ids().fbAppId, "vk" + ids().vkAppId, "ok" + ids().okAppId});
    bridge = std::make_shared<rt::DesktopNativeBridge>(rt::NativePlatformInfo{"Desktop Linux", "Linux"});
    // The lambda holds its own share of the opener, so the halves and the environment can use it
    // however long they live.
    auto open = [o = opener](const std::string& url) { return o->open(url); };
    bridge->addHalf(app::Vkontakte::EXTENSION_ID,
                    std::make_shared<rt::DesktopVkHalf>(loop, *http, rt::SandboxHalfConfig{base() + "vk/", open, {}}));
    bridge->addHalf(app::Odnoklassniki::EXTENSION_ID,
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

void SocialSandboxTest::TearDown() {
    // Undoes SetUp from the outside in: networks, extensions, bridge and settings let go before
    // the HTTP client they were built on is destroyed.
    app::SocialNetwork::reset();
    app::Vkontakte::reset();
    app::Odnoklassniki::reset();
    app::ExtensionBridge::set(nullptr);
    app::ExtensionBridge::setEnvironment(nullptr, nullptr, nullptr);
    app::SocialSettings::set({});
    http.reset();
    servertest::ServerTest::TearDown();
}

bool SocialSandboxTest::pumpTimed(const std::function<bool()>& pred) {
    return pump([&] {
        // Time moves by 10 before each check, so even a condition that already holds costs one
        // step.
        loop.advance(10);
        return pred();
    });
}

std::vector<devserver::HttpArrival> SocialSandboxTest::at(const std::string& path) const {
    std::vector<devserver::HttpArrival> out;
    for (const auto& a : server->httpArrivals())
        if (a.path == path) out.push_back(a);
    return out;
}

std::vector<devserver::HttpArrival> SocialSandboxTest::okCalls(const std::string& method) const {
    std::vector<devserver::HttpArrival> out;
    // OK's methods share one path and differ in the "method" field, so the path alone cannot tell
    // them apart.
    for (const auto& a : at("/ok/fb.do"))
        if (a.field("method") == method) out.push_back(a);
    return out;
}

}  // namespace socialtest
