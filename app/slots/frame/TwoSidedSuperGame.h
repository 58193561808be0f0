#pragma once
#include <cstdint>
#include <memory>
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
class myText;

// The modes the super games with a pick share: the same names and numbers in each.
struct SuperModes {
    static constexpr int INIT = 0;
    static constexpr int WAIT = 1;
    static constexpr int OPEN = 2;
    static constexpr int WIN = 3;
    static constexpr int LOSE = 4;
    static constexpr int MOVE_WIN = 5;
    static constexpr int FINISH = 6;
    static constexpr int END_OPEN = 7;
    static constexpr int MOVE_WIN_BEGIN = 8;
};

// The super game with two objects, left (0) and right (1): "SBNS" fixes the prize (in total bets,
// 0 = lose) before the player picks a side, which only decides where it shows. The frame holds
// the reply, the pick (LINE3, LINE7, autoplay or a click on an object), the counting of the prize
// into the win and the way back; each machine adds its presentation through the hooks and steps
// its own modes in update.
class TwoSidedSuperGame : public ISlotScreen, public SuperModes {
public:
    static constexpr int SHOW_WIN = 9;

    struct Settings {
        const char* object;               // the clickable objects: object + "1", object + "2"
        uint32_t prizeDigits;             // places of the prize displays "prize1", "prize2"
        bool relabel = true;              // restore the panel's labels and name LINE3 "LEFT", LINE7 "RIGHT"
        bool accelerate = true;           // the counter speeds up
        int waitMode = WAIT;              // the mode number of waiting for the pick
        bool hoverUnderAutoplay = false;  // the objects' hover looks also while autoplay picks
    };

    TwoSidedSuperGame(rt::Clip* clip, IGameShell* shell, const Settings& settings);
    ~TwoSidedSuperGame() override;

    void reset() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    int mode() const { return m_mode; }
    int64_t prize() const { return m_win; }
    int side() const { return m_select; }

protected:
    // The machine's look at the start of a game; called before "SBNS" is sent.
    virtual void onReset() {}
    // The machine's presentation of the pick of side s, sounds included; the frame then disables
    // the panel.
    virtual void onChoose(int side, bool byClick) = 0;
    // The SBNS reply was read and the pick is open.
    virtual void onReply() {}
    // The pointer moved over or out of an object while the pick is open.
    virtual void onHover(int /*side*/, bool /*over*/) {}
    // What the chosen prize display shows while counting: what is left, empty at 0.
    virtual void showLeft(int64_t left);
    // Machine parts torn down with the frame's.
    virtual void onRemove() {}

    static constexpr auto go = &BonusPicks::go;
    static constexpr auto at = &BonusPicks::at;
    rt::Clip* child(const std::string& name) const;
    rt::Clip* indexed(const char* name, int s) const { return child(name + std::to_string(s + 1)); }
    bool alive() const;
    myText& prizeText(int s) { return *m_prizes[static_cast<size_t>(s)]; }

    // WAIT: once the reply is there, the pick by autoplay (a random side), LINE3 or LINE7.
    void waitForPick();
    void choose(int side, bool byClick);
    // One frame: "GETW" (its reply is not read) and the counter from the prize to the win.
    void beginCount();
    // One frame of counting after the delay; true when nothing is left.
    bool countWin();
    // One frame of the final pause; true when it has ended and the main screen was asked for.
    bool finish();

    IGameShell* m_main;
    std::unique_ptr<myCounter> m_counter;
    bool m_mathReady = false;
    int m_mode = -1;
    int m_delay = 0;
    int m_select = -1;
    int64_t m_win = 0;

private:
    rt::Weak<rt::Clip> m_super;
    Settings m_settings;
    std::vector<std::unique_ptr<myText>> m_prizes;
    BonusPicks m_clicks;
};

}  // namespace app
