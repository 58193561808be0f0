#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/BonusGameFamily.h"

namespace app {

class myManVC;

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
class myBonusGameVC : public BonusGameFamily {
public:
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

    int step() const { return m_step; }
    int64_t level(int i) const { return m_indLvl[static_cast<size_t>(i)]; }
    int64_t total(int i) const { return m_indTotals[static_cast<size_t>(i)]; }
    const myManVC* man() const { return m_man.get(); }

    // The item label a box plays for an outcome once it has burst; empty for none.
    static const char* itemLabel(int64_t value);
    // What a tool adds to its indicator, in total bets; 0 for an outcome that is no tool.
    static int64_t toolBets(int64_t value);

protected:
    void onRemove() override;
    void onReset() override;
    bool readReply(const std::string& text) override;
    void hoverLook(int i, bool over) override;
    void onPick(int i, bool byClick) override;
    void stepOwn() override;
    void afterStep(int mode) override;
    void onCountBegin() override;
    void onCounted(int64_t left) override;
    void onValueCounted(int object) override;
    int finishPause() const override;
    int nextScreen() const override;

private:
    rt::Clip* box(int i) const { return pickClip(i); }
    rt::Clip* back(int i) const { return m_backs[static_cast<size_t>(i)]; }
    rt::Clip* ind(int i) const { return m_inds[static_cast<size_t>(i)]; }
    bool waited();
    void openUpdate();
    void winUpdate();
    void prizeUpdate();
    void afterPick(int delay);
    void moveIndWinUpdate();

    std::unique_ptr<myManVC> m_man;
    std::vector<std::unique_ptr<myText>> m_indPrizes;
    std::vector<rt::Clip*> m_backs;
    std::vector<double> m_boxTops;
    std::vector<rt::Clip*> m_inds;
    int m_box = 0;
    int m_ind = 0;  // the indicator a tool raises
    int64_t m_value = 0;
    std::array<int64_t, INDICATORS> m_indLvl{};
    std::array<int64_t, INDICATORS> m_indTotals{};
};

}  // namespace app
