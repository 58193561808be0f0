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

// OT's super game: two doors. The "SBNS" reply fixes the prize (in total bets, 0 = lose) before
// the player picks a side; the side only decides behind which door it shows. A won prize is
// counted into the win; the game always returns to the main screen.
class mySuperGameOT : public ISlotScreen {
public:
    static constexpr int WAIT = 1;
    static constexpr int OPEN = 2;
    static constexpr int WIN = 3;
    static constexpr int LOSE = 4;
    static constexpr int MOVE_WIN = 5;
    static constexpr int FINISH = 6;
    static constexpr int END_OPEN = 7;
    static constexpr int MOVE_WIN_BEGIN = 8;
    static constexpr int SHOW_WIN = 9;

    mySuperGameOT(rt::Clip* clip, IGameShell* shell);
    ~mySuperGameOT() override;

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    int mode() const { return m_mode; }
    int64_t prize() const { return m_win; }

private:
    rt::Clip* child(const std::string& name) const;
    rt::Clip* indexed(const char* name, int s) const { return child(name + std::to_string(s + 1)); }
    bool alive() const;
    void choose(int side, bool byClick);
    void idle();
    void hearts();
    void moveWinUpdate();

    rt::Clip* m_super;
    std::weak_ptr<bool> m_life;
    IGameShell* m_main;
    std::unique_ptr<myCounter> m_counter;
    std::unique_ptr<myAnimation> m_manWait;
    std::vector<std::unique_ptr<myText>> m_prizes;
    BonusPicks m_clicks;
    bool m_mathReady = false;
    int m_mode = -1;
    int m_delay = 0;
    int m_delay2 = 0;
    int m_select = -1;
    int64_t m_win = 0;
    int m_prevGlare = 0;
    int m_glareDelay = 0;
    double m_delayHearts = 0;
    bool m_won = false;
};

}  // namespace app
