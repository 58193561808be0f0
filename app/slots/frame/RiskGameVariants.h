#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/RiskGameFamily.h"
#include "app/slots/frame/myAnimation.h"

namespace app {

// The risk games of machines PD, BB, VC and TZ: the family's rounds with each machine's own
// reveal, displays and mascots. Their shells build them on their `risk_game` clips.

// PD: the message `msg` and the mascots `pellidor` and `mouse`; the outcome one update after
// the reveal, the other three cards 58 later, the end 108 after them.
class myRiskGamePD : public RiskGameFamily {
public:
    static constexpr int CARDS_DELAY = 58;
    static constexpr int PRIZE_DELAY = 108;

    myRiskGamePD(rt::Clip* clip, IGameShell* shell);
    void remove() override;
    int32_t noAction() const { return m_noAction; }

protected:
    // 0 shows as a blank, a value below 100000 with one blank after it.
    void setWin(int64_t value) override;
    void onReset() override;
    void onInit() override;
    void onPick() override;
    void afterStep() override;
    void stepRound() override;

private:
    std::string label(const char* name) const;

    uint32_t m_win = 0;
    int32_t m_noAction = 0;
    std::unique_ptr<myAnimation> m_pellidor, m_mouse;
};

// BB: the mascot `tamrik` (with its helmet look "F"), its `body` and the `cloud`; the other
// three cards with the mascot's outcome 48 after the reveal, the cloud 30 later, the end 78 after.
class RiskGameBB : public RiskGameFamily {
public:
    static constexpr int CARDS_DELAY = 48;
    static constexpr int CLOUD_DELAY = 30;
    static constexpr int PRIZE_DELAY = 78;
    static constexpr int BREATH_END = 160;

    RiskGameBB(rt::Clip* clip, IGameShell* shell);
    int32_t idlePause() const { return m_wait; }

protected:
    void setWin(int64_t value) override;
    void onReset() override;
    void onInit() override;
    void onPick() override;
    void idle() override;
    void stepRound() override;

private:
    std::string fuse() const;

    int32_t m_wait = 0;
    bool m_bAnimTamrikPlay = false;
    int32_t m_lastFrame = -1;
};

// VC: the mascot `man`, who falls asleep while the player waits, and the `cloud`; the cloud 48
// after the reveal, its outcome when it reaches "stop", the other three cards 20 later, the end
// 78 after them.
class myRiskGameVC : public RiskGameFamily {
public:
    static constexpr int CLOUD_DELAY = 48;
    static constexpr int CARDS_DELAY = 20;
    static constexpr int PRIZE_DELAY = 78;
    static constexpr int32_t AWAKE_BAND = 2400;
    static constexpr int32_t SLEEP_BAND = 4800;

    myRiskGameVC(rt::Clip* clip, IGameShell* shell);
    int32_t noAction() const { return m_noAction; }

protected:
    void onReset() override;
    void onInit() override;
    void onPick() override;
    void afterStep() override;
    void stepRound() override;

private:
    void play(const char* label);
    std::string label(const char* name) const;

    int32_t m_lastFrame = -1;
    int32_t m_noAction = 0;
    int32_t m_prevAction = 0;
    bool m_woke = false;
};

// TZ: the mascot `strawberry` tells the outcome and its clouds, each when the one before stands
// still; the other three cards 20 later, the end 78 after them.
class myRiskGameTZ : public RiskGameFamily {
public:
    static constexpr int CARDS_DELAY = 20;
    static constexpr int PRIZE_DELAY = 78;

    myRiskGameTZ(rt::Clip* clip, IGameShell* shell);

protected:
    void onReset() override;
    void onInit() override;
    void onNextRound() override;
    void stepRound() override;

private:
    // The mascot stood still since the last look; remembers its frame.
    bool standsStill();

    int32_t m_lastFrame = -1;
};

}  // namespace app
