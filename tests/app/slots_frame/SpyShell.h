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
    explicit SpyMain(Log& l);
    void reset() override;
    void update() override;
    void onMath(const std::string& c, const std::string& t) override;
    void remove() override;
    void resetLines() override;
    void resetRails() override;
    void setRails(const std::string& t) override;
    void startRails(const std::string& t) override;
    void creditLimit() override;
    void setRailsMotionBlur(bool on) override;
};

struct SpyScreen : app::ISlotScreen {
    Log& log;
    std::string name;
    bool logsUpdates = false;
    SpyScreen(Log& l, std::string n);
    void reset() override;
    void update() override;
    void onMath(const std::string& c, const std::string& t) override;
    void remove() override;
};

struct SpyHelp : app::IHelpScreen {
    Log& log;
    explicit SpyHelp(Log& l);
    void setData(const std::string& t) override;
    void reset() override;
    void update() override;
    void remove() override;
};

struct SpyMsgBox : app::IMsgBox {
    Log& log;
    uint32_t scene = 99;
    explicit SpyMsgBox(Log& l);
    void setScene(uint32_t s, uint32_t, uint32_t) override;
    void setData(const std::string& t) override;
    void update() override;
    void remove() override;
};

// A shell on machine OT's art whose screens record what the shell asks of them.
class SpyShell : public app::GameShell {
public:
    Log log;

    SpyShell(const app::SlotContext& c, std::shared_ptr<const rt::ArtSymbol> art);
    ~SpyShell() override;

    // Entries of the log that begin with the prefix.
    std::vector<std::string> entries(const std::string& prefix) const;
    size_t count(const std::string& entry) const;
    std::string shown(const char* display) const;
    std::string tabloLabel() const;

protected:
    std::string gameWord() const override;
    std::string versionPrefix() const override;
    void createScreens() override;
    std::unique_ptr<app::IMsgBox> createMsgBox(rt::Clip*) override;
};

// A spy shell on the stage with a panel on the host's button screen, connected to the math side.
class ShellWorld : public SlotWorld {
protected:
    app::QuibloButtonsScreen* screen = nullptr;
    std::unique_ptr<app::QuibloButtons> panel;
    SpyShell* shell = nullptr;
    std::vector<std::string> events;

    app::GameParams params() const;

    // Made, given its panel and socket, started.
    SpyShell& start(const app::GameParams& p);

    // Started and through the session's opening, on the main screen.
    SpyShell& open(const app::GameParams& p);

    void leave();

    void TearDown() override;
};

}  // namespace slottest
