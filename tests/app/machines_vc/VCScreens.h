#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/ISlotScreen.h"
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

    bool secondBonus() const override;
    void setSecondBonus(bool flag) override;
    size_t sentCount(const std::string& line) const;
};

// One of VC's mini-games on the shared art, stepped frame by frame with the stage.
class VCScreenWorld : public slottest::WidgetWorld {
protected:
    std::unique_ptr<VCShell> main;
    // The win after each frame since the game started.
    std::vector<int64_t> wins;

    void SetUp() override;
    void frame(app::ISlotScreen& game);
    // Frames until the condition holds; the frames it took, or -1 after the bound.
    int until(app::ISlotScreen& game, const std::function<bool()>& done, int bound = 6000);
    void hold(app::ISlotScreen& game, uint32_t id);
};

}  // namespace vctest
