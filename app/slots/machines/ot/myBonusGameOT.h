#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/BonusGameFamily.h"

namespace app {

class myAnimation;

// OT's bonus game: four safes, one opened per pick. The "BONS" reply gives every pick's value
// (in total bets, 0 = dynamite) before the first pick; the player only chooses where each
// value shows. The fuse puts out one dynamite; an unsaved one ends the picking. The won values
// are counted into the win in pick order, then the super game follows when enough safes won.
class myBonusGameOT : public BonusGameFamily {
public:
    static constexpr int MAX_PRIZE = 4;
    // How far a closed safe rises under the pointer while the pick is open.
    static constexpr double HOVER_LIFT = 8;

    myBonusGameOT(rt::Clip* clip, IGameShell* shell);
    ~myBonusGameOT() override;

protected:
    void onRemove() override;
    void onReset() override;
    void onOffer() override;
    void idle() override;
    void hoverLook(int i, bool over) override;
    void onPick(int i, bool byClick) override;
    void stepOwn() override;

private:
    rt::Clip* safe(int i) const { return pickClip(i); }
    rt::Clip* item(int i) const { return m_items[static_cast<size_t>(i)]; }
    std::string withFuse(const char* label) const;
    void blink();
    void allOpen();
    void nextPick();
    void loseUpdate();

    std::unique_ptr<myAnimation> m_manWait;
    std::vector<rt::Clip*> m_items;
    std::vector<double> m_safeTops;
    uint32_t m_prevBlink = 0;
    int m_blinkDelay = 0;
    bool m_blowing = false;
    bool m_blown = false;
    bool m_exploded = false;
};

}  // namespace app
