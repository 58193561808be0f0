/*
 * Plays the mascot, the body and the cloud through a card round. A pick stops the body and starts
 * the mascot's check; stepRound() then goes from the card to the mascot, the cloud and the prize,
 * where each step arms a countdown with wait() and the next one holds until counted() is true. The
 * idle path alternates a blink with a random pause. Labels of the mascot take the fuse suffix
 * afresh at each jump, so a changed fuse shows from the next one.
 */
#include "app/slots/machines/bb/RiskGameBB.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

RiskGameBB::RiskGameBB(rt::Clip* clip, IGameShell* shell)
    : RiskGameFamily(clip, shell, RiskStyle{"textRiskStep", 3, myText::RIGHT}) {}

std::string RiskGameBB::fuse() const { return m_main && m_main->getFuse() ? "F" : ""; }

void RiskGameBB::setWin(int64_t value) {
    // Zero goes out as one space through the text overload, so no digit is passed for an empty
    // win.
    if (value == 0) m_main->setWin(std::string(" "));
    else m_main->setWin(value);
}

void RiskGameBB::onReset() {
    m_bAnimTamrikPlay = false;
    m_wait = 0;
    if (rt::Clip* t = clip("tamrik")) t->gotoAndPlay("blink" + fuse());
    if (rt::Clip* c = clip("cloud")) c->gotoAndStop("hide");
}

void RiskGameBB::onInit() {
    if (rt::Clip* b = clip("body")) b->gotoAndPlay("breath");
    if (rt::Clip* t = clip("tamrik")) t->gotoAndStop("blink" + fuse());
    if (rt::Clip* c = clip("cloud")) c->gotoAndStop("hide");
}

void RiskGameBB::onPick() {
    RiskGameFamily::onPick();
    if (rt::Clip* b = clip("body")) b->gotoAndStop("hide");
    if (rt::Clip* t = clip("tamrik")) t->gotoAndPlay("check" + fuse());
}

// The end of a blink is found by comparing frames: the same frame on two calls in a row means the
// clip has stopped, and a random pause begins.
void RiskGameBB::idle() {
    if (m_wait > 0) {
        --m_wait;
        return;
    }
    rt::Clip* tamrik = clip("tamrik");
    if (!m_bAnimTamrikPlay) {
        m_bAnimTamrikPlay = true;
        if (tamrik) tamrik->gotoAndPlay("blink" + fuse());
        // -1 is no real frame, so the first check after a restart can't pass for a stop. A missing
        // clip also reports -1 and goes straight on to the pause.
        m_lastFrame = -1;
    } else {
        const int32_t frame = tamrik ? tamrik->currentFrame() : -1;
        if (frame == m_lastFrame) {
            m_bAnimTamrikPlay = false;
            m_wait = static_cast<int32_t>(draw(0, 299));
        }
        m_lastFrame = frame;
    }
    if (rt::Clip* body = clip("body"); body && body->currentFrame() == BREATH_END) body->gotoAndPlay("breath");
}

void RiskGameBB::stepRound() {
    switch (m_mode) {
        case OPEN_CARD:
            if (!revealStep(true, false)) return;
            wait(CARDS_DELAY);
            setMode(SHOW_CARD);
            break;
        case SHOW_CARD:
            if (!counted()) return;
            sound("risk_open");
            revealOthers();
            if (rt::Clip* t = clip("tamrik")) t->gotoAndPlay(byOutcome(outcome(), "win", "lose", "forward") + fuse());
            if (outcome() == Outcome::Forward) sound("risk_forward");
            wait(CLOUD_DELAY);
            setMode(SHOW_CLOUD);
            break;
        case SHOW_CLOUD:
            if (!counted()) return;
            if (rt::Clip* c = clip("cloud")) c->gotoAndPlay(byOutcome(outcome(), "win", "lose", "forward"));
            wait(PRIZE_DELAY);
            setMode(WAIT_PRIZE);
            break;
        default: stepOthersAndPrize(PRIZE_DELAY); break;
    }
}

}  // namespace app
