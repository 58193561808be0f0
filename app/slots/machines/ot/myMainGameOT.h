#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/slots/frame/IMainGame.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;

// PLACEHOLDER for OT's main reel game, until that game is built: on entering the main screen it
// asks for the game state ("GALL", "CKHC") on the next frame and shows what the "GALL" reply
// carries (credit, a pending win, bet, lines); it keeps the still window of "GTRE" and the
// minimum bet of "HELP". It spins nothing and enables no button.
class myMainGameOT : public IMainGame {
public:
    myMainGameOT(rt::Clip* clip, IGameShell* shell);

    void reset() override { m_init = true; }
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;
    void resetLines() override {}
    void resetRails() override { m_rails.clear(); }
    void setRails(const std::string& text) override;
    void startRails(const std::string& text) override { m_strips = text; }
    void creditLimit() override { m_creditLimit = true; }
    void setRailsMotionBlur(bool on) override { m_motionBlur = on; }

    const std::vector<int64_t>& rails() const { return m_rails; }
    bool motionBlur() const { return m_motionBlur; }
    bool inCreditLimit() const { return m_creditLimit; }
    int64_t minBet() const { return m_minBet; }

private:
    rt::Clip* m_clip;
    IGameShell* m_shell;
    bool m_init = false;
    bool m_motionBlur = false;
    bool m_creditLimit = false;
    int64_t m_minBet = 0;
    std::vector<int64_t> m_rails;
    std::string m_strips;
};

}  // namespace app
