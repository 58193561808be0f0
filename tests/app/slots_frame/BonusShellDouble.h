#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/slots/frame/MathLine.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace slottest {

// What a digit display's glyphs show, leftmost place first.
inline std::string glyphs(const rt::Clip* display, int places) {
    std::string out;
    for (int p = places; p >= 1; --p) {
        const int f = display->childClip("num" + std::to_string(p))->currentFrame();
        out += f <= 10 ? static_cast<char>('0' + f - 1) : f == 11 ? ' ' : '?';
    }
    return out;
}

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

    void send(const std::string& line) override {
        sent.push_back(line);
        winAtSend.push_back(win);
    }
    void setGame(int screen) override { switched.push_back(screen); }
    int64_t getWin() const override { return win; }
    void setWin(int64_t v) override { win = v; }
    void setWin(const std::string& v) override {
        winTexts.push_back(v);
        win = app::MathLine::toWhole(v);
    }
    int64_t getTotalBet() const override { return totalBet; }
    uint64_t getFuse() const override { return fuse; }
    void error(const std::string& text) override { errors.push_back(text); }
};

}  // namespace slottest
