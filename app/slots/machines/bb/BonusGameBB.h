#pragma once
#include <array>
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
class myCounter;
class myText;

// BB's bonus game: five ropes over the mascot. Each pull drops a banana (a won value, swallowed,
// its number rising from below) or a hard object (0) that hits the mascot. The helmet, worn while
// the shell's fuse is set, takes the first hit; any other hit ends the picking. The "BONS" reply
// gives every pick's value before the first pick; the rope chosen only decides where it shows.
// The won values are counted into the win in pick order; five values with no more zeros than the
// helmet could take lead to the super game.
class BonusGameBB : public ISlotScreen, public BonusModes {
public:
    static constexpr int MAX_PRIZE = 5;

    // The rope's state while it follows the pull.
    static constexpr int NORMAL = 0;
    static constexpr int PULL1 = 1;
    static constexpr int PULL2 = 2;
    static constexpr int STOP = 3;
    static constexpr int HIDE = 4;

    BonusGameBB(rt::Clip* clip, IGameShell* shell);
    ~BonusGameBB() override;

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    int mode() const { return m_mode; }
    bool superBonus() const { return m_superBonus; }
    uint32_t helmet() const { return m_helmet; }
    bool lost() const { return m_lose; }
    int select() const { return m_select; }
    const std::vector<int>& order() const { return m_order; }
    // The falling object's label ("banan", "anvil", "brick", "coconut"), empty before the first.
    const std::string& object() const { return m_object; }

private:
    rt::Clip* child(const std::string& name) const;
    rt::Clip* rope(int i) const { return m_ropes[static_cast<size_t>(i)]; }
    bool alive() const;
    std::string look(const char* label) const;
    void mascot(const char* label, bool withHelmet, bool play);
    int mascotFrame() const;
    // True when the mascot's frame has not moved since the last look, which it then records.
    bool mascotStopped();
    void pick(int i, bool byClick);
    void offer();
    // The hover look of a closed rope while the pick is open: drawn thicker.
    void hover(int i, bool over);
    void pickUpdate();
    void openUpdate();
    void endOpen();
    void fallUpdate();
    void winUpdate();
    void riseUpdate();
    void loseUpdate();
    void moveWinUpdate();
    void idle();
    void ropeUpkeep();
    int64_t value() const;

    rt::Clip* m_bonus;
    std::weak_ptr<bool> m_life;
    IGameShell* m_main;
    rt::Clip* m_pos = nullptr;
    rt::Clip* m_tamrik = nullptr;
    rt::Clip* m_body = nullptr;
    rt::Clip* m_prize = nullptr;
    std::unique_ptr<myCounter> m_counter;
    std::vector<std::unique_ptr<myText>> m_prizes;
    std::vector<rt::Clip*> m_ropes;
    BonusPicks m_clicks;
    bool m_mathReady = false;
    int m_mode = -1;
    uint32_t m_delay = 0;
    int m_step = 0;
    int m_select = -1;
    std::vector<int64_t> m_wins;
    std::vector<bool> m_positions;
    std::vector<int> m_order;
    bool m_superBonus = false;
    uint32_t m_helmet = 0;
    bool m_lose = false;
    int m_wait = 0;
    int m_winRiseBegin = 240;
    int m_winRiseEnd = 160;
    int m_ropeState = NORMAL;
    int m_baseFrame = 0;
    std::string m_object;
    int m_objectFrame = 0;
    bool m_caught = false;
    double m_speed = 0;
    std::array<int, MAX_PRIZE> m_ropeFrames{};
    int m_mascotFrame = 0;
    int m_bodyFrame = 0;
    bool m_idlePlaying = false;
};

}  // namespace app
