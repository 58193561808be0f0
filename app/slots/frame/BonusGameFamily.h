#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/BonusPicks.h"
#include "app/slots/frame/ISlotScreen.h"
#include "app/slots/frame/myText.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;
class myCounter;

// Where a machine's pick game differs from the family's in plain values.
struct BonusStyle {
    // How the shell's fuse at the start reads: a saving token for one loss, or none.
    enum class Fuse { None, AboveZero, One };
    int picks = 4;             // objects 0 to picks - 1, picked by buttons 0 to picks - 1
    const char* word = "";     // LINE1 to LINE9 named with it and the numbers 1 to 5
    uint32_t prizeDigits = 2;  // the prize displays "prize1" .. , one per object
    uint32_t prizeAlign = myText::CENTER;
    bool accelerate = false;        // the counter speeds up
    int countPause = 30;            // frames before each value is counted
    bool idleBeforePick = false;    // the idle step runs before the pick is looked for
    bool pickNeedsEnabled = false;  // a held button picks only while it is enabled
    Fuse fuse = Fuse::None;
};

// The pick bonus games of the built-in machines. The "BONS" reply gives every pick's value (in
// total bets, 0 = a loss) before the first pick; the player only chooses where each value shows.
// The family holds the screen's mode machine: the start (the pick buttons named, "BONS" sent),
// the reading of the reply, the offer and the pick by button, click or autoplay with the hover
// listeners, and the counting of the won values into the win in pick order, then the way out.
// A machine gives its style and its look through the hooks, and steps its own modes from OPEN
// to LOSE (and any of its own) in stepOwn.
class BonusGameFamily : public ISlotScreen, public BonusModes {
public:
    BonusGameFamily(rt::Clip* clip, IGameShell* shell, const BonusStyle& style);
    ~BonusGameFamily() override;

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    int mode() const { return m_mode; }
    bool superBonus() const { return m_superBonus; }
    // The fuse's token, while it has not saved a loss.
    bool fuse() const { return m_fuse; }
    int select() const { return m_select; }
    const std::vector<int>& order() const { return m_order; }

protected:
    // ---- the machine's own part
    // The look at the start, after the family's reset and before "BONS" goes out.
    virtual void onReset() {}
    // The win display at the start.
    virtual void showStartWin();
    // The reply read into the values; false (after the error recovery has begun) when it
    // cannot be played.
    virtual bool readReply(const std::string& text);
    // The reply was read: the super rule. The super game follows when the won values and the
    // fuse's token together make one per object.
    virtual void onReply();
    // The offer of a pick, before the buttons are enabled.
    virtual void onOffer() {}
    // A frame of WAIT without a pick.
    virtual void idle() {}
    // The clip that takes the pointer for object i.
    virtual rt::Clip* hoverClip(int i) const { return pickClip(i); }
    // The hover look of object i: on while the pointer is over it.
    virtual void hoverLook(int /*i*/, bool /*over*/) {}
    // Object i was picked (the family has marked it opened, disabled the panel and removed the
    // hover listeners): its presentation, which sets the next mode.
    virtual void onPick(int i, bool byClick) = 0;
    // The modes that are the machine's own.
    virtual void stepOwn() = 0;
    // Before each frame's mode step, and after it (mode is the one stepped; not after the
    // frame that leaves the screen).
    virtual void beforeStep() {}
    virtual void afterStep(int /*mode*/) {}
    // The counting: its start (after GETW and the counter's reset), the object whose value is
    // counted next, what its display shows while the value runs down, the end of one value and
    // the end of all.
    virtual void onCountBegin() {}
    virtual void onValueBegin(int /*object*/) {}
    virtual void onCounted(int64_t left);
    virtual void onValueCounted(int /*object*/) {}
    virtual void onCountEnd() {}
    // The machine's parts let go with the screen, before the family's own.
    virtual void onRemove() {}
    // The pause of FINISH, in frames, and the screen it leaves for.
    virtual int finishPause() const { return 60; }
    virtual int nextScreen() const;

    // ---- what the machine's part uses
    static constexpr auto go = &BonusPicks::go;
    static constexpr auto at = &BonusPicks::at;
    rt::Clip* child(const std::string& name) const;
    rt::Clip* indexed(const char* name, int i) const { return child(name + std::to_string(i + 1)); }
    // The clip picked as object i (its clicks listened to).
    rt::Clip* pickClip(int i) const;
    bool alive() const;
    bool closed(int i) const { return i >= 0 && i < m_style.picks && m_positions[static_cast<size_t>(i)]; }
    int64_t value() const { return BonusPicks::valueAt(m_wins, m_step); }
    myText& prizeText(int i) { return *m_prizes[static_cast<size_t>(i)]; }
    // The hover listeners removed and every object's hover look off.
    void unhover();
    void setPickClips(std::vector<rt::Clip*> clips);
    const BonusStyle& style() const { return m_style; }

    IGameShell* m_main;
    std::unique_ptr<myCounter> m_counter;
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

private:
    void offer();
    void waitForPick();
    void pick(int i, bool byClick);
    void moveWinUpdate();

    rt::Weak<rt::Clip> m_bonus;
    BonusStyle m_style;
    std::vector<std::unique_ptr<myText>> m_prizes;
    std::vector<rt::Clip*> m_picks;
    BonusPicks m_clicks;
    bool m_counting = false;
};

}  // namespace app
