#include "app/slots/machines/ot/myRiskGameOT.h"

#include "app/slots/frame/IGameShell.h"
#include "app/view/zantrova/QuibloButtons.h"

namespace app {

void myRiskGameOT::reset() {
    if (!m_shell) return;
    if (QuibloButtons* b = m_shell->buttons(); b && b->buttonCount() > QuibloButtons::START) {
        b->disableAll();
        b->setName(QuibloButtons::START, "TAKE");
        b->enable(QuibloButtons::START);
    }
    m_shell->setInputWin(m_shell->getWin());
    m_shell->send("RISK");
}

void myRiskGameOT::update() {
    if (!m_shell) return;
    QuibloButtons* b = m_shell->buttons();
    if (!b || b->buttonCount() <= QuibloButtons::START || !b->read(QuibloButtons::START)) return;
    b->resetName(QuibloButtons::START);
    m_shell->send("ENDR");
    m_shell->setGame(IGameShell::MAIN);
}

void myRiskGameOT::onMath(const std::string& command, const std::string& text) {
    if (m_shell && command == "RISK" && text.empty()) m_shell->error("RISK");
}

}  // namespace app
