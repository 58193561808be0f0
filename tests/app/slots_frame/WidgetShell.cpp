/*
 * Stands in for a game shell when a shared widget is tested alone: sound calls go into a log, a
 * few answers come from fields the test sets, and the rest are constants or empty bodies.
 * WidgetWorld builds this shell and a panel on a host screen, then links the two, so that a widget
 * asking for buttons() gets a live panel.
 */
#include "tests/app/slots_frame/WidgetShell.h"

namespace slottest {

WidgetShell::WidgetShell(app::SlotContext c) : ctx(c) {}

size_t WidgetShell::count(const std::string& entry) const {
    size_t n = 0;
    // The comparison adds 0 or 1, so only entries equal to the whole text are counted.
    for (const auto& e : log) n += e == entry;
    return n;
}

std::vector<std::string> WidgetShell::sounds() const {
    std::vector<std::string> out;
    // The prefix "sound " is six characters long, so "sound click" yields "click", while
    // "stopAllSounds" is passed over.
    for (const auto& e : log)
        if (e.rfind("sound ", 0) == 0) out.push_back(e.substr(6));
    return out;
}

void WidgetShell::send(const std::string&) {}

void WidgetShell::setGame(int) {}

void WidgetShell::setMsgBox(uint32_t, uint32_t, uint32_t) {}

void WidgetShell::playSound(const std::string& label, double) { log.push_back("sound " + label); }

void WidgetShell::stopAllSounds() { log.push_back("stopAllSounds"); }

app::QuibloButtons* WidgetShell::buttons() const { return panel; }

bool WidgetShell::autoPlay() const { return autoPlayOn; }

int64_t WidgetShell::getWin() const { return 0; }

void WidgetShell::setWin(int64_t) {}

void WidgetShell::setWin(const std::string&) {}

int64_t WidgetShell::getCredit() const { return 0; }

void WidgetShell::setCredit(int64_t) {}

int64_t WidgetShell::getBet() const { return 1; }

void WidgetShell::setBet(int64_t) {}

int64_t WidgetShell::getLines() const { return 9; }

void WidgetShell::setLines(int64_t) {}

// Agrees with the other constants, a bet of 1 on 9 lines; change them together.
int64_t WidgetShell::getTotalBet() const { return 9; }

void WidgetShell::setInputWin(int64_t) {}

uint64_t WidgetShell::getFuse() const { return 0; }

bool WidgetShell::secondBonus() const { return false; }

void WidgetShell::setSecondBonus(bool) {}

int64_t WidgetShell::fastWin() const { return fast; }

int64_t WidgetShell::fastPlay() const { return 0; }

bool WidgetShell::needShowGame() const { return false; }

void WidgetShell::error(const std::string&) {}

void WidgetShell::dispatchEvent(const std::string&) {}

const app::SlotContext& WidgetShell::context() const { return ctx; }

void WidgetWorld::SetUp() {
    SlotWorld::SetUp();
    shell = std::make_unique<WidgetShell>(context());
    auto s = std::make_unique<app::QuibloButtonsScreen>(library.symbol("QuibloButtonsScreen"), "buttonsScreen", &mixer);
    auto& screen = stage.root().add(std::move(s));
    panel = std::make_unique<app::QuibloButtons>(nullptr, &loop);
    panel->createButtons(&screen, nullptr, nullptr);
    panel->enableAll();
    // The shell only borrows the panel, which the fixture owns; until this line buttons() returns
    // null.
    shell->panel = panel.get();
}

}  // namespace slottest
