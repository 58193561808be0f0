#include "app/slots/machines/ot/myMainGameOT.h"

#include "app/slots/frame/MathLine.h"
#include "app/slots/frame/IGameShell.h"

namespace app {

myMainGameOT::myMainGameOT(rt::Clip* clip, IGameShell* shell) : m_clip(clip), m_shell(shell) {}

void myMainGameOT::update() {
    if (!m_shell || !m_init) return;
    m_init = false;
    m_shell->send("GALL");
    m_shell->send("CKHC");
}

void myMainGameOT::onMath(const std::string& command, const std::string& text) {
    if (!m_shell) return;
    if (command == "HELP") {
        m_minBet = MathLine::toWhole(MathLine::fields(text).front());
    } else if (command == "GALL") {
        const auto f = MathLine::fields(text);
        if (f.size() < 5) {
            m_shell->error("GALL");
            return;
        }
        m_shell->setCredit(MathLine::toWhole(f[1]));
        const int64_t win = MathLine::toWhole(f[2]);
        if (win != 0) m_shell->setWin(win);
        m_shell->setBet(MathLine::toWhole(f[3]));
        m_shell->setLines(MathLine::toWhole(f[4]));
        resetLines();
    } else if (command == "CKHC") {
        if (text != "0") m_creditLimit = false;
    }
}

void myMainGameOT::setRails(const std::string& text) {
    m_rails.clear();
    for (const auto& f : MathLine::fields(text)) m_rails.push_back(MathLine::toWhole(f));
}

void myMainGameOT::remove() {
    m_clip = nullptr;
    m_shell = nullptr;
}

}  // namespace app
