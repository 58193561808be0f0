#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/GameShell.h"
#include "app/view/zantrova/CryptOpen.h"
#include "app/view/zantrova/QuibloButtonsScreen.h"
#include "runtime/clip/ClipLibrary.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

using Log = std::vector<std::string>;

struct SpyMain : app::IMainGame {
    Log& log;
    std::function<void()> whenUpdated;  // runs inside update, before it logs its end
    explicit SpyMain(Log& l) : log(l) {}
    void reset() override { log.push_back("main.reset"); }
    void update() override {
        if (!whenUpdated) return;
        whenUpdated();
        log.push_back("main.updated");
    }
    void onMath(const std::string& c, const std::string& t) override { log.push_back("main.onMath " + c + " " + t); }
    void remove() override { log.push_back("main.remove"); }
    void resetLines() override { log.push_back("main.resetLines"); }
    void resetRails() override { log.push_back("main.resetRails"); }
    void setRails(const std::string& t) override { log.push_back("main.setRails " + t); }
    void startRails(const std::string& t) override { log.push_back("main.startRails " + t); }
    void creditLimit() override { log.push_back("main.creditLimit"); }
    void setRailsMotionBlur(bool on) override { log.push_back(std::string("main.motionBlur ") + (on ? "1" : "0")); }
};

struct SpyScreen : app::ISlotScreen {
    Log& log;
    std::string name;
    bool logsUpdates = false;
    SpyScreen(Log& l, std::string n) : log(l), name(std::move(n)) {}
    void reset() override { log.push_back(name + ".reset"); }
    void update() override {
        if (logsUpdates) log.push_back(name + ".update");
    }
    void onMath(const std::string& c, const std::string& t) override { log.push_back(name + ".onMath " + c + " " + t); }
    void remove() override { log.push_back(name + ".remove"); }
};

struct SpyHelp : app::IHelpScreen {
    Log& log;
    explicit SpyHelp(Log& l) : log(l) {}
    void setData(const std::string& t) override { log.push_back("help.setData " + t); }
    void reset() override { log.push_back("help.reset"); }
    void update() override {}
    void remove() override { log.push_back("help.remove"); }
};

struct SpyMsgBox : app::IMsgBox {
    Log& log;
    uint32_t scene = 99;
    explicit SpyMsgBox(Log& l) : log(l) {}
    void setScene(uint32_t s, uint32_t, uint32_t) override {
        scene = s;
        log.push_back("msg.scene " + std::to_string(s));
    }
    void setData(const std::string& t) override { log.push_back("msg.setData " + t); }
    void update() override {}
    void remove() override { log.push_back("msg.remove"); }
};

// A shell on machine OT's art whose screens record what the shell asks of them.
class SpyShell : public app::GameShell {
public:
    Log log;

    SpyShell(const app::SlotContext& c, std::shared_ptr<const rt::ArtSymbol> art)
        : GameShell(c, std::move(art), "spy") {
        setVersion(2.11);
    }
    ~SpyShell() override { remove(); }

    // Entries of the log that begin with the prefix.
    std::vector<std::string> entries(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    size_t count(const std::string& entry) const {
        size_t n = 0;
        for (const auto& e : log)
            if (e == entry) ++n;
        return n;
    }
    std::string shown(const char* display) const { return this->display(display)->shown(); }
    std::string tabloLabel() const { return childClip("tablo")->currentLabel(); }

protected:
    std::string gameWord() const override { return "OSTRAVIN"; }
    std::string versionPrefix() const override { return "Ostravin v"; }
    void createScreens() override {
        setScreen(MAIN, std::make_unique<SpyMain>(log));
        setScreen(RISK, std::make_unique<SpyScreen>(log, "risk"));
        setScreen(BONUS, std::make_unique<SpyScreen>(log, "bonus"));
        setScreen(SUPER, std::make_unique<SpyScreen>(log, "super"));
        setScreen(HELP, std::make_unique<SpyHelp>(log));
    }
    std::unique_ptr<app::IMsgBox> createMsgBox(rt::Clip*) override { return std::make_unique<SpyMsgBox>(log); }
};

// A spy shell on the stage with a panel on the host's button screen, connected to the math side.
class ShellWorld : public SlotWorld {
protected:
    app::QuibloButtonsScreen* screen = nullptr;
    std::unique_ptr<app::QuibloButtons> panel;
    SpyShell* shell = nullptr;
    std::vector<std::string> events;

    app::GameParams params() const {
        return {{"server", "127.0.0.1"},
                {"port", std::to_string(math.port())},
                {"client-id", "gp|user1"},
                {"terminal", "5"}};
    }

    // Made, given its panel and socket, started.
    SpyShell& start(const app::GameParams& p) {
        auto s =
            std::make_unique<app::QuibloButtonsScreen>(library.symbol("QuibloButtonsScreen"), "buttonsScreen", &mixer);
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
        for (const char* e : {"creditAddedEvent", "spinCompleteEvent", "betPlayedEvent"})
            shell->addEventListener(e, [this, e](rt::Event&) { events.push_back(e); });
        shell->init(&p);
        return *shell;
    }

    // Started and through the session's opening, on the main screen.
    SpyShell& open(const app::GameParams& p) {
        start(p);
        EXPECT_TRUE(pump([&] { return shell->subgame() == app::GameShell::MAIN && receivedCommand(1, "GETF"); }));
        return *shell;
    }

    void leave() {
        if (!shell) return;
        auto owned = screen->removeChild(shell);
        shell->removedFromDisplay();
        shell = nullptr;
    }

    void TearDown() override { leave(); }
};

}  // namespace slottest
