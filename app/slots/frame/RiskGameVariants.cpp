/*
 * Plays the part of the double-up round after the pick for four machines, and idles their mascots.
 * A round is a chain of modes: stepRound acts once the current mode's gate opens (the counter, the
 * server's reply, a clip's label or an animation standing still), then sets the next mode. The
 * outcome is asked of the family at each step, not kept here. PD, BB and VC leave their remaining
 * modes to stepOthersAndPrize; TZ runs to the round's end itself.
 */
#include "app/slots/frame/RiskGameVariants.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

const char* byOutcome(RiskGameFamily::Outcome o, const char* won, const char* lost, const char* forward) {
    switch (o) {
        case RiskGameFamily::Outcome::Won: return won;
        case RiskGameFamily::Outcome::Lost: return lost;
        case RiskGameFamily::Outcome::Forward: return forward;
    }
    return forward;
}

rt::Random* randomOf(IGameShell* shell) { return shell ? shell->context().random : nullptr; }

int64_t draw(IGameShell* shell, int64_t lo, int64_t hi) {
    rt::Random* r = randomOf(shell);
    return r ? r->nextInt(lo, hi) : lo;
}

}  // namespace

// ---- PD

myRiskGamePD::myRiskGamePD(rt::Clip* clip, IGameShell* shell)
    : RiskGameFamily(clip, shell, RiskStyle{"riskStep", 2, myText::LEFT}) {
    // The constructor's parameter clip hides the family's method of the same name, hence the
    // qualified call.
    m_pellidor = std::make_unique<myAnimation>(RiskGameFamily::clip("pellidor"), randomOf(shell));
    m_mouse = std::make_unique<myAnimation>(RiskGameFamily::clip("mouse"), randomOf(shell));
}

std::string myRiskGamePD::label(const char* name) const {
    rt::Clip* c = clip(name);
    return c ? c->currentLabel() : std::string();
}

// Only the text overload adds the blank: 99999 goes out as "99999 ", while 100000 is passed on as
// a number.
void myRiskGamePD::setWin(int64_t value) {
    if (value == 0) m_main->setWin(std::string(" "));
    else if (value < 100000) m_main->setWin(std::to_string(value) + " ");
    else m_main->setWin(value);
}

void myRiskGamePD::onReset() {
    m_riskStep->setText("1");
    m_main->setCredit(m_main->getCredit());
    if (rt::Clip* c = clip("msg")) c->gotoAndStop("hide");
    if (rt::Clip* c = clip("gear")) c->gotoAndStop("play");
    m_pellidor->reset("blink-R");
    m_mouse->reset("blink-R");
    m_noAction = 0;
}

void myRiskGamePD::onInit() {
    if (rt::Clip* c = clip("msg")) c->gotoAndStop("hide");
    m_win = static_cast<uint32_t>(m_main->getWin());
}

// Replaces the family's strip scene, where BB's onPick adds to it.
void myRiskGamePD::onPick() { m_main->setMsgBox(IMsgBox::NONE); }

// Turns the chosen card in one mode and tells the outcome in the next. From SHOW_CARD on the
// shared tail takes over, so the CARDS_DELAY set here is the wait before the other three cards.
void myRiskGamePD::stepRound() {
    switch (m_mode) {
        case OPEN_CARD:
            if (!countedWithReply()) return;
            m_noAction = 0;
            sound("risk_open");
            revealChosen();
            wait(0);
            setMode(SHOW_CLOUD);
            break;
        case SHOW_CLOUD: {
            if (!counted()) return;
            // Read before anything is queued, since the reaction depends on the present pose.
            // Outside "take-R" a loss or a forward queues that move first; a loss already in it
            // queues only "check-R".
            const bool taking = label("pellidor") == "take-R";
            rt::Clip* msg = clip("msg");
            switch (outcome()) {
                case Outcome::Won:
                    sound("risk_win");
                    if (msg) msg->gotoAndPlay("win");
                    if (!taking) m_pellidor->addQuery("smile-R");
                    else m_pellidor->addQuery(draw(m_main, 0, 1) == 0 ? "bam-R,chSm1-R" : "bam-R,chSm2-R");
                    break;
                case Outcome::Lost:
                    if (msg) msg->gotoAndPlay("lose");
                    m_pellidor->addQuery(taking ? "check-R" : "take-R,bam-R");
                    break;
                case Outcome::Forward:
                    sound("risk_forward");
                    if (msg) msg->gotoAndPlay("forward");
                    m_pellidor->addQuery(taking ? "wipe-R" : "take-R,wipe-R");
                    break;
            }
            wait(CARDS_DELAY);
            setMode(SHOW_CARD);
            break;
        }
        default: stepOthersAndPrize(PRIZE_DELAY); break;
    }
}

void myRiskGamePD::afterStep() {
    ++m_noAction;
    if (m_pellidor->realEnd() && !m_pellidor->wait()) {
        // The first match wins, so the longer limit must be tested before the shorter: a count of
        // 8000 takes the 7200 list though it is past 2700 too. At 3000 the list ends in a yawn, at
        // 1000 it has none. The pose "take-R" overrides the count.
        const char* list = label("pellidor") == "take-R" ? "_wait_:120,_wait_:120,check-R,_wait_:120"
                           : m_noAction > 7200           ? "yawn-R,take-R,_wait_:80,blink-R,_wait_:80,yawn-R"
                           : m_noAction > 2700           ? "take-R,_wait_:80,blink-R,_wait_:80,yawn-R"
                                                         : "take-R,_wait_:80,blink-R,_wait_:80";
        m_pellidor->setSequence(list).play();
    }
    m_pellidor->update();
    if (m_mouse->realEnd() && !m_mouse->wait()) m_mouse->setSequence("_wait_:120,blink-R,scratch-R,_wait_:120").play();
    m_mouse->update();
}

// The mascots are dropped before the family's own clean-up. The null test lets a second call pass
// over those already gone.
void myRiskGamePD::remove() {
    for (auto* a : {&m_pellidor, &m_mouse}) {
        if (*a) (*a)->remove();
        a->reset();
    }
    RiskGameFamily::remove();
}

// ---- BB

RiskGameBB::RiskGameBB(rt::Clip* clip, IGameShell* shell)
    : RiskGameFamily(clip, shell, RiskStyle{"textRiskStep", 3, myText::RIGHT}) {}

// Suffix for tamrik's labels: with the fuse on, "blink" becomes "blinkF". It is asked anew for
// each label, so a change shows from the next animation on.
std::string RiskGameBB::fuse() const { return m_main && m_main->getFuse() ? "F" : ""; }

void RiskGameBB::setWin(int64_t value) {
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

// idle() does not run in the modes after the pick, so no blink cuts off "check" and the body stays
// hidden until "breath" is played again.
void RiskGameBB::onPick() {
    RiskGameFamily::onPick();
    if (rt::Clip* b = clip("body")) b->gotoAndStop("hide");
    if (rt::Clip* t = clip("tamrik")) t->gotoAndPlay("check" + fuse());
}

// Alternates a blink with a drawn pause. The blink is over when two looks in a row see the same
// frame: 12, 13, 13 ends it on the third. Starting from -1 keeps the first look from matching a
// real frame; without tamrik the frame reads -1 and matches at once.
void RiskGameBB::idle() {
    if (m_wait > 0) {
        --m_wait;
        return;
    }
    rt::Clip* tamrik = clip("tamrik");
    if (!m_bAnimTamrikPlay) {
        m_bAnimTamrikPlay = true;
        if (tamrik) tamrik->gotoAndPlay("blink" + fuse());
        m_lastFrame = -1;
    } else {
        const int32_t frame = tamrik ? tamrik->currentFrame() : -1;
        if (frame == m_lastFrame) {
            m_bAnimTamrikPlay = false;
            m_wait = static_cast<int32_t>(draw(m_main, 0, 299));
        }
        m_lastFrame = frame;
    }
    if (rt::Clip* body = clip("body"); body && body->currentFrame() == BREATH_END) body->gotoAndPlay("breath");
}

// SHOW_CARD is handled here, not in the shared tail, because tamrik must react in the same update
// as the other three cards turn. The tail is left with the stretch from WAIT_PRIZE on.
void RiskGameBB::stepRound() {
    switch (m_mode) {
        case OPEN_CARD:
            if (!countedWithReply()) return;
            sound("risk_open");
            if (outcome() == Outcome::Won) sound("risk_win");
            revealChosen();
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

// ---- VC

myRiskGameVC::myRiskGameVC(rt::Clip* clip, IGameShell* shell)
    : RiskGameFamily(clip, shell, RiskStyle{"textRiskStep", 2, myText::LEFT}) {}

std::string myRiskGameVC::label(const char* name) const {
    rt::Clip* c = clip(name);
    return c ? c->currentLabel() : std::string();
}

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

// The amount passed is twice the present win: 150 gives 300.
void myRiskGameVC::onPick() { m_main->setMsgBox(IMsgBox::DOUBLING, static_cast<uint32_t>(2 * m_main->getWin())); }

// Mixes two kinds of gate: counted() for fixed delays, and the cloud's own label for its
// animation. WAIT_SAY therefore sets no wait, and SHOW_CLOUD looks at each update until the label
// is "stop".
void myRiskGameVC::stepRound() {
    switch (m_mode) {
        case OPEN_CARD:
            if (!countedWithReply()) return;
            m_noAction = 0;
            if (label("man") == "manSleep") {
                play("manAwake");
                if (rt::Clip* man = clip("man")) m_lastFrame = man->currentFrame();
                // afterStep runs later in this same update and would find the frame just stored
                // unchanged. Without the flag it would take the waking animation for a finished
                // one and play "manBeAwake" over it.
                m_woke = true;
            }
            sound("risk_open");
            if (outcome() == Outcome::Won) sound("risk_win");
            if (outcome() == Outcome::Forward) sound("risk_forward");
            revealChosen();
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

// Chooses the man's next animation once the last has stopped, which shows as the same frame on two
// updates. Only WAIT_USER gives him varied actions; in other modes he goes back to "manBeAwake".
void myRiskGameVC::afterStep() {
    rt::Clip* man = clip("man");
    if (!man) return;
    // The waking animation has only just begun: it has not stood still.
    if (m_woke) {
        m_woke = false;
    } else if (man->currentFrame() == m_lastFrame) {
        if (m_mode != WAIT_USER) {
            play("manBeAwake");
            m_lastFrame = man->currentFrame();
            return;
        }
        int32_t r = 0;
        // Sleep takes two animations: "manAsleep" once, then "manSleep" again and again. r stays
        // 0, so no earlier action is remembered.
        if (m_noAction >= SLEEP_BAND) {
            const std::string l = man->currentLabel();
            play(l == "manAsleep" || l == "manSleep" ? "manSleep" : "manAsleep");
        } else {
            r = static_cast<int32_t>(draw(m_main, 0, 4));
            // An action drawn twice running gives way to "manBeAwake": 4, 4 plays "manDrink" once.
            // The draw is stored even then, so a third 4 is still a repeat. A 2 has its own action
            // only from AWAKE_BAND on.
            if (r == 3) {
                if (m_prevAction == 3) play("manBeAwake");
                else play(draw(m_main, 0, 1) == 0 ? "manLookUp" : "manLook");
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

// ---- TZ

myRiskGameTZ::myRiskGameTZ(rt::Clip* clip, IGameShell* shell)
    : RiskGameFamily(clip, shell, RiskStyle{"textRiskStep", 2, myText::RIGHT}) {}

void myRiskGameTZ::onReset() {
    if (rt::Clip* s = clip("strawberry")) s->gotoAndPlay("handUp");
}

void myRiskGameTZ::onInit() {
    // Lets the "handUp" begun by onReset run on into the first round. Later rounds come through
    // onNextRound, which has already put the clip on "ready".
    if (rt::Clip* s = clip("strawberry"); s && s->currentLabel() != "handUp") s->gotoAndStop("ready");
}

void myRiskGameTZ::onNextRound() {
    if (rt::Clip* s = clip("strawberry")) s->gotoAndStop("ready");
}

// Call it at most once per update: it stores the frame it saw, so a second call would compare that
// frame with itself and report a stop. Without the clip the frame is -1 each time and the round
// moves on.
bool myRiskGameTZ::standsStill() {
    rt::Clip* s = clip("strawberry");
    const int32_t frame = s ? s->currentFrame() : -1;
    const bool still = frame == m_lastFrame;
    m_lastFrame = frame;
    return still;
}

// The mascot sets the pace until the outcome clouds start; only then do the counted delays apply.
// LOOK and WAIT_SAY are the same number, so one switch cannot hold both cases.
void myRiskGameTZ::stepRound() {
    rt::Clip* strawberry = clip("strawberry");
    switch (m_mode) {
        case OPEN_CARD:
            if (!countedWithReply()) return;
            sound("risk_open");
            revealChosen();
            setMode(SHOW_CARD);
            break;
        case SHOW_CARD:
            // Only a loss has its own pose. A forward shares the win's here and in LOOK, and is
            // told apart by its sound and later by "clouds-F".
            if (strawberry) strawberry->gotoAndPlay(outcome() == Outcome::Lost ? "lose" : "win");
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
