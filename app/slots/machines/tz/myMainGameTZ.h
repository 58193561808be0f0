#pragma once
#include <memory>

#include "app/slots/frame/MainGameFamily.h"

namespace app {

class myAnimation;

// Machine TZ's main game on the family's design: each spin asks for the game state first, a won
// bonus is announced for 534 frames, and a strawberry idles by the reels, rolling or closing its
// eyes and cheering every line win.
class myMainGameTZ : public MainGameFamily {
public:
    myMainGameTZ(rt::Clip* clip, IGameShell* shell);
    ~myMainGameTZ() override;

    void update() override;
    void remove() override;
    const myAnimation* strawberry() const { return m_strawberry.get(); }

protected:
    void resetMascot() override;
    void updateAnimation() override;
    void mascotLineWin() override;

private:
    static Values values();
    std::unique_ptr<myAnimation> m_strawberry;
};

}  // namespace app
