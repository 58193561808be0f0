#pragma once
#include <string>

#include "app/slots/frame/RiskGameFamily.h"

namespace app {

// TZ: the mascot `strawberry` tells the outcome and its clouds, each when the one before stands
// still; the other three cards 20 later, the end 78 after them.
class myRiskGameTZ : public RiskGameFamily {
public:
    static constexpr int CARDS_DELAY = 20;
    static constexpr int PRIZE_DELAY = 78;

    myRiskGameTZ(rt::Clip* clip, IGameShell* shell);

protected:
    void onReset() override;
    void onInit() override;
    void onNextRound() override;
    void stepRound() override;

private:
    // The mascot stood still since the last look; remembers its frame.
    bool standsStill();

    int32_t m_lastFrame = -1;
};

}  // namespace app
