#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
class Random;
}  // namespace rt

namespace app {

// The idle man of machine VC's screens. Whenever his animation has come to rest he picks the
// next one at random (smoking most of the time); after 2400 steps without a player action he
// grows drowsy, after 4800 he falls asleep and sleeps on until the player acts again.
class myManVC {
public:
    static constexpr uint32_t DROWSY = 2400;
    static constexpr uint32_t ASLEEP = 4800;

    myManVC(rt::Clip* clip, rt::Random* random);

    // Still at the start of "Smoke"; no idle steps counted.
    void reset();
    // One idle step: a new animation when the last one has ended, then one more idle frame.
    void step();
    // The player acted: the idle count starts again, and a sleeping man wakes up.
    void wakeUp();
    // Plays an animation of his own from its start (the main game's toast).
    void play(const std::string& label);
    void remove();

    uint32_t noAction() const { return m_noAction; }
    uint32_t prevAction() const { return m_prevAction; }
    std::string label() const;

private:
    rt::Clip* clip() const;
    double draw() const;

    rt::Weak<rt::Clip> m_man;
    rt::Random* m_random;
    int m_lastFrame = 0;
    uint32_t m_noAction = 0;
    uint32_t m_prevAction = 0;
};

}  // namespace app
