#pragma once
#include <memory>

#include "app/slots/frame/TwoSidedSuperGame.h"

namespace app {

class myAnimation;

// OT's super game: two doors on the two-sided frame. Behind the chosen door a cat comes out for
// a prize, or the losing figure for 0; a waiting figure idles in front while the pick is awaited.
class mySuperGameOT : public TwoSidedSuperGame {
public:
    mySuperGameOT(rt::Clip* clip, IGameShell* shell);
    ~mySuperGameOT() override;

    void update() override;

protected:
    void onReset() override;
    void onChoose(int side, bool byClick) override;
    void showLeft(int64_t left) override;
    void onRemove() override;

private:
    void idle();
    void hearts();

    std::unique_ptr<myAnimation> m_manWait;
    int m_delay2 = 0;
    int m_prevGlare = 0;
    int m_glareDelay = 0;
    double m_delayHearts = 0;
    bool m_won = false;
};

}  // namespace app
