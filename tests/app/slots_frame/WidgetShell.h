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

    explicit WidgetShell(app::SlotContext c);

    size_t count(const std::string& entry) const;
    std::vector<std::string> sounds() const;

    void send(const std::string&) override;
    void setGame(int) override;
    void setMsgBox(uint32_t, uint32_t, uint32_t) override;
    void playSound(const std::string& label, double) override;
    void stopAllSounds() override;
    app::QuibloButtons* buttons() const override;
    bool autoPlay() const override;
    int64_t getWin() const override;
    void setWin(int64_t) override;
    void setWin(const std::string&) override;
    int64_t getCredit() const override;
    void setCredit(int64_t) override;
    int64_t getBet() const override;
    void setBet(int64_t) override;
    int64_t getLines() const override;
    void setLines(int64_t) override;
    int64_t getTotalBet() const override;
    void setInputWin(int64_t) override;
    uint64_t getFuse() const override;
    bool secondBonus() const override;
    void setSecondBonus(bool) override;
    int64_t fastWin() const override;
    int64_t fastPlay() const override;
    bool needShowGame() const override;
    void error(const std::string&) override;
    void dispatchEvent(const std::string&) override;
    const app::SlotContext& context() const override;
};

// The shared art, a widget shell and a panel on the host's button screen.
class WidgetWorld : public SlotWorld {
protected:
    std::unique_ptr<WidgetShell> shell;
    std::unique_ptr<app::QuibloButtons> panel;

    void SetUp() override;
};

}  // namespace slottest
