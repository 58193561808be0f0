#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/IMainGame.h"
#include "app/slots/frame/WinCells.h"
#include "app/slots/frame/myCounter.h"
#include "app/slots/frame/myRail.h"
#include "runtime/clip/NamedChildren.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;
class QuibloButtons;

// The main reel game of the built-in machines, one design for all: five reels of three rows,
// nine pay lines, and the cycle spin, show the result, offer the win, take it or risk it. The
// math server decides everything; the game sends the commands, waits for the replies and shows
// what they say. A reply without the form the game reads ends in the shell's error recovery.
// A machine gives its values (reel speeds and times, frame counts) and its mascot.
class MainGameFamily : public IMainGame {
public:
    // Modes.
    static constexpr int INIT = 0;
    static constexpr int WAIT = 1;
    static constexpr int ROTATE = 2;
    static constexpr int SHOW_WIN = 3;
    static constexpr int TAKE_OR_RISK = 4;
    static constexpr int MOVE_WIN = 5;
    static constexpr int TAKE = 6;
    static constexpr int FINISH = 7;
    static constexpr int CREDIT_LIMIT = 8;

    // A member's values; the defaults are machine OT's.
    struct Values {
        std::array<double, 5> speeds{40, 39, 38, 37, 36};
        std::array<double, 5> times{0.7, 0.9, 1.1, 1.3, 1.5};
        int gap = 16;
        uint32_t firstItem = 12;
        uint32_t itemPause = 42;
        int bonusAnnouncement = 172;
        uint32_t finishPause = 20;
        uint32_t cleanup = 30;
        uint32_t maxBetSpin = 42;
        int betRepeatFirst = 30;
        int betRepeat = 10;
        uint32_t noticeShown = 40;
        uint32_t noticeBlank = 20;
        int markerBlink = 30;
        int64_t bigWin = 10;
        // Each spin asks for the whole game state ("GALL") right before "ROTA", whose reply
        // then shows the lines; the post-win cleanup leaves the board to it.
        bool stateBeforeSpin = false;
        // The bonus announcement starts the bonus symbol's animation once and then only waits:
        // no restart, no mascot step.
        bool announceOnce = false;
        // The credit-limit notice blinks from its shown half at once.
        bool creditLimitShowsFirst = false;
        // A spin start takes down a notice still shown (change bet or lines, add credit).
        bool clearNoticeOnSpin = false;
        // The take of a big win stops its music first, also when it comes back from the risk game.
        bool stopSoundsOnBigTake = false;
        // An "L" item may carry its mask as a fifth field, one character per reel: the row of the
        // winning cell or "-"; a mask of another form cannot be shown.
        bool lineMasks = false;
    };

    MainGameFamily(rt::Clip* screen, IGameShell* shell, const Values& memberValues);
    ~MainGameFamily() override;

    void remove() override;
    void reset() override;
    void setRailsMotionBlur(bool on) override;
    void resetRails() override;
    void startRails(const std::string& text) override;
    void setRails(const std::string& text) override;
    void update() override;
    void setMode(int mode) { m_mode = mode; }
    void resetLines() override;
    void needPlay();
    void creditLimit() override;
    void onMath(const std::string& command, const std::string& text) override;

    // ---- state, for the shell's automation and tests
    int mode() const { return m_mode; }
    int64_t minBet() const { return m_minBet; }
    const std::vector<int>& winLines() const { return m_winLines; }
    const WinCells& winCells() const { return m_winCells; }
    myRail* rail(int i) const { return i >= 0 && i < 5 ? m_rails[static_cast<size_t>(i)].get() : nullptr; }
    const myCounter* counter() const { return m_counter.get(); }
    const Values& values() const { return m_values; }

protected:
    // ---- the member's own part
    // The mascot at each entry into the screen.
    virtual void resetMascot() {}
    // One mascot step, in the modes that run it.
    virtual void updateAnimation() {}
    // A line win is shown; all of a spin's items have been shown.
    virtual void mascotLineWin() {}
    virtual void mascotItemsShown() {}
    // The fuse changed (the shell has stored it).
    virtual void onFuse() {}
    // A spin's reply was taken and the reels turn.
    virtual void spinStarted() {}
    // A line item (its fields split at ':') is shown: the strip's WIN scene.
    virtual void showLineItem(const std::vector<std::string>& item, size_t token, int64_t line, int64_t amount);
    // The reels stop; the win is offered (autoplay off) and the offer is answered.
    virtual void onReelsStopped() {}
    virtual void onOffer() {}
    virtual void onOfferEnd() {}
    // Every frame, in every mode, after the mode's step.
    virtual void afterUpdate() {}
    // The win display: a win of 0 leaves it as it is.
    virtual void setWin(int64_t value);
    // The player acted: a spin starts, a line button sounds, BET asks for the next bet.
    virtual void wakeUp() {}
    // A member's own presentation once a spin's items are shown, before the bonus announcement
    // and the offer: itemsShown returns true when the member starts one; presentationUpdate
    // then steps it first in each frame and returns true while it runs. When it has ended (and
    // any delay it set has run), the items-shown point is reached again.
    virtual bool itemsShown() { return false; }
    virtual bool presentationUpdate() { return false; }
    // A win the game shows on the score board (never 0).
    virtual void showWin(int64_t value);
    // The pause of FINISH, in frames.
    virtual uint32_t finishPause() const { return values().finishPause; }
    // The bonus announcement runs; a big win is on offer.
    bool announcing() const { return m_bonus != 0; }
    bool bigWin() const { return m_dance; }

    // The strips and items of the last spin reply taken, and the types of its bonus items.
    const std::vector<std::vector<std::string>>& elements() const { return m_elements; }
    const std::vector<std::string>& bonusWait() const { return m_bonusWait; }
    void setDelay(uint32_t frames) { m_delay = frames; }

    rt::Clip* clip(const char* name) const;
    IGameShell* shell() const { return m_main; }

private:
    QuibloButtons* panel() const;
    void event(const char* type);
    void sound(const std::string& label);
    void scene(uint32_t s, uint32_t a = 0, uint32_t b = 0);
    void captions();
    void disableButtons();

    void waitUpdate();
    void checkButtons();
    void showWinUpdate();
    void takeOrRiskUpdate();
    void startTake();
    void moveWinUpdate();
    void finish();
    void finishUpdate();
    void creditLimitBlink();
    void onAllRailStop();
    void showLines();
    void hideLines();
    void animateNums();
    void setLines(int64_t n);
    void notice(const char* label, bool restart);
    bool alive() const;

    Values m_values;
    rt::Weak<rt::Clip> m_clip;
    // The screen's clips the frame code asks for by name.
    mutable rt::NamedChildren m_named;
    IGameShell* m_main;
    int m_mode = INIT;
    uint32_t m_delay = 0;
    int m_wait = 0;
    bool m_win = false;
    bool m_dance = false;
    bool m_canPlay = false;
    bool m_needPlay = false;
    bool m_maxBetPressed = false;
    bool m_betRepeated = false;
    int m_delayBet = 0;
    bool m_showLine = false;
    int m_delayNums = 0;
    int m_lineShow = 0;
    int m_bonus = 0;
    uint32_t m_sleep = 0;
    bool m_show = false;
    int64_t m_minBet = 0;
    std::vector<std::vector<std::string>> m_elements;
    std::vector<int> m_winLines;
    std::vector<std::string> m_bonusWait;
    std::array<std::unique_ptr<myRail>, 5> m_rails;
    std::vector<rt::Clip*> m_lines;
    std::vector<rt::Clip*> m_nums;
    std::unique_ptr<myCounter> m_counter;
    WinCells m_winCells{nullptr};
};

}  // namespace app
