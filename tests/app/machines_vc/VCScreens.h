#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/MathLine.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace vctest {

using Lines = std::vector<std::string>;

// What a digit display's glyphs show, leftmost place first.
inline std::string glyphs(const rt::Clip* display, int places) {
    std::string out;
    for (int p = places; p >= 1; --p) {
        const int f = display->childClip("num" + std::to_string(p))->currentFrame();
        out += f <= 10 ? static_cast<char>('0' + f - 1) : f == 11 ? ' ' : '?';
    }
    return out;
}

// A VC shell for one screen: it keeps the win, the total bet and the second-bonus flag, and
// records each line sent (with the win at that moment), each switch and each error recovery.
struct VCShell : slottest::WidgetShell {
    using WidgetShell::WidgetShell;
    Lines sent;
    std::vector<int64_t> winAtSend;
    std::vector<int> switched;
    std::vector<std::string> errors;
    int64_t win = 0;
    int64_t totalBet = 9;
    bool second = false;

    void send(const std::string& line) override {
        sent.push_back(line);
        winAtSend.push_back(win);
    }
    void setGame(int screen) override { switched.push_back(screen); }
    int64_t getWin() const override { return win; }
    void setWin(int64_t v) override { win = v; }
    void setWin(const std::string& v) override { win = app::MathLine::toWhole(v); }
    int64_t getTotalBet() const override { return totalBet; }
    bool secondBonus() const override { return second; }
    void setSecondBonus(bool flag) override { second = flag; }
    void error(const std::string& text) override { errors.push_back(text); }
    size_t sentCount(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : sent) n += l == line;
        return n;
    }
};

// One of VC's mini-games on the shared art, stepped frame by frame with the stage.
class VCScreenWorld : public slottest::WidgetWorld {
protected:
    std::unique_ptr<VCShell> main;
    // The win after each frame since the game started.
    std::vector<int64_t> wins;

    void SetUp() override {
        WidgetWorld::SetUp();
        main = std::make_unique<VCShell>(context());
        main->panel = panel.get();
    }
    void frame(app::ISlotScreen& game) {
        pulse.tick();
        game.update();
        wins.push_back(main->win);
    }
    // Frames until the condition holds; the frames it took, or -1 after the bound.
    int until(app::ISlotScreen& game, const std::function<bool()>& done, int bound = 6000) {
        for (int i = 0; i < bound; ++i) {
            if (done()) return i;
            frame(game);
        }
        return done() ? bound : -1;
    }
    void hold(app::ISlotScreen& game, uint32_t id) {
        panel->press(id);
        frame(game);
        panel->release(id);
    }
};

}  // namespace vctest
