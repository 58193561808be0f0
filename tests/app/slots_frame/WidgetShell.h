#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/IGameShell.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/QuibloButtonsScreen.h"
#include "app/view/zantrova/SlotContext.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

// A shell for the shared widgets alone: it records sounds, answers the panel, autoplay and
// fast-win as a test sets them, and does nothing else.
struct WidgetShell : app::IGameShell {
    app::SlotContext ctx;
    app::QuibloButtons* panel = nullptr;
    bool autoPlayOn = false;
    int64_t fast = 0;
    std::vector<std::string> log;  // "sound <label>", "stopAllSounds"

    explicit WidgetShell(app::SlotContext c) : ctx(c) {}

    size_t count(const std::string& entry) const {
        size_t n = 0;
        for (const auto& e : log) n += e == entry;
        return n;
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.rfind("sound ", 0) == 0) out.push_back(e.substr(6));
        return out;
    }

    void send(const std::string&) override {}
    void setGame(int) override {}
    void setMsgBox(uint32_t, uint32_t, uint32_t) override {}
    void playSound(const std::string& label, double) override { log.push_back("sound " + label); }
    void stopAllSounds() override { log.push_back("stopAllSounds"); }
    app::QuibloButtons* buttons() const override { return panel; }
    bool autoPlay() const override { return autoPlayOn; }
    int64_t getWin() const override { return 0; }
    void setWin(int64_t) override {}
    void setWin(const std::string&) override {}
    int64_t getCredit() const override { return 0; }
    void setCredit(int64_t) override {}
    int64_t getBet() const override { return 1; }
    void setBet(int64_t) override {}
    int64_t getLines() const override { return 9; }
    void setLines(int64_t) override {}
    int64_t getTotalBet() const override { return 9; }
    void setInputWin(int64_t) override {}
    uint64_t getFuse() const override { return 0; }
    bool secondBonus() const override { return false; }
    void setSecondBonus(bool) override {}
    int64_t fastWin() const override { return fast; }
    int64_t fastPlay() const override { return 0; }
    bool needShowGame() const override { return false; }
    void error(const std::string&) override {}
    void dispatchEvent(const std::string&) override {}
    const app::SlotContext& context() const override { return ctx; }
};

// The shared art, a widget shell and a panel on the host's button screen.
class WidgetWorld : public SlotWorld {
protected:
    std::unique_ptr<WidgetShell> shell;
    std::unique_ptr<app::QuibloButtons> panel;

    void SetUp() override {
        SlotWorld::SetUp();
        shell = std::make_unique<WidgetShell>(context());
        auto s =
            std::make_unique<app::QuibloButtonsScreen>(library.symbol("QuibloButtonsScreen"), "buttonsScreen", &mixer);
        auto& screen = stage.root().add(std::move(s));
        panel = std::make_unique<app::QuibloButtons>(nullptr, &loop);
        panel->createButtons(&screen, nullptr, nullptr);
        panel->enableAll();
        shell->panel = panel.get();
    }
};

}  // namespace slottest
