#pragma once
#include <string>

#include "app/slots/frame/ISlotScreen.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;

// PLACEHOLDER for OT's risk game, until that game is built: on entry it shows the stake in the
// total-bet field and sends "RISK"; an empty "RISK" reply calls the shell's error; START takes
// the win unchanged ("ENDR", back to the main screen). No cards are played.
class myRiskGameOT : public ISlotScreen {
public:
    myRiskGameOT(rt::Clip* clip, IGameShell* shell) : m_clip(clip), m_shell(shell) {}

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override {
        m_clip = nullptr;
        m_shell = nullptr;
    }

private:
    rt::Clip* m_clip;
    IGameShell* m_shell;
};

}  // namespace app
