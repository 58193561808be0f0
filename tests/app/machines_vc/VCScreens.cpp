/*
 * Runs one mini-game on the widget stage: each frame ticks the pulse, updates the game and then
 * records the shell's win, so entry i of the record is the win after frame i + 1.
 */
#include "tests/app/machines_vc/VCScreens.h"

namespace vctest {

bool VCShell::secondBonus() const { return second; }

void VCShell::setSecondBonus(bool flag) { second = flag; }

size_t VCShell::sentCount(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : sent) n += l == line;
    return n;
}

void VCScreenWorld::SetUp() {
    WidgetWorld::SetUp();
    main = std::make_unique<VCShell>(context());
    main->panel = panel.get();
}

void VCScreenWorld::frame(app::ISlotScreen& game) {
    pulse.tick();
    game.update();
    wins.push_back(main->win);
}

int VCScreenWorld::until(app::ISlotScreen& game, const std::function<bool()>& done, int bound) {
    for (int i = 0; i < bound; ++i) {
        if (done()) return i;
        frame(game);
    }
    // Asked once more, since the last frame may have met the condition.
    return done() ? bound : -1;
}

void VCScreenWorld::hold(app::ISlotScreen& game, uint32_t id) {
    panel->press(id);
    frame(game);
    panel->release(id);
}

}  // namespace vctest
