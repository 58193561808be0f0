/*
 * Writes what a GameShell asks of its screens, help page and message box into one text log, so
 * that a test can check which calls came and in what order. SpyShell owns the log and hands it by
 * reference to the spies it creates, so their entries stand in a single sequence; entries and
 * count read it back. ShellWorld puts the shell and its panel on a host screen and links them
 * before init starts the session. open then waits for the main screen, and leave takes the shell
 * down again.
 */
#include "tests/app/slots_frame/SpyShell.h"

namespace slottest {

SpyMain::SpyMain(Log& l) : log(l) {}

void SpyMain::reset() { log.push_back("main.reset"); }

void SpyMain::update() {
    // Without a hook an update leaves no entry. With one, "main.updated" is written after the hook
    // returns, so whatever the hook causes to be logged stands before it.
    if (!whenUpdated) return;
    whenUpdated();
    log.push_back("main.updated");
}

void SpyMain::onMath(const std::string& c, const std::string& t) { log.push_back("main.onMath " + c + " " + t); }

void SpyMain::remove() { log.push_back("main.remove"); }

void SpyMain::resetLines() { log.push_back("main.resetLines"); }

void SpyMain::resetRails() { log.push_back("main.resetRails"); }

void SpyMain::setRails(const std::string& t) { log.push_back("main.setRails " + t); }

void SpyMain::startRails(const std::string& t) { log.push_back("main.startRails " + t); }

void SpyMain::creditLimit() { log.push_back("main.creditLimit"); }

void SpyMain::setRailsMotionBlur(bool on) { log.push_back(std::string("main.motionBlur ") + (on ? "1" : "0")); }

SpyScreen::SpyScreen(Log& l, std::string n) : log(l), name(std::move(n)) {}

void SpyScreen::reset() { log.push_back(name + ".reset"); }

void SpyScreen::update() {
    // Off by default, so that repeated updates do not crowd the log of a test that is not about
    // them.
    if (logsUpdates) log.push_back(name + ".update");
}

void SpyScreen::onMath(const std::string& c, const std::string& t) { log.push_back(name + ".onMath " + c + " " + t); }

void SpyScreen::remove() { log.push_back(name + ".remove"); }

SpyHelp::SpyHelp(Log& l) : log(l) {}

void SpyHelp::setData(const std::string& t) { log.push_back("help.setData " + t); }

void SpyHelp::reset() { log.push_back("help.reset"); }

void SpyHelp::update() {}

void SpyHelp::remove() { log.push_back("help.remove"); }

SpyMsgBox::SpyMsgBox(Log& l) : log(l) {}

void SpyMsgBox::setScene(uint32_t s, uint32_t, uint32_t) {
    // Of the three numbers only the first is kept and logged; until the first call scene holds 99.
    scene = s;
    log.push_back("msg.scene " + std::to_string(s));
}

void SpyMsgBox::setData(const std::string& t) { log.push_back("msg.setData " + t); }

void SpyMsgBox::update() {}

void SpyMsgBox::remove() { log.push_back("msg.remove"); }

SpyShell::SpyShell(const app::SlotContext& c, std::shared_ptr<const rt::ArtSymbol> art)
    : GameShell(c, std::move(art), "spy") {
    setVersion(2.11);
}

// The log is a member of this class and is gone before GameShell's own destructor runs, so the
// spies have to be told to go here, while they can still write to it.
SpyShell::~SpyShell() { remove(); }

std::vector<std::string> SpyShell::entries(const std::string& prefix) const {
    std::vector<std::string> out;
    // rfind from position 0 can match only at the very start: "main." takes "main.reset" but not
    // "risk.reset". An empty prefix returns the whole log.
    for (const auto& e : log)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

size_t SpyShell::count(const std::string& entry) const {
    size_t n = 0;
    for (const auto& e : log)
        if (e == entry) ++n;
    return n;
}

// The parameter hides the inherited method of the same name, which is why the call goes through
// this.
std::string SpyShell::shown(const char* display) const { return this->display(display)->shown(); }

std::string SpyShell::tabloLabel() const { return childClip("tablo")->currentLabel(); }

std::string SpyShell::gameWord() const { return "OSTRAVIN"; }

std::string SpyShell::versionPrefix() const { return "Ostravin v"; }

void SpyShell::createScreens() {
    setScreen(MAIN, std::make_unique<SpyMain>(log));
    setScreen(RISK, std::make_unique<SpyScreen>(log, "risk"));
    setScreen(BONUS, std::make_unique<SpyScreen>(log, "bonus"));
    setScreen(SUPER, std::make_unique<SpyScreen>(log, "super"));
    setScreen(HELP, std::make_unique<SpyHelp>(log));
}

std::unique_ptr<app::IMsgBox> SpyShell::createMsgBox(rt::Clip*) { return std::make_unique<SpyMsgBox>(log); }

app::GameParams ShellWorld::params() const {
    return {
        {"server", "127.0.0.1"}, {"port", std::to_string(math.port())}, {"client-id", "gp|user1"}, {"terminal", "5"}};
}

SpyShell& ShellWorld::start(const app::GameParams& p) {
    auto s = std::make_unique<app::QuibloButtonsScreen>(library.symbol("QuibloButtonsScreen"), "buttonsScreen", &mixer);
    screen = &stage.root().add(std::move(s));
    auto made = std::make_unique<SpyShell>(context(), library.symbol("Ostravin"));
    made->enterFirstFrame();
    shell = &screen->add(std::move(made));
    panel = std::make_unique<app::QuibloButtons>(nullptr, &loop);
    panel->createButtons(screen, shell, nullptr);
    shell->setButtons(panel.get());
    struct Holder : app::CryptOpen {
        app::QuibloSocket* s;
        app::QuibloSocket* getCrypt() const override { return s; }
    } holder;
    holder.s = socket.get();
    shell->setCrypt(&holder);
    // The listeners are added before init so that events sent during it are recorded too.
    // Capturing e by value is enough, since it points to a string literal.
    for (const char* e : {"creditAddedEvent", "spinCompleteEvent", "betPlayedEvent"})
        shell->addEventListener(e, [this, e](rt::Event&) { events.push_back(e); });
    shell->init(&p);
    return *shell;
}

SpyShell& ShellWorld::open(const app::GameParams& p) {
    start(p);
    // Both conditions must hold at once. EXPECT is used because ASSERT cannot return from a
    // function that gives back a reference; after a timeout the test goes on with the failure
    // recorded.
    EXPECT_TRUE(pump([&] { return shell->subgame() == app::GameShell::MAIN && receivedCommand(1, "GETF"); }));
    return *shell;
}

void ShellWorld::leave() {
    // A test may call leave itself; the null pointer then makes the call from TearDown do nothing.
    if (!shell) return;
    // The returned owner keeps the shell alive through removedFromDisplay; the shell is destroyed
    // when owned goes out of scope.
    auto owned = screen->removeChild(shell);
    shell->removedFromDisplay();
    shell = nullptr;
}

void ShellWorld::TearDown() { leave(); }

}  // namespace slottest
