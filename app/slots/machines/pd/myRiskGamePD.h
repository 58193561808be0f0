#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/RiskGameFamily.h"
#include "app/slots/frame/myAnimation.h"

namespace app {

// PD: the message `msg` and the mascots `pellidor` and `mouse`; the outcome one update after
// the reveal, the other three cards 58 later, the end 108 after them.
class myRiskGamePD : public RiskGameFamily {
public:
    static constexpr int CARDS_DELAY = 58;
    static constexpr int PRIZE_DELAY = 108;

    myRiskGamePD(rt::Clip* clip, IGameShell* shell);
    void remove() override;
    int32_t noAction() const { return m_noAction; }

protected:
    // 0 shows as a blank, a value below 100000 with one blank after it.
    void setWin(int64_t value) override;
    void onReset() override;
    void onInit() override;
    void onPick() override;
    void afterStep() override;
    void stepRound() override;

private:
    uint32_t m_win = 0;
    int32_t m_noAction = 0;
    std::unique_ptr<myAnimation> m_pellidor, m_mouse;
};

}  // namespace app
