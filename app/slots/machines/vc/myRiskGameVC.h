#pragma once
#include <string>

#include "app/slots/frame/RiskGameFamily.h"

namespace app {

// VC: the mascot `man`, who falls asleep while the player waits, and the `cloud`; the cloud 48
// after the reveal, its outcome when it reaches "stop", the other three cards 20 later, the end
// 78 after them.
class myRiskGameVC : public RiskGameFamily {
public:
    static constexpr int CLOUD_DELAY = 48;
    static constexpr int CARDS_DELAY = 20;
    static constexpr int PRIZE_DELAY = 78;
    static constexpr int32_t AWAKE_BAND = 2400;
    static constexpr int32_t SLEEP_BAND = 4800;

    myRiskGameVC(rt::Clip* clip, IGameShell* shell);
    int32_t noAction() const { return m_noAction; }

protected:
    void onReset() override;
    void onInit() override;
    void onPick() override;
    void afterStep() override;
    void stepRound() override;

private:
    void play(const char* label);

    int32_t m_lastFrame = -1;
    int32_t m_noAction = 0;
    int32_t m_prevAction = 0;
    bool m_woke = false;
};

}  // namespace app
