#pragma once
#include <cstdint>

#include "app/slots/frame/MainGameFamily.h"

namespace app {

// Machine OT's main game: the family's design with OT's values, and its mascot (`man`, the
// `steam` puffs beside it and the fuse sign `fire`).
class myMainGameOT : public MainGameFamily {
public:
    myMainGameOT(rt::Clip* clip, IGameShell* shell);

protected:
    void resetMascot() override;
    void updateAnimation() override;
    void mascotLineWin() override;
    void mascotItemsShown() override;
    void onFuse() override;

private:
    uint32_t m_sleepSteam = 0;
    int m_lastFrame = 0;
};

}  // namespace app
