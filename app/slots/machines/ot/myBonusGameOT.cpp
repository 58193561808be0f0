#include "app/slots/machines/ot/myBonusGameOT.h"

#include "app/slots/frame/MathLine.h"
#include "app/slots/frame/IGameShell.h"

namespace app {

void myBonusGameOT::reset() {
    if (!m_shell) return;
    m_waitingWin = false;
    m_shell->send("BONS");
}

void myBonusGameOT::onMath(const std::string& command, const std::string& text) {
    if (!m_shell) return;
    if (command == "BONS") {
        m_waitingWin = true;
        m_shell->send("GETW");
    } else if (command == "GETW" && m_waitingWin) {
        m_waitingWin = false;
        m_shell->setWin(MathLine::toWhole(text));
        m_shell->setGame(IGameShell::MAIN);
    }
}

}  // namespace app
