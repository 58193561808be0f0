#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/slots/frame/BonusGameFamily.h"

namespace app {

// BB's bonus game: five ropes over the mascot. Each pull drops a banana (a won value, swallowed,
// its number rising from below) or a hard object (0) that hits the mascot. The helmet, worn while
// the shell's fuse is set, takes the first hit; any other hit ends the picking. The "BONS" reply
// gives every pick's value before the first pick; the rope chosen only decides where it shows.
// The won values are counted into the win in pick order; five values with no more zeros than the
// helmet could take lead to the super game.
class BonusGameBB : public BonusGameFamily {
public:
    static constexpr int MAX_PRIZE = 5;

    // The rope's state while it follows the pull.
    static constexpr int NORMAL = 0;
    static constexpr int PULL1 = 1;
    static constexpr int PULL2 = 2;
    static constexpr int STOP = 3;
    static constexpr int HIDE = 4;

    BonusGameBB(rt::Clip* clip, IGameShell* shell);

    uint32_t helmet() const { return m_helmet; }
    bool lost() const { return m_lose; }
    // The falling object's label ("banan", "anvil", "brick", "coconut"), empty before the first.
    const std::string& object() const { return m_object; }

protected:
    void onRemove() override;
    void onReset() override;
    void onReply() override;
    void idle() override;
    // The hover look of a closed rope while the pick is open: drawn thicker.
    void hoverLook(int i, bool over) override;
    void onPick(int i, bool byClick) override;
    void stepOwn() override;
    void beforeStep() override;
    void afterStep(int mode) override;
    void onCountBegin() override;
    void onCounted(int64_t left) override;
    void onCountEnd() override;

private:
    rt::Clip* rope(int i) const { return pickClip(i); }
    std::string look(const char* label) const;
    void mascot(const char* label, bool withHelmet, bool play);
    int mascotFrame() const;
    // True when the mascot's frame has not moved since the last look, which it then records.
    bool mascotStopped();
    void openUpdate();
    void endOpen();
    void fallUpdate();
    void winUpdate();
    void riseUpdate();
    void loseUpdate();
    void ropeUpkeep();

    rt::Clip* m_pos = nullptr;
    rt::Clip* m_tamrik = nullptr;
    rt::Clip* m_body = nullptr;
    rt::Clip* m_prize = nullptr;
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
