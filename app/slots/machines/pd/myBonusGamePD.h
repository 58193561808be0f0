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

// PD's bonus game: five trolleys, each with a lever. The "BONS" reply gives every pick's value
// (in total bets, 0 = mud) before the first pick; the player only chooses which trolley shows it.
// The mascot pulls the chosen lever and the trolley opens on gold or mud. The fuse (the mascot's
// umbrella) forgives the first mud; an unforgiven one ends the picking. The won values are
// counted into the win in pick order; the super game follows when the wins and the fuse make 5.
class myBonusGamePD : public ISlotScreen, public BonusModes {
public:
    static constexpr int MAX_PRIZE = 5;
    // Where the mascot stands: the trolley's x less this.
    static constexpr double MASCOT_OFFSET = 48;

    myBonusGamePD(rt::Clip* clip, IGameShell* shell);
    ~myBonusGamePD() override;

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    int mode() const { return m_mode; }
    bool superBonus() const { return m_superBonus; }
    bool fuse() const { return m_fuse; }
    int position() const { return m_position; }
    const std::vector<int>& order() const { return m_order; }
    const myAnimation& mascot() const { return *m_pellidor; }

private:
    rt::Clip* child(const std::string& name) const;
    rt::Clip* indexed(const char* name, int i) const { return child(name + std::to_string(i + 1)); }
    bool alive() const;
    void pick(int i, bool byClick);
    void hover(int i, bool over);
    void unhover();
    void offer();
    void glare();
    void nextPick();
    void moveWinUpdate();
    int64_t value() const;

    rt::Clip* m_bonus;
    std::weak_ptr<bool> m_life;
    IGameShell* m_main;
    std::unique_ptr<myCounter> m_counter;
    std::unique_ptr<myAnimation> m_pellidor;
    std::vector<std::unique_ptr<myText>> m_prizes;
    BonusPicks m_clicks;
    bool m_mathReady = false;
    int m_mode = -1;
    int m_delay = 0;
    int m_step = 0;
    int m_position = 2;
    std::vector<int64_t> m_wins;
    std::vector<bool> m_positions;
    std::vector<int> m_order;
    bool m_superBonus = false;
    bool m_fuse = false;
    bool m_mud = false;  // the lose presentation has shown the mud
};

}  // namespace app
