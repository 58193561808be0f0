#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/RiskGameFamily.h"
#include "app/slots/frame/myAnimation.h"

namespace app {

// OT's risk game: after the reveal the mascot `man` says the outcome (48 frames), the other
// three cards turn 30 frames later and the round ends 78 frames after them. The mascot drives
// or scratches its head while the player thinks, in its fuse look ("F") when the fuse is set.
class myRiskGameOT : public RiskGameFamily {
public:
    static constexpr int SAY_DELAY = 48;
    static constexpr int SHOW_DELAY = 30;
    static constexpr int PRIZE_DELAY = 78;

    myRiskGameOT(rt::Clip* clip, IGameShell* shell);

    void remove() override;
    const myAnimation* man() const { return m_manWait.get(); }

protected:
    void onReset() override;
    void idle() override;
    void afterStep() override;
    void stepRound() override;

private:
    std::string fuse() const;

    std::unique_ptr<myAnimation> m_manWait;
};

}  // namespace app
