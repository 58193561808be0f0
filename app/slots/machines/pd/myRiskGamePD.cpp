/*
 * Plays a risk round on the shared card frame and keeps two mascots moving beside it. stepRound()
 * handles the reveal and the reaction to the outcome itself and leaves the other modes to the base
 * class. Reactions are added to the pellidor's queue, while afterStep() hands both mascots idle
 * lists once they have nothing left to play. The two meet in m_noAction: a reset or a finished
 * reveal zeroes it, and afterStep() counts it up to choose the idle list.
 */
#include "app/slots/machines/pd/myRiskGamePD.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

myRiskGamePD::myRiskGamePD(rt::Clip* clip, IGameShell* shell)
    : RiskGameFamily(clip, shell, RiskStyle{"riskStep", 2, myText::LEFT}) {
    // The parameter clip hides the member function clip(), so the lookup has to name the base
    // class.
    m_pellidor =
        std::make_unique<myAnimation>(RiskGameFamily::clip("pellidor"), shell ? shell->context().random : nullptr);
    m_mouse = std::make_unique<myAnimation>(RiskGameFamily::clip("mouse"), shell ? shell->context().random : nullptr);
}

void myRiskGamePD::setWin(int64_t value) {
    // For example 2500 goes out as the text "2500 ", while 100000 takes the numeric call.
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

void myRiskGamePD::onPick() { m_main->setMsgBox(IMsgBox::NONE); }

void myRiskGamePD::stepRound() {
    switch (m_mode) {
        case OPEN_CARD:
            if (!revealStep(false, false)) return;
            m_noAction = 0;
            wait(0);
            setMode(SHOW_CLOUD);
            break;
        case SHOW_CLOUD: {
            if (!counted()) return;
            // Read before anything is queued, because a mascot already in take-R must not be sent
            // there again: a loss then queues check-R alone, otherwise take-R,bam-R.
            const bool taking = label("pellidor") == "take-R";
            rt::Clip* msg = clip("msg");
            switch (outcome()) {
                case Outcome::Won:
                    sound("risk_win");
                    if (msg) msg->gotoAndPlay("win");
                    if (!taking) m_pellidor->addQuery("smile-R");
                    else m_pellidor->addQuery(draw(0, 1) == 0 ? "bam-R,chSm1-R" : "bam-R,chSm2-R");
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
        // The larger limit is tested first, since a count above 7200 is also above 2700. A count
        // of 3000 gets the third list; in take-R the count is not looked at.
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

void myRiskGamePD::remove() {
    // Each pointer is emptied after its animation is removed, so a second call skips both. The
    // other steps use the mascots unchecked and must not run afterwards.
    for (auto* a : {&m_pellidor, &m_mouse}) {
        if (*a) (*a)->remove();
        a->reset();
    }
    RiskGameFamily::remove();
}

}  // namespace app
