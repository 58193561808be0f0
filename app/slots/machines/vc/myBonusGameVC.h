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
class myManVC;
class myText;

// VC's bonus game: five boxes and three tool indicators. The "BONS" reply gives each indicator's
// level and total (in credits) and then every pick's outcome in pick order, before the first
// pick; the player only chooses where each outcome shows. A prize is a number of total bets; a
// tool (1, 2, 3) raises its indicator and adds 2, 3 or 4 total bets to its total, and an
// indicator that reaches level 5 pays its total into the win at once. An empty box ends the
// picking; then the opened boxes' values are counted into the win, and the super game follows
// when the main game set the shell's second-bonus flag.
//
// A delay of N frames is counted down on the next N steps and the action comes on the step
// after them.
class myBonusGameVC : public ISlotScreen {
public:
    static constexpr int INIT = 0;
    static constexpr int WAIT = 1;
    static constexpr int OPEN = 2;
    static constexpr int END_OPEN = 3;
    static constexpr int PRIZE = 4;
    static constexpr int WIN = 5;
    static constexpr int LOSE = 6;
    static constexpr int SHOW_WIN = 7;
    static constexpr int MOVE_WIN_BEGIN = 8;
    static constexpr int MOVE_WIN = 9;
    static constexpr int FINISH = 10;
    static constexpr int MOVE_IND_WIN = 11;
    static constexpr int MOVE_IND_WIN_BEGIN = 12;
    static constexpr int MAX_PRIZE = 5;
    static constexpr int INDICATORS = 3;
    static constexpr int FULL = 5;
    // How far a closed box rises under the pointer while the pick is open.
    static constexpr double HOVER_LIFT = 8;
    static constexpr const char* BONS_ERROR = "Invalid response on BONS command";

    myBonusGameVC(rt::Clip* clip, IGameShell* shell);
    ~myBonusGameVC() override;

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    int mode() const { return m_mode; }
    int step() const { return m_step; }
    int64_t level(int i) const { return m_indLvl[static_cast<size_t>(i)]; }
    int64_t total(int i) const { return m_indTotals[static_cast<size_t>(i)]; }
    const std::vector<int>& order() const { return m_order; }
    const myManVC* man() const { return m_man.get(); }

    // The item label a box plays for an outcome once it has burst; empty for none.
    static const char* itemLabel(int64_t value);
    // What a tool adds to its indicator, in total bets; 0 for an outcome that is no tool.
    static int64_t toolBets(int64_t value);

private:
    rt::Clip* child(const std::string& name) const;
    rt::Clip* box(int i) const { return m_boxes[static_cast<size_t>(i)]; }
    rt::Clip* back(int i) const { return m_backs[static_cast<size_t>(i)]; }
    rt::Clip* ind(int i) const { return m_inds[static_cast<size_t>(i)]; }
    bool alive() const;
    bool waited();
    void pick(int i, bool byClick);
    void offer();
    void hover(int i, bool over);
    void unhover();
    void openUpdate();
    void winUpdate();
    void prizeUpdate();
    void afterPick(uint32_t delay);
    void moveIndWinUpdate();
    void moveWinUpdate();
    int64_t value() const;

    rt::Clip* m_bonus;
    std::weak_ptr<bool> m_life;
    IGameShell* m_main;
    std::unique_ptr<myCounter> m_counter;
    std::unique_ptr<myManVC> m_man;
    std::vector<std::unique_ptr<myText>> m_prizes;
    std::vector<std::unique_ptr<myText>> m_indPrizes;
    std::vector<rt::Clip*> m_boxes;
    std::vector<double> m_boxTops;
    std::vector<rt::Clip*> m_backs;
    std::vector<rt::Clip*> m_inds;
    BonusPicks m_clicks;
    bool m_mathReady = false;
    int m_mode = -1;
    uint32_t m_delay = 0;
    int m_step = 0;
    int m_select = 0;
    int m_box = 0;
    int64_t m_value = 0;
    int m_counted = -1;
    std::vector<int64_t> m_wins;
    std::vector<bool> m_positions;
    std::vector<int> m_order;
    std::array<int64_t, INDICATORS> m_indLvl{};
    std::array<int64_t, INDICATORS> m_indTotals{};
};

}  // namespace app
