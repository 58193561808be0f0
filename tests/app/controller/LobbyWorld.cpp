/*
 * Stands in for the lobby around a real GameController, so that tests can read what the controller
 * did as lines of text. View calls and probe ticks go through RecordingView::add into one list,
 * which keeps their relative order, and count, has and only search that list. LobbyTest builds the
 * controller from the fixture's loop, server address and tracker, and replies scripted on the
 * server have to be queued before the request they answer. Time moves when a test advances the
 * loop, while server replies are waited for separately.
 */
#include "tests/app/controller/LobbyWorld.h"

namespace lobbytest {

void RecordingView::add(std::string c) { calls.push_back(std::move(c)); }

// Matches the bare name or the name followed by a space, so "goToSlot" counts "goToSlot 4" but a
// longer name with the same beginning is left out.
size_t RecordingView::count(const std::string& name) const {
    return static_cast<size_t>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c == name || c.rfind(name + " ", 0) == 0; }));
}

// Compares the whole line with its arguments: after "setBonusTime 600", has("setBonusTime") is
// false while count gives 1.
bool RecordingView::has(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A line is added once for each name it matches, so passing the same name twice would list its
// calls twice.
std::vector<std::string> RecordingView::only(std::initializer_list<const char*> names) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        for (const char* n : names)
            if (c == n || c.rfind(std::string(n) + " ", 0) == 0) out.push_back(c);
    return out;
}

void RecordingView::onSlotDownloadStateChange(int id, bool d) {
    add("onSlotDownloadStateChange " + std::to_string(id) + (d ? " 1" : " 0"));
}

void RecordingView::goToSlot(int32_t id) { add("goToSlot " + std::to_string(id)); }

void RecordingView::showGeneralGameCenter() { add("showGeneralGameCenter"); }

// The two flags are written side by side: rateApp(true, false) gives "rateApp 10".
void RecordingView::rateApp(bool force, bool now) {
    add(std::string("rateApp ") + (force ? "1" : "0") + (now ? "1" : "0"));
}

// A null argument is recorded as "none" rather than read.
void RecordingView::changeMoney(const app::AddCoinsData* d) {
    add("changeMoney " + (d ? std::to_string(d->couinsInBalance) : std::string("none")));
}

void RecordingView::setClientId(int32_t id, const std::string& user) {
    lastClientId = id;
    add("setClientId " + std::to_string(id) + " " + user);
}

void RecordingView::duplicateOpen() { add("duplicateOpen"); }

void RecordingView::showErrorWindow(bool s) { add(std::string("showErrorWindow ") + (s ? "server" : "internet")); }

void RecordingView::setBonusTime(int32_t s) { add("setBonusTime " + std::to_string(s)); }

// A record without a user id leaves the line ending in a space, "authorized ", which has() must be
// given exactly.
void RecordingView::authorized(const app::UserAuth& a) { add("authorized " + a.userId.value_or("")); }

void RecordingView::error(const app::Errors& k) { add("error " + k.getParameter()); }

void RecordingView::showSynchronizationWindow(const app::SynchronizationWindowType& k) {
    add(std::string("showSynchronizationWindow ") + k.getName());
}

void RecordingView::closeSynchronizationWindow() { add("closeSynchronizationWindow"); }

void RecordingView::goToMainMenu() { add("goToMainMenu"); }

void RecordingView::showGameInfoWindow(const app::GameCoinsInfoWindowType& k) {
    add(std::string("showGameInfoWindow ") + k.getName());
}

void RecordingView::showBonusAnimation(const std::string& t) { add("showBonusAnimation " + t); }

// A null record is noted as "none" and stores nothing, but the controller is restarted all the
// same.
void RecordingView::changeSocialUser(const app::UserAuth* a) {
    add("changeSocialUser " + (a ? a->userId.value_or("") : std::string("none")));
    // Saves a copy, so the caller's record stays as it was. It must be stored before the restart
    // below for the new start to find it.
    if (a) app::UserAuth(*a).save();
    // The pointer is null while a controller is being constructed; a record arriving then is
    // stored without a restart of the half-built object.
    if (controller) {
        controller->closeConnection();
        controller->start();
    }
}

void RecordingView::changeSaleLabelVisible(bool v) { add(std::string("changeSaleLabelVisible ") + (v ? "1" : "0")); }

void RecordingView::showInfoWindow(const app::InfoWindowType& k) { add(std::string("showInfoWindow ") + k.getName()); }

void RecordingView::setAutoPlay(bool on) { add(std::string("setAutoPlay ") + (on ? "1" : "0")); }

void RecordingView::onWinSpin(const app::WinSpin& w) { add("onWinSpin " + std::to_string(w.win)); }

// The names are replaced, not appended, so slotOrder reflects the latest call alone.
void RecordingView::setSlotsArray(const std::vector<app::SlotData>& s) {
    slotOrder.clear();
    for (const auto& slot : s) slotOrder.push_back(slot.name);
    add("setSlotsArray " + std::to_string(s.size()));
}

// The ids follow in order, each after a space: two items give "createNewsWindows a b", an empty
// list just the name.
void RecordingView::createNewsWindows(const std::vector<app::News>& n, app::ShopController*) {
    std::string ids;
    for (const auto& item : n) ids += " " + item.getId();
    add("createNewsWindows" + ids);
}

void RecordingView::refreshOfferInfo() { add("refreshOfferInfo"); }

// Questions from the controller are answered but not recorded, so a check that the record is empty
// still holds after them.
int32_t RecordingView::getSlotId() const { return slotId; }

void RecordingView::setZantrovaMute(bool) { add("setZantrovaMute"); }

void RecordingView::setSlotsVisible(bool) { add("setSlotsVisible"); }

bool RecordingView::isViewErrorWindow() const { return errorWindowOpen; }

// The callback is dropped and never called, so nothing that waits for it will go on.
void RecordingView::openWebView(const std::string&, std::function<void()>) { add("openWebView"); }

void RecordingView::closeWebView() { add("closeWebView"); }

void RecordingView::closeSocialChoiceWindow() { add("closeSocialChoiceWindow"); }

void RecordingView::refreshWheelWindow(bool b) { add(std::string("refreshWheelWindow ") + (b ? "1" : "0")); }

void RecordingView::closeWheelWindow() { add("closeWheelWindow"); }

void RecordingView::createFriendBonusWindow() { add("createFriendBonusWindow"); }

void RecordingView::closeFriendsBonusWindow() { add("closeFriendsBonusWindow"); }

app::AbstractWindow* RecordingView::getTopWindow() const { return nullptr; }

void RecordingView::showStartWindow(app::StartWindowsArray& w) {
    add("showStartWindow " + std::to_string(w.getLength()));
}

void RecordingView::refreshLimitCoinsWindow() { add("refreshLimitCoinsWindow"); }

void RecordingView::preparingToScreen() { add("preparingToScreen"); }

void RecordingView::goToFirstTournamentMenuPage() { add("goToFirstTournamentMenuPage"); }

void RecordingView::showTournamentWindows(app::FlashTournaments& t) {
    add("showTournamentWindows " + std::to_string(t.getTournaments().size()));
}

void RecordingView::setVisible(bool) { add("setVisible"); }

void RecordingView::setUserAvatar(const std::string& u) { add("setUserAvatar " + u); }

void RecordingView::refreshAvatarsWindow() { add("refreshAvatarsWindow"); }

// The answer comes from a function a test can replace; by default the ids 0, 2, 4 and 12 are
// active whatever the version string.
bool RecordingView::isActiveGame(int32_t id, const std::string& v) { return activeGame(id, v); }

void RecordingView::incrementalAchievement(const app::Achievement* a, int32_t c) {
    add("incrementalAchievement " + (a ? a->getServerName() : std::string("none")) + " " + std::to_string(c));
}

void RecordingView::setSetAchievementHistory(const app::Achievement* a, int32_t s) {
    add("setSetAchievementHistory " + (a ? a->getServerName() : std::string("none")) + " " + std::to_string(s));
}

bool RecordingView::isViewActiveTournamentPanel() const { return tournamentPanelActive; }

// Counts the request and answers nothing; a test decides when and how the data comes by calling
// answer().
void FakeTracker::getConversionData() { ++asked; }

void FakeTracker::trackEvent(const std::string& name, const std::string& value) { events.emplace_back(name, value); }

void FakeTracker::setCurrencyCode(const std::string& code) { currencies.push_back(code); }

void FakeTracker::answer(bool loaded, const std::string& data) {
    dispatchEventWith(loaded ? CONVERSION_DATA_LOADED : CONVERSION_DATA_FAILED, false, data);
}

// Keeps a reference to the view, which must outlive the probe.
TickProbe::TickProbe(std::string id, RecordingView& view) : mId(std::move(id)), mView(view) {}

void TickProbe::onTimer(rt::Event&) { mView.add("tick " + mId); }

std::string TickProbe::getId() const { return mId; }

// The controller goes first because it was given a pointer to the loop and must not outlive what
// the base fixture tears down.
void LobbyTest::TearDown() {
    controller.reset();
    servertest::ServerTest::TearDown();
}

// The id and language are fixed and the list of network interfaces is empty, so the identity does
// not depend on the machine running the tests.
rt::DeviceInfo LobbyTest::device(const std::string& vendorId) {
    rt::Settings settings;
    settings.set("device.device_id", vendorId);
    settings.set("device.language", "en");
    rt::DeviceInfo::Sources sources = rt::DeviceInfo::Sources::system();
    sources.interfaces = [] { return std::vector<rt::NetworkInterface>{}; };
    return rt::DeviceInfo::read(settings, sources);
}

app::GameController::Services LobbyTest::services(std::optional<rt::DeviceInfo> dev) {
    app::GameController::Services s;
    s.loop = &loop;
    s.device = std::move(dev);
    // Reads the member on each call instead of copying its value, so a test can lose and regain
    // the context while the controller runs.
    s.isValid3DContext = [this] { return contextValid; };
    s.serverAddress = server->restBaseUrl();
    // Null unless the test has created a tracker before this call; the fixture keeps ownership.
    s.tracker = tracker.get();
    return s;
}

void LobbyTest::make(app::GameController::Services s) {
    // A stored record reaches the view during the construction, before the view knows the
    // new controller (as with the root view).
    view.controller = nullptr;
    // Destroys the old controller before building the next, so that two never drive the same view
    // and loop.
    controller.reset();
    controller = std::make_unique<app::GameController>(view, std::move(s));
    view.controller = controller.get();
}

void LobbyTest::make() { make(services()); }

// A failed assertion here returns from this helper alone; the calling test still runs on.
void LobbyTest::loggedIn() {
    make();
    ASSERT_TRUE(pump([&] { return controller->isInitUser(); }));
}

// Returned by value for the test to edit. The ports come from the running server, so the login can
// connect on to it.
nlohmann::json LobbyTest::initReply() const {
    return {{"complete", true},
            {"developer", true},
            {"math_ip", "127.0.0.1"},
            {"math_port", server->mathPort()},
            {"auth_ip", "127.0.0.1"},
            {"auth_port", server->appSocketPort()},
            {"policy_port", server->appSocketPort()},
            {"main_site_url", "http://127.0.0.1/"},
            {"user", {{"user_id", "x"}, {"bonus_common", {{"time", 600}, {"bonus_time", 600}}}}}};
}

// Each call queues one more reply; two calls serve two init requests in that order.
void LobbyTest::scriptInit(const nlohmann::json& reply) {
    server->script("mobile_init", devserver::ScriptStep::reply(reply.dump()));
}

// Feeds an event in where the socket's own events are dispatched, without the server. A controller
// must have been made first.
void LobbyTest::dispatch(const char* type, std::any data) {
    app::GameEvent e(type, std::move(data));
    controller->getNetworkController()->getSocketServerEventDispatcher().dispatchEvent(e);
}

// Other timers that fall due in the span run as well: ticks(3) moves the clock 3000 ms. Replies
// from the server still have to be waited for with pump or settle.
void LobbyTest::ticks(int n) {
    for (int i = 0; i < n; ++i) loop.advance(1000);
}

}  // namespace lobbytest
