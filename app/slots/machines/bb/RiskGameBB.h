#pragma once
#include <string>

#include "app/slots/frame/RiskGameFamily.h"

namespace app {

// BB: the mascot `tamrik` (with its helmet look "F"), its `body` and the `cloud`; the other
// three cards with the mascot's outcome 48 after the reveal, the cloud 30 later, the end 78 after.
class RiskGameBB : public RiskGameFamily {
public:
    static constexpr int CARDS_DELAY = 48;
    static constexpr int CLOUD_DELAY = 30;
    static constexpr int PRIZE_DELAY = 78;
    static constexpr int BREATH_END = 160;

    RiskGameBB(rt::Clip* clip, IGameShell* shell);
    int32_t idlePause() const { return m_wait; }

protected:
    void setWin(int64_t value) override;
    void onReset() override;
    void onInit() override;
    void onPick() override;
    void idle() override;
    void stepRound() override;

private:
    std::string fuse() const;

    int32_t m_wait = 0;
    bool m_bAnimTamrikPlay = false;
    int32_t m_lastFrame = -1;
};

}  // namespace app
