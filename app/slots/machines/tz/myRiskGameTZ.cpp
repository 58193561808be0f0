/*
 * Plays one risk round as a chain of modes, each starting an animation of the strawberry clip and
 * handing over once its frame number stops changing between two steps. stepRound is called again
 * and again and handles one mode per call; a mode that isn't finished returns and is tried again
 * on the next call. The base class supplies the card reveal, the outcome and the countdowns.
 */
#include "app/slots/machines/tz/myRiskGameTZ.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

myRiskGameTZ::myRiskGameTZ(rt::Clip* clip, IGameShell* shell)
    : RiskGameFamily(clip, shell, RiskStyle{"textRiskStep", 2, myText::RIGHT}) {}

void myRiskGameTZ::onReset() {
    if (rt::Clip* s = clip("strawberry")) s->gotoAndPlay("handUp");
}

void myRiskGameTZ::onInit() {
    // A "handUp" started by onReset is left running instead of being cut off by "ready".
    if (rt::Clip* s = clip("strawberry"); s && s->currentLabel() != "handUp") s->gotoAndStop("ready");
}

void myRiskGameTZ::onNextRound() {
    if (rt::Clip* s = clip("strawberry")) s->gotoAndStop("ready");
}

// Without a strawberry both frames are -1, which counts as still, so the round goes on without the
// animation.
bool myRiskGameTZ::standsStill() {
    rt::Clip* s = clip("strawberry");
    const int32_t frame = s ? s->currentFrame() : -1;
    const bool still = frame == m_lastFrame;
    m_lastFrame = frame;
    return still;
}

void myRiskGameTZ::stepRound() {
    rt::Clip* strawberry = clip("strawberry");
    switch (m_mode) {
        case OPEN_CARD:
            if (!revealStep(false, false)) return;
            setMode(SHOW_CARD);
            break;
        case SHOW_CARD:
            if (strawberry) strawberry->gotoAndPlay(outcome() == Outcome::Lost ? "lose" : "win");
            // Taken after the jump, so the next look compares with the new animation and not with
            // a frame of the old one.
            m_lastFrame = strawberry ? strawberry->currentFrame() : -1;
            setMode(LOOK);
            break;
        case LOOK:
            if (!standsStill()) return;
            if (strawberry) strawberry->gotoAndPlay(outcome() == Outcome::Lost ? "lose-clouds" : "win-clouds");
            if (outcome() == Outcome::Won) sound("risk_win");
            if (outcome() == Outcome::Forward) sound("risk_forward");
            m_lastFrame = strawberry ? strawberry->currentFrame() : -1;
            setMode(SHOW_CLOUD);
            break;
        case SHOW_CLOUD:
            if (!standsStill()) return;
            if (strawberry) strawberry->gotoAndPlay(byOutcome(outcome(), "clouds-W", "clouds-L", "clouds-F"));
            wait(CARDS_DELAY);
            setMode(WAIT_PRIZE);
            break;
        case WAIT_PRIZE:
            if (counted()) showOthers(PRIZE_DELAY, END_ROUND);
            break;
        case END_ROUND:
            if (counted()) endRound();
            break;
        default: break;
    }
}

}  // namespace app
