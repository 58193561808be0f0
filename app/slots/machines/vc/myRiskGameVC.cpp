/*
 * Runs the doubling round as a chain of modes and keeps the mascot moving beside it. stepRound()
 * reveals the card, waits, plays the cloud and then its outcome, and hands the remaining modes to
 * stepOthersAndPrize(). afterStep() picks a new mascot animation once the clip is found on the
 * same frame as before; m_lastFrame, m_noAction and m_woke are what the two share.
 */
#include "app/slots/machines/vc/myRiskGameVC.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

myRiskGameVC::myRiskGameVC(rt::Clip* clip, IGameShell* shell)
    : RiskGameFamily(clip, shell, RiskStyle{"textRiskStep", 2, myText::LEFT}) {}

void myRiskGameVC::play(const char* label) {
    if (rt::Clip* man = clip("man")) man->gotoAndPlay(label);
}

void myRiskGameVC::onReset() {
    if (rt::Clip* man = clip("man")) man->gotoAndStop("manBeAwake");
    if (rt::Clip* c = clip("cloud")) c->gotoAndStop("hide");
    m_noAction = 0;
}

void myRiskGameVC::onInit() {
    if (rt::Clip* c = clip("cloud")) c->gotoAndStop("hide");
}

// The box announces what a successful doubling would bring: a win of 150 shows 300.
void myRiskGameVC::onPick() { m_main->setMsgBox(IMsgBox::DOUBLING, static_cast<uint32_t>(2 * m_main->getWin())); }

void myRiskGameVC::stepRound() {
    switch (m_mode) {
        case OPEN_CARD:
            // revealStep() is asked again on later steps until it returns true; only then does the
            // idle count restart and the mode move on.
            if (!revealStep(true, true)) return;
            m_noAction = 0;
            if (label("man") == "manSleep") {
                play("manAwake");
                if (rt::Clip* man = clip("man")) m_lastFrame = man->currentFrame();
                m_woke = true;
            }
            wait(CLOUD_DELAY);
            setMode(WAIT_SAY);
            break;
        case WAIT_SAY:
            if (!counted()) return;
            if (label("man") != "manBeAwake") play("manBeAwake");
            if (rt::Clip* c = clip("cloud")) c->gotoAndPlay("clouds");
            setMode(SHOW_CLOUD);
            break;
        case SHOW_CLOUD:
            if (label("cloud") != "stop") return;
            if (rt::Clip* c = clip("cloud")) c->gotoAndPlay(byOutcome(outcome(), "clouds-W", "clouds-L", "clouds-F"));
            wait(CARDS_DELAY);
            setMode(SHOW_CARD);
            break;
        default: stepOthersAndPrize(PRIZE_DELAY); break;
    }
}

void myRiskGameVC::afterStep() {
    rt::Clip* man = clip("man");
    if (!man) return;
    // The waking animation has only just begun: it has not stood still.
    if (m_woke) {
        m_woke = false;
    } else if (man->currentFrame() == m_lastFrame) {
        // Outside WAIT_USER a mascot at rest just goes on with manBeAwake, and the early return
        // leaves m_noAction as it was.
        if (m_mode != WAIT_USER) {
            play("manBeAwake");
            m_lastFrame = man->currentFrame();
            return;
        }
        int32_t r = 0;
        // From 4800 idle steps on he sleeps: a clip resting in manLook gets manAsleep first, and
        // one already in manAsleep or manSleep gets manSleep.
        if (m_noAction >= SLEEP_BAND) {
            const std::string l = man->currentLabel();
            play(l == "manAsleep" || l == "manSleep" ? "manSleep" : "manAsleep");
        } else {
            // Two draws of 3 in a row give one look and then manBeAwake, because m_prevAction
            // keeps the last draw. A 2 plays manAwake only from 2400 idle steps; at 2399 it gives
            // manBeAwake.
            r = static_cast<int32_t>(draw(0, 4));
            if (r == 3) {
                if (m_prevAction == 3) play("manBeAwake");
                else play(draw(0, 1) == 0 ? "manLookUp" : "manLook");
            } else if (r == 4) {
                play(m_prevAction == 4 ? "manBeAwake" : "manDrink");
            } else if (m_noAction >= AWAKE_BAND && r == 2) {
                play(m_prevAction == 2 ? "manBeAwake" : "manAwake");
            } else {
                play("manBeAwake");
            }
        }
        m_prevAction = r;
    }
    m_lastFrame = man->currentFrame();
    ++m_noAction;
}

}  // namespace app
