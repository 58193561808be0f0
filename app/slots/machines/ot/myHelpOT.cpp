/*
 * Keeps the help screen open until the START button is released. reset() leaves START as the one
 * enabled button and starts a short timer that stops the sounds; update() watches the button and
 * switches back to the main screen.
 */
#include "app/slots/machines/ot/myHelpOT.h"

#include "app/slots/frame/IGameShell.h"
#include "app/view/zantrova/SlotContext.h"
#include "app/view/zantrova/QuibloButtons.h"

namespace app {

myHelpOT::myHelpOT(rt::Clip* clip, IGameShell* shell) : m_clip(clip), m_shell(shell) {}

void myHelpOT::reset() {
    if (!m_shell) return;
    m_startHeld = false;
    if (QuibloButtons* b = m_shell->buttons(); b && b->buttonCount() > QuibloButtons::START) {
        b->disableAll();
        b->enable(QuibloButtons::START);
    }
    // The timer is made once and restarted on later resets, so the listener is not added twice.
    if (!m_soundTimer) {
        m_soundTimer = std::make_unique<QuibloTimer>(50, 1, &m_shell->context().loop);
        m_soundTimer->addEventListener(QuibloTimer::TIMER, [this](rt::Event&) {
            if (m_shell) m_shell->stopAllSounds();
        });
    }
    m_soundTimer->reset();
    m_soundTimer->start();
}

void myHelpOT::update() {
    if (!m_shell) return;
    QuibloButtons* b = m_shell->buttons();
    if (!b || b->buttonCount() <= QuibloButtons::START) return;
    const bool held = b->reallyClicked(QuibloButtons::START);
    // Leaving needs a held state on one call and a free one on a later call, so the press itself
    // changes nothing.
    if (m_startHeld && !held) {
        m_startHeld = false;
        m_shell->setGame(IGameShell::MAIN);
        return;
    }
    m_startHeld = held;
}

void myHelpOT::remove() {
    // The listener captures this object, so the timer is stopped and dropped first.
    if (m_soundTimer) m_soundTimer->stop();
    m_soundTimer.reset();
    m_clip = nullptr;
    m_shell = nullptr;
}

}  // namespace app
