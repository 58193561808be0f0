#include "app/slots/machines/ot/mySuperGameOT.h"

#include "app/slots/frame/MathLine.h"
#include "app/slots/frame/IGameShell.h"
#include "app/view/zantrova/QuibloButtons.h"

namespace app {

void mySuperGameOT::reset() {
    if (!m_shell) return;
    m_waitingWin = false;
    if (QuibloButtons* b = m_shell->buttons(); b && b->buttonCount() > QuibloButtons::LINE7) {
        b->setName(QuibloButtons::LINE3, "LEFT");
        b->setName(QuibloButtons::LINE7, "RIGHT");
    }
    m_shell->send("SBNS");
}

void mySuperGameOT::onMath(const std::string& command, const std::string& text) {
    if (!m_shell) return;
    if (command == "SBNS") {
        if (text.empty()) {
            m_shell->error("SBNS");
            return;
        }
        m_waitingWin = true;
        m_shell->send("GETW");
    } else if (command == "GETW" && m_waitingWin) {
        m_waitingWin = false;
        if (QuibloButtons* b = m_shell->buttons(); b && b->buttonCount() > QuibloButtons::START) b->resetAllNames();
        m_shell->setWin(MathLine::toWhole(text));
        m_shell->setGame(IGameShell::MAIN);
    }
}

}  // namespace app
