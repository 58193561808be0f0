#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/BonusPicks.h"
#include "app/slots/frame/ISlotScreen.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;
class myAnimation;
class myCounter;
class myText;

// OT's bonus game: four safes, one opened per pick. The "BONS" reply gives every pick's value
// (in total bets, 0 = dynamite) before the first pick; the player only chooses where each
// value shows. The fuse puts out one dynamite; an unsaved one ends the picking. The won values
// are counted into the win in pick order, then the super game follows when enough safes won.
class myBonusGameOT : public ISlotScreen, public BonusModes {
public:
    static constexpr int MAX_PRIZE = 4;
    // How far a closed safe rises under the pointer while the pick is open.
    static constexpr double HOVER_LIFT = 8;

    myBonusGameOT(rt::Clip* clip, IGameShell* shell);
    ~myBonusGameOT() override;

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    int mode() const { return m_mode; }
    bool superBonus() const { return m_superBonus; }
    bool fuse() const { return m_fuse; }
    const std::vector<int>& order() const { return m_order; }

private:
    rt::Clip* child(const std::string& name) const;
    rt::Clip* safe(int i) const { return m_safes[static_cast<size_t>(i)]; }
    rt::Clip* item(int i) const { return m_items[static_cast<size_t>(i)]; }
    bool alive() const;
    bool is(rt::Clip* c, const char* label) const;
    void go(rt::Clip* c, const char* label, bool play);
    std::string withFuse(const char* label) const;
    void pick(int i, bool byClick);
    void offer();
    void hover(int i, bool over);
    void unhover();
    void idle();
    void blink();
    void allOpen();
    void nextPick();
    void loseUpdate();
    void moveWinUpdate();
    int64_t value() const;

    rt::Clip* m_bonus;
    std::weak_ptr<bool> m_life;
    IGameShell* m_main;
    std::unique_ptr<myCounter> m_counter;
    std::unique_ptr<myAnimation> m_manWait;
    std::vector<std::unique_ptr<myText>> m_prizes;
    std::vector<rt::Clip*> m_safes;
    std::vector<rt::Clip*> m_items;
    std::vector<double> m_safeTops;
    BonusPicks m_clicks;
    bool m_mathReady = false;
    int m_mode = -1;
    int m_delay = 0;
    int m_step = 0;
    int m_select = 0;
    std::vector<int64_t> m_wins;
    std::vector<bool> m_positions;
    std::vector<int> m_order;
    bool m_superBonus = false;
    bool m_fuse = false;
    uint32_t m_prevBlink = 0;
    int m_blinkDelay = 0;
    bool m_blowing = false;
    bool m_blown = false;
    bool m_exploded = false;
};

}  // namespace app
