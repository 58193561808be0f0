/*
 * Runs a bonus game with one pick between two sides, 0 on the left and 1 on the right. reset asks
 * the server for the prize, onMath stores it and opens the choice, and a click, a panel button or
 * autoplay ends in choose. beginCount must then come before countWin, which moves the prize into
 * the machine's win over many updates, and finish returns to the main game. A mode of -1 means
 * nothing is running, a selection of -1 that no side is picked.
 */
#include "app/slots/frame/TwoSidedSuperGame.h"

#include <algorithm>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myCounter.h"
#include "app/slots/frame/myText.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {
using B = QuibloButtons;
}

TwoSidedSuperGame::TwoSidedSuperGame(rt::Clip* clip, IGameShell* shell, const Settings& settings)
    : m_main(shell), m_super(clip), m_settings(settings) {
    m_counter = std::make_unique<myCounter>(shell);
    m_counter->setSounds("move_num_bonus");
    m_counter->setAccelerate(settings.accelerate);
    for (int s = 0; s < 2; ++s)
        m_prizes.push_back(std::make_unique<myText>(indexed("prize", s), settings.prizeDigits, myText::CENTER));
    // Clicks are heard from construction on; choose drops those that come before the reply.
    m_clicks.listen({indexed(settings.object, 0), indexed(settings.object, 1)}, [this](int s) { choose(s, true); });
}

TwoSidedSuperGame::~TwoSidedSuperGame() { remove(); }

// Clicks are unhooked first so none arrives during the teardown, and onRemove still finds the clip
// and the shell set. Afterwards alive() is false, which turns reset, onMath and choose into
// no-ops.
void TwoSidedSuperGame::remove() {
    m_clicks.remove();
    onRemove();
    for (auto& p : m_prizes) p->remove();
    m_prizes.clear();
    if (m_counter) m_counter->remove();
    m_super.reset();
    m_main = nullptr;
    m_mode = -1;
}

bool TwoSidedSuperGame::alive() const { return m_super && m_main; }

rt::Clip* TwoSidedSuperGame::child(const std::string& name) const {
    return m_super ? m_super->childClip(name) : nullptr;
}

void TwoSidedSuperGame::reset() {
    if (!alive()) return;
    if (QuibloButtons* b = BonusPicks::panel(m_main)) {
        b->disableAll();
        if (m_settings.relabel) {
            b->resetAllNames();
            b->setName(B::LINE3, "LEFT");
            b->setName(B::LINE7, "RIGHT");
        }
    }
    m_clicks.removeHover();
    m_delay = 0;
    m_select = -1;
    m_mathReady = false;
    m_win = 0;
    for (auto& p : m_prizes) p->setText("");
    // Clamped because a plain cast would wrap: a bet of 5000000000 would become 705032704 instead
    // of 4294967295.
    m_counter->setMultiplier(static_cast<uint32_t>(std::clamp<int64_t>(m_main->getTotalBet(), 0, UINT32_MAX)));
    m_counter->reset();
    onReset();
    m_main->send("SBNS");
    m_mode = m_settings.waitMode;
}

void TwoSidedSuperGame::onMath(const std::string& command, const std::string& text) {
    // One reply is taken per reset; a repeated one is ignored once m_mathReady is set.
    if (!alive() || command != "SBNS" || m_mode != m_settings.waitMode || m_mathReady) return;
    auto values = BonusPicks::readValues(text);
    if (!values || values->size() != 1) {
        m_mode = -1;
        m_main->error("SBNS");
        return;
    }
    m_win = values->front();
    m_mathReady = true;
    const bool autoPlay = m_main->autoPlay();
    if (!autoPlay) {
        if (QuibloButtons* b = BonusPicks::panel(m_main)) {
            b->enable(B::LINE3);
            b->enable(B::LINE7);
        }
    }
    if (!autoPlay || m_settings.hoverUnderAutoplay)
        m_clicks.listenHover({indexed(m_settings.object, 0), indexed(m_settings.object, 1)},
                             [this](int s, bool over) { onHover(s, over); });
    onReply();
}

void TwoSidedSuperGame::waitForPick() {
    if (!m_mathReady) return;
    QuibloButtons* b = BonusPicks::panel(m_main);
    if (m_main->autoPlay()) {
        rt::Random* r = m_main->context().random;
        choose(r ? static_cast<int>(r->nextInt(0, 1)) : 0, false);
    } else if (b && b->clicked(B::LINE3)) {
        choose(0, false);
    } else if (b && b->clicked(B::LINE7)) {
        choose(1, false);
    }
}

// Every way of picking ends here, and the first wins: m_select is set before onChoose runs, so a
// further pick is refused.
void TwoSidedSuperGame::choose(int side, bool byClick) {
    if (!alive() || !m_mathReady || m_mode != m_settings.waitMode || m_select >= 0 || side < 0 || side > 1) return;
    m_select = side;
    m_clicks.removeHover();
    onChoose(side, byClick);
    if (QuibloButtons* b = BonusPicks::panel(m_main)) b->disableAll();
}

void TwoSidedSuperGame::beginCount() {
    m_main->send("GETW");
    m_counter->reset();
    m_counter->set(m_win, m_main->getWin());
}

// A delay of 3 returns false three times, and counting starts on the fourth call.
bool TwoSidedSuperGame::countWin() {
    if (m_delay > 0) {
        --m_delay;
        return false;
    }
    if (m_counter->update()) {
        showLeft(m_counter->src());
        m_main->setWin(m_counter->dst());
    }
    return m_counter->src() <= 0;
}

void TwoSidedSuperGame::showLeft(int64_t left) {
    if (m_select >= 0) prizeText(m_select).setText(left > 0 ? std::to_string(left) : "");
}

// Decrements before testing, unlike countWin: a delay of 3 ends on the third call, and 0 or 1 on
// the first.
bool TwoSidedSuperGame::finish() {
    if (--m_delay > 0) return false;
    m_mode = -1;
    m_main->setGame(IGameShell::MAIN);
    return true;
}

}  // namespace app
