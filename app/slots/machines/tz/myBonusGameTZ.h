#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/slots/frame/BonusPicks.h"
#include "app/slots/frame/ISlotScreen.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;
class myCounter;
class myRail;
class myText;

// TZ's bonus game: a small slot of three mini reels inside a ring of 26 lit cells, played
// without the player. The "BONS" reply gives the lives and every spin before the first: each
// spin turns the mini reels and runs the light round the ring onto a cell of the spin's symbol.
// Symbol 0 takes a life; any other pays its prize once per mini reel that shows it, counted
// into the win. The game returns to the main screen when the lives are gone.
// It shares the pick games' modes but not their family: nothing is picked (no pick buttons,
// clicks or hover), each spin is a whole reel run with the ring's light, and one prize is counted
// per matching mini reel.
class myBonusGameTZ : public ISlotScreen, public BonusModes {
public:
    static constexpr int FRAME = 11;
    static constexpr int MAX_PRIZE = 3;
    static constexpr int MAX_ELEMENTS = 25;
    static constexpr int CELLS = MAX_ELEMENTS + 1;

    static constexpr const char* TEXT_ARGUMENTS = "Invalid number of arguments in BONS responce";
    static constexpr const char* TEXT_RESPONSE = "Invalid responce on BONS command";

    // One spin of the reply: symbol, count of matching reels, prize per matching reel.
    struct Spin {
        uint32_t symbol = 0;
        uint32_t count = 0;
        int64_t prize = 0;
    };
    // The reply read whole: the lives and the spins, or the error text it fails with.
    struct Reply {
        uint32_t lives = 0;
        std::vector<Spin> spins;
        std::string error;
    };
    static Reply readReply(const std::string& text);
    // The ring cells of a symbol, in the order the light runs; empty for a symbol without cells.
    static const std::vector<int>& cellsOf(uint32_t symbol);

    myBonusGameTZ(rt::Clip* clip, IGameShell* shell);
    ~myBonusGameTZ() override;

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;
    void setRailsMotionBlur(bool on);

    // ---- state, for tests
    int mode() const { return m_mode; }
    uint32_t lives() const { return m_life; }
    int position() const { return m_position; }
    int target() const { return m_num; }
    int stepsDone() const { return m_leftPos; }
    int startCell() const { return m_oldPosition; }
    size_t spinsLeft() const { return m_wins.size(); }
    const std::array<int, MAX_PRIZE>& reelSymbols() const { return m_baraban; }
    myRail* rail(int i) const;

private:
    rt::Clip* child(const std::string& name) const;
    bool alive() const;
    bool waiting();
    int randomInt(int lo, int hi) const;
    void spinStart();
    void ringUpdate();
    void stepLight();
    void showLight();
    void afterOpen();
    void winUpdate();
    void showWinUpdate();
    void moveWinUpdate();
    void afterCount();

    rt::Weak<rt::Clip> m_bonus;
    IGameShell* m_main;
    std::unique_ptr<myCounter> m_counter;
    std::array<std::unique_ptr<myRail>, MAX_PRIZE> m_rails;
    std::array<rt::Clip*, MAX_PRIZE> m_frames{};
    std::vector<std::unique_ptr<myText>> m_prizes;
    rt::Clip* m_picks = nullptr;
    rt::Clip* m_stars = nullptr;

    bool m_mathReady = false;
    int m_mode = -1;
    uint32_t m_delay = 0;
    int m_step = 0;
    int m_select = 0;
    uint32_t m_life = 0;
    std::vector<Spin> m_wins;
    std::vector<int> m_order;
    uint32_t m_numPos = 0;
    int64_t m_prize = 0;
    std::array<int, MAX_PRIZE> m_baraban{};
    std::array<std::vector<std::string>, MAX_PRIZE> m_elements;
    int m_num = 0;
    int m_position = 0;
    int m_oldPosition = 0;
    int m_leftPos = 0;
    int m_steps = 0;  // the fast steps of this spin
    int m_waitStep = 0;
    double m_sliceTime = 0;
    double m_stepTime = 0;
};

}  // namespace app
