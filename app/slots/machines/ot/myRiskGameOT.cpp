/*
 * Plays the mascot through a card round using one animation object. idle() queues random moves,
 * stepRound() replaces them with the outcome once the card is revealed, and afterStep() advances
 * whichever is set. The later cards and the prize are left to the family's step.
 */
#include "app/slots/machines/ot/myRiskGameOT.h"

#include "app/slots/frame/IGameShell.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/core/Random.h"

namespace app {

myRiskGameOT::myRiskGameOT(rt::Clip* clip, IGameShell* shell)
    : RiskGameFamily(clip, shell, RiskStyle{"textRiskStep", 2, myText::LEFT}) {
    m_manWait = std::make_unique<myAnimation>(RiskGameFamily::clip("man"), shell ? shell->context().random : nullptr);
}

std::string myRiskGameOT::fuse() const { return m_main && m_main->getFuse() ? "F" : ""; }

void myRiskGameOT::onReset() { m_manWait->setSuffix(fuse()).reset("drive"); }

void myRiskGameOT::idle() {
    if (!m_manWait->realEnd() || m_manWait->wait()) return;
    rt::Random* random = m_main->context().random;
    m_manWait->setSuffix(fuse());
    // Half the draws, or a missing random source, give a plain drive and a pause of 120.
    if (!random || random->nextInt(0, 1) == 0) {
        m_manWait->setQuery("drive,_wait_:120").play();
        return;
    }
    std::string list = "scratch";
    const int64_t more = random->nextInt(0, 2);
    // One to three scratches are queued: a draw of 2 gives
    // "scratch,scratch,scratch,drive,_wait_:60".
    for (int64_t i = 0; i < more; ++i) list += ",scratch";
    m_manWait->setQuery(list + ",drive,_wait_:60").play();
}

void myRiskGameOT::afterStep() { m_manWait->update(); }

void myRiskGameOT::stepRound() {
    switch (m_mode) {
        case OPEN_CARD:
            if (!revealStep(true, true)) return;
            // The idle queue is dropped first, so its remaining moves can't follow the outcome.
            m_manWait->clearQuery()
                .setSuffix(fuse())
                .setSequence(byOutcome(outcome(), "win", "lose", "forward"))
                .play();
            wait(SAY_DELAY);
            setMode(WAIT_SAY);
            break;
        case WAIT_SAY:
            if (!counted()) return;
            wait(SHOW_DELAY);
            setMode(SHOW_CARD);
            break;
        default: stepOthersAndPrize(PRIZE_DELAY); break;
    }
}

void myRiskGameOT::remove() {
    if (m_manWait) m_manWait->remove();
    // The reset and idle steps use this pointer unchecked, so they must not run after the removal.
    m_manWait.reset();
    RiskGameFamily::remove();
}

}  // namespace app
