#pragma once
#include <string>

#include "app/slots/frame/ISlotScreen.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;

// PLACEHOLDER for OT's bonus game, until that game is built: on entry it sends "BONS"; on the
// reply it sends "GETW", puts the won amount of the "GETW" reply into the shell's win and
// returns to the main screen. No picks are played.
class myBonusGameOT : public ISlotScreen {
public:
    myBonusGameOT(rt::Clip* clip, IGameShell* shell) : m_clip(clip), m_shell(shell) {}

    void reset() override;
    void update() override {}
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override {
        m_clip = nullptr;
        m_shell = nullptr;
    }

private:
    rt::Clip* m_clip;
    IGameShell* m_shell;
    bool m_waitingWin = false;
};

}  // namespace app
