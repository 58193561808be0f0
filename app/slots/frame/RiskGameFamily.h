#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/ISlotScreen.h"
#include "app/slots/frame/myText.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;

// Where a machine's risk screen shows its round number.
struct RiskStyle {
    const char* roundClip = "textRiskStep";
    uint32_t roundPlaces = 2;
    uint32_t roundAlign = myText::LEFT;
};

// The double-up card game of a built-in machine, up to the reveal of the chosen card: the
// server deals the dealer's card ("RISK"), the player picks one of four ("OPCA " + 1 to 4), the
// server reports the cards and the new win ("GETW"); START takes the win ("ENDR"). What follows
// the reveal, the mascots and the win display are each machine's (the hooks below).
class RiskGameFamily : public ISlotScreen {
public:
    static constexpr int INIT = 0;
    static constexpr int OPEN_DEALER = 1;
    static constexpr int WAIT_USER = 2;
    static constexpr int OPEN_CARD = 3;
    static constexpr int SHOW_CARD = 4;
    static constexpr int SHOW_CLOUD = 5;
    static constexpr int WAIT_PRIZE = 6;
    static constexpr int WAIT_SAY = 7;
    static constexpr int LOOK = 7;
    static constexpr int END_ROUND = 8;

    static constexpr int DEALER_DELAY = 30;
    static constexpr int PICK_DELAY = 3;

    enum class Outcome { Won, Lost, Forward };

    RiskGameFamily(rt::Clip* risk, IGameShell* shell, RiskStyle style);
    ~RiskGameFamily() override;

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    // Picks card i (1 to 4); ignored outside WAIT_USER.
    void openCard(int i);

    // A code's rank: the code read as a hexadecimal number, its lowest four bits; 0 when it
    // does not read as one.
    static int rank(const std::string& code);

    int mode() const { return m_mode; }
    uint32_t step() const { return m_step; }
    int32_t delay() const { return m_delay; }
    const std::string& dealerCard() const { return m_dealerCard; }
    int select() const { return m_select; }
    const std::vector<std::string>& opcaCards() const { return m_opcaCards; }
    // Card 0 is the dealer's; 1 to 4 the player's.
    rt::Clip* card(int i) const;
    const myText* roundDisplay() const { return m_riskStep.get(); }
    Outcome outcome() const;

protected:
    // ---- the machine's own part
    // The win display: keeps the value as the machine's win.
    virtual void setWin(int64_t value);
    virtual void onReset() {}
    virtual void onInit() {}
    // The strip scene at a pick.
    virtual void onPick();
    // Before OPEN_DEALER's and WAIT_USER's own step.
    virtual void idle() {}
    // After every update's mode step.
    virtual void afterStep() {}
    // The modes from OPEN_CARD on.
    virtual void stepRound() = 0;
    // Just before the next round's INIT.
    virtual void onNextRound() {}

    // ---- what the machine's part uses
    rt::Clip* clip(const char* name) const;
    // The clip's current label; empty without the clip.
    std::string label(const char* name) const;
    // The counter rule: true on the update that acts.
    bool counted();
    // The same, also waiting for the awaited reply.
    bool countedWithReply();
    void wait(int frames) { m_delay = frames; }
    void setMode(int mode) { m_mode = mode; }
    void showCard(int i, const std::string& code);
    void revealChosen();
    void revealOthers();
    // "risk_open", the other three cards face up, then the next mode after the frames.
    void showOthers(int frames, int next);
    // The round's end: the next round with code [5], or back to MAIN.
    void endRound();
    // The tail most members share: after SHOW_CARD's wait the other three cards, then
    // WAIT_PRIZE for the frames given, then the round's end. False in any other mode.
    bool stepOthersAndPrize(int prizeFrames);
    void sound(const char* label);
    // OPEN_CARD's reveal: once the counter and the reply allow, "risk_open", the outcome's sound
    // where the machine tells it here ("risk_win", "risk_forward") and the chosen card face up;
    // false until then.
    bool revealStep(bool winSound, bool forwardSound);
    // The text for the round's outcome.
    static const char* byOutcome(Outcome o, const char* won, const char* lost, const char* forward);
    // A whole number from lo to hi drawn from the machine's random source; lo without one.
    int64_t draw(int64_t lo, int64_t hi) const;

    IGameShell* m_main;
    rt::Weak<rt::Clip> m_risk;
    bool m_mathReady = false;
    uint32_t m_step = 1;
    std::unique_ptr<myText> m_riskStep;
    int32_t m_delay = 0;
    std::string m_dealerCard;
    int m_select = 1;
    std::vector<std::string> m_opcaCards;
    bool m_winChanged = false;
    int m_mode = INIT;
    std::array<rt::Clip*, 5> m_cards{};

private:
    void init();
    void openDealer();
    void waitUser();

    std::vector<std::pair<rt::Clip*, rt::ListenerId>> m_hooks;
};

}  // namespace app
