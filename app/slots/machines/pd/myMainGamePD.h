#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/MainGameFamily.h"
#include "app/slots/frame/myAnimation.h"

namespace app {

// Machine PD's main game on the family's design: reels without gaps, a bonus announcement of
// 260 frames, the mascot Pellidor and the mouse whose umbrella shows the fuse, the gear and the
// carbon that run while the reels spin. Its line items carry their masks: the strip shows the
// winning symbol and how many reels carry it, and the winning cells of symbol 2 play while the
// win is offered. The win shows with one blank after it below 100000 and empty at 0.
class myMainGamePD : public MainGameFamily {
public:
    // The symbol whose winning cells animate during the offer, and their label.
    static constexpr int ANIMATED_SYMBOL = 2;
    // Idle frames after which the mascot yawns.
    static constexpr uint32_t YAWN = 2700;
    static constexpr uint32_t YAWN_TWICE = 7200;

    static Values pdValues();

    myMainGamePD(rt::Clip* clip, IGameShell* shell);
    ~myMainGamePD() override;

    void remove() override;
    // The cells of this spin's line wins, each reel index "," row.
    const std::vector<std::string>& animElements() const { return m_animElements; }
    const myAnimation* pellidor() const { return m_pellidor.get(); }
    const myAnimation* mouse() const { return m_mouse.get(); }
    uint32_t noAction() const { return m_noAction; }

protected:
    void resetMascot() override;
    void updateAnimation() override;
    void onFuse() override;
    void showLineItem(const std::vector<std::string>& item, size_t token, int64_t line, int64_t amount) override;
    void mascotItemsShown() override;
    void spinStarted() override;
    void onReelsStopped() override;
    void onOffer() override;
    void onOfferEnd() override;
    void afterUpdate() override;
    void setWin(int64_t value) override;
    void showWin(int64_t value) override;

private:
    void go(const char* clip, const char* label, bool play);
    void queueSmile();
    double random() const;

    std::unique_ptr<myAnimation> m_pellidor;
    std::unique_ptr<myAnimation> m_mouse;
    uint32_t m_noAction = 0;
    std::vector<std::string> m_animElements;
    bool m_lineWon = false;
};

}  // namespace app
