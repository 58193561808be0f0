#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/BonusShellDouble.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace vctest {

using Lines = std::vector<std::string>;

using slottest::glyphs;

// A VC shell for one screen: the bonus games' shell with the second-bonus flag.
struct VCShell : slottest::GameShellDouble {
    using GameShellDouble::GameShellDouble;
    bool second = false;

    bool secondBonus() const override { return second; }
    void setSecondBonus(bool flag) override { second = flag; }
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
