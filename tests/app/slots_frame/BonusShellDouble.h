#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/slots/frame/MathLine.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace slottest {

// What a digit display's glyphs show, leftmost place first.
std::string glyphs(const rt::Clip* display, int places);

// A shell for the bonus and super games: it keeps the win, the fuse and the total bet, and
// records what the game sends, where it switches to, the win texts it is given and whether it
// called the error recovery.
struct GameShellDouble : WidgetShell {
    using WidgetShell::WidgetShell;
    std::vector<std::string> sent;
    std::vector<int> switched;
    std::vector<std::string> errors;
    std::vector<std::string> winTexts;  // every setWin given a text
    int64_t win = 0;
    int64_t totalBet = 9;
    uint64_t fuse = 0;
    // The win at the moment each line was sent.
    std::vector<int64_t> winAtSend;

    void send(const std::string& line) override;
    void setGame(int screen) override;
    int64_t getWin() const override;
    void setWin(int64_t v) override;
    void setWin(const std::string& v) override;
    int64_t getTotalBet() const override;
    uint64_t getFuse() const override;
    void error(const std::string& text) override;
};

}  // namespace slottest
