/*
 * Builds a whole lobby client inside a test, against the test server, and gives tests ways to
 * drive and inspect it. Starting makes the loading object, lets one pulse tick make the
 * application object and then attaches the automation commands. After that a test either calls
 * into the client directly or sends JSON commands through the channel. Helpers that reach through
 * the client or the channel need a started client, since both pointers are null before the start
 * and after shutDown().
 */
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {

// The environment's source tree wins over the built-in directory; only its path gets "assets/art"
// appended.
std::filesystem::path artDir() {
    if (const char* src = std::getenv("TOLVANE_SOURCE_DIR")) return std::filesystem::path(src) / "assets/art";
    return TOLVANE_ART_DIR;
}

// The client goes before the server it talks to. A test may have called shutDown() already, as a
// second call finds only empty pointers.
void LobbyClientTest::TearDown() {
    shutDown();
    servertest::ServerTest::TearDown();
}

// Built anew on each call, so entries added to extraSettings after the start do not reach the
// running client.
rt::Settings LobbyClientTest::settings() const {
    rt::Settings s;
    s.set("server.rest_base_url", server->restBaseUrl());
    s.set("server.payment_base_url", server->paymentBaseUrl());
    s.set("server.vendor_secret", servertest::kSecret);
    s.set("billing.sandbox_url", server->billingBaseUrl());
    s.set("billing.purchase_key", kPurchaseKey);
    s.set("game_services.sandbox_url", server->gameServicesBaseUrl());
    s.set("storage_dir", storage.string());
    s.set("device.device_id", servertest::kVendor);
    // Pictures a person wants to look at go where they asked.
    if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) s.set("automation.snapshot_dir", dir);
    for (const auto& [key, value] : extraSettings) s.set(key, value);
    return s;
}

std::filesystem::path LobbyClientTest::snapshotDir() const {
    return client::LobbyAutomation::snapshotDirectory(settings());
}

nlohmann::json LobbyClientTest::snapshotAs(const std::string& name) {
    std::error_code ec;
    // With the error code a missing file does not throw; a file found afterwards comes from this
    // call.
    std::filesystem::remove(snapshotDir() / name, ec);
    return command({{"cmd", "snapshot"}, {"path", name}});
}

rt::DeviceInfo LobbyClientTest::device() const {
    rt::DeviceInfo::Sources sources = rt::DeviceInfo::Sources::system();
    // The machine's own network interfaces are left out, so the device info does not vary with
    // them.
    sources.interfaces = [] { return std::vector<rt::NetworkInterface>{}; };
    return rt::DeviceInfo::read(settings(), sources);
}

// Billing and clipboard are new on each call, while analytics is the fixture's own, so tests can
// read what was sent.
app::Velmorin::Options LobbyClientTest::options() const {
    app::Velmorin::Options o;
    o.artDir = artDir();
    o.device = device();
    o.analytics = analytics;
    o.billing = std::make_shared<testsupport::RecordingBillingService>();
    o.clipboard = std::make_shared<testsupport::RecordingClipboard>();
    return o;
}

app::Velmorin::Backend LobbyClientTest::headless() { return {loop, application, pulse, stage, nullptr, 0}; }

void LobbyClientTest::startClient() { startClientWith(options(), headless()); }

void LobbyClientTest::startClientWith(app::Velmorin::Options o) { startClientWith(std::move(o), headless()); }

void LobbyClientTest::startClientWith(app::Velmorin::Options o, app::Velmorin::Backend backend) {
    // Call shutDown() before a second start: this assignment destroys an earlier loading object,
    // and with it the client that the automation was made on.
    loadingObject = std::make_unique<app::Preloader>(backend, settings(), std::move(o));
    // The first frame finds the content loaded and makes the application object.
    pulse.tick();
    client = loadingObject->application();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->hasSlotArt());
    attachAutomation();
}

void LobbyClientTest::attachAutomation() {
    automation = std::make_unique<client::LobbyAutomation>(
        *client, [this] { quitAsked = true; }, snapshotDir());
    channel = std::make_unique<rt::AutomationChannel>(loop);
    automation->registerCommands(*channel);
}

// Users go before what they use: the channel runs the automation's commands, the automation works
// on the client, and the loading object owns the client.
void LobbyClientTest::shutDown() {
    channel.reset();
    automation.reset();
    client = nullptr;
    loadingObject.reset();
}

app::MainPanelView& LobbyClientTest::view() { return client->rootView(); }

app::GameController& LobbyClientTest::controller() { return view().controller(); }

app::WindowsManager& LobbyClientTest::windows() { return *view().windowsManager(); }

size_t LobbyClientTest::count(const std::string& className) {
    size_t n = 0;
    for (const app::AbstractWindow* w : windows().windows()) n += className == w->getClassName() ? 1u : 0u;
    return n;
}

bool LobbyClientTest::isOpen(const std::string& className) { return count(className) > 0; }

app::AndroidZantrovaApi* LobbyClientTest::host() { return view().androidSlotHost(); }

void LobbyClientTest::setContextValid(bool valid) {
    if (valid) client->gpu().context().create();
    else client->gpu().context().lose();
}

nlohmann::json LobbyClientTest::command(const nlohmann::json& request) {
    return nlohmann::json::parse(channel->handleLine(request.dump()));
}

nlohmann::json LobbyClientTest::state() { return command({{"cmd", "state"}}); }

nlohmann::json LobbyClientTest::tap(const std::string& path) { return command({{"cmd", "tap"}, {"path", path}}); }

// Walks depth first and ignores visibility. A nameless node is written as "#" and its index among
// all its siblings, so the third child may give "a/#2/b".
std::optional<std::string> LobbyClientTest::pathOf(const std::string& name) {
    const nlohmann::json tree = command({{"cmd", "tree"}, {"layer", "gpu"}})["tree"];
    std::optional<std::string> found;
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node,
                                                                              const std::string& path) {
        if (found) return;
        if (node["name"] == name) {
            found = path;
            return;
        }
        if (!node.contains("children")) return;
        for (size_t i = 0; i < node["children"].size(); ++i) {
            const nlohmann::json& c = node["children"][i];
            const std::string own = c["name"].is_string() && !c["name"].get<std::string>().empty()
                                        ? c["name"].get<std::string>()
                                        : "#" + std::to_string(i);
            walk(c, path + "/" + own);
        }
    };
    for (size_t i = 0; i < tree["children"].size() && !found; ++i) {
        const nlohmann::json& c = tree["children"][i];
        walk(c, c["name"].get<std::string>());
    }
    return found;
}

void LobbyClientTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        loop.advance(1000.0 / 60.0);
        pulse.tick();
    }
}

void LobbyClientTest::closeAllWindows() {
    // At most 30 rounds, or 3000 ms of the loop's clock, so a window that ignores the back key
    // fails the assertion instead of hanging.
    for (int i = 0; i < 30 && windows().isViewWindows(); ++i) {
        windows().doBackButtonRules();
        loop.advance(100);
    }
    ASSERT_FALSE(windows().isViewWindows());
}

std::vector<std::string> LobbyClientTest::openWindows() {
    std::vector<std::string> out;
    for (const app::AbstractWindow* w : windows().windows()) out.emplace_back(w->getClassName());
    return out;
}

// Unlike pathOf(), it skips everything below a hidden node. A node without a "visible" entry is
// searched through but is no match itself. An empty at starts the path with the node's own name,
// and an empty result means nothing was found.
std::string LobbyClientTest::find(const nlohmann::json& node, const std::string& name, const std::string& at) {
    const std::string here = at.empty() ? node.value("name", "#") : at;
    if (node.value("name", "") == name && node.value("visible", false)) return here;
    if (!node.value("visible", true)) return {};
    const nlohmann::json& children = node.contains("children") ? node["children"] : nlohmann::json::array();
    for (size_t i = 0; i < children.size(); ++i) {
        const std::string childName = children[i].value("name", "");
        const std::string step = childName.empty() ? "#" + std::to_string(i) : childName;
        const std::string found = find(children[i], name, here + "/" + step);
        if (!found.empty()) return found;
    }
    return {};
}

// Waits for both the user and the first credit; false means they did not both come.
bool LobbyClientTest::loggedIn() {
    return pump([&] { return controller().isInitUser() && view().credit().has_value(); });
}

}  // namespace lobbyclient
