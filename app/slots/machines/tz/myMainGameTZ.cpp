/*
 * Adds a strawberry mascot to the shared main game. When it has nothing to play, updateAnimation()
 * picks one of three eye movements, and mascotLineWin() replaces that with the win animation. Both
 * only load the sequencer, which update() advances after the base class.
 */
#include "app/slots/machines/tz/myMainGameTZ.h"

#include <algorithm>
#include <cmath>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myAnimation.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

MainGameFamily::Values myMainGameTZ::values() {
    // The result is needed to construct the base class, so nothing of this object may be used
    // here.
    Values v;
    v.stateBeforeSpin = true;
    v.bonusAnnouncement = 534;
    v.announceOnce = true;
    return v;
}

myMainGameTZ::myMainGameTZ(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, values()) {
    m_strawberry = std::make_unique<myAnimation>(this->clip("strawberry"), shell ? shell->context().random : nullptr);
}

myMainGameTZ::~myMainGameTZ() { remove(); }

void myMainGameTZ::remove() {
    if (m_strawberry) m_strawberry->remove();
    MainGameFamily::remove();
}

void myMainGameTZ::update() {
    MainGameFamily::update();
    // The sequencer runs in every mode, so what it plays or waits for runs out where no
    // mascot step starts anything new.
    if (m_strawberry && shell()) m_strawberry->update();
}

void myMainGameTZ::resetMascot() {
    if (rt::Clip* s = clip("strawberry")) s->gotoAndStop(1);
    m_strawberry->clearQuery();
    m_strawberry->reset("lineWin");
}

void myMainGameTZ::updateAnimation() {
    if (!shell() || !m_strawberry->realEnd() || m_strawberry->wait()) return;
    static const char* idle[] = {"closeEyes", "rollEyes_cw", "rollEyes_ccw"};
    rt::Random* random = shell()->context().random;
    // The limit covers a draw of exactly 1, which would give index 3. A draw of 0.5 gives 1, and
    // without a random source the index is 0.
    const int pick = std::min(2, static_cast<int>(std::floor((random ? random->nextDouble() : 0.0) * 3)));
    m_strawberry->setSequence(idle[pick]);
    m_strawberry->play();
    m_strawberry->setQuery("_wait_=120, _wait_:300");
}

void myMainGameTZ::mascotLineWin() {
    // Clears the pause queued by idling, so it does not linger behind the win animation.
    m_strawberry->clearQuery();
    m_strawberry->setSequence("lineWin");
    m_strawberry->play();
}

}  // namespace app
