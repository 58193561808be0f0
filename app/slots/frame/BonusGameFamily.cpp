/*
 * Runs a pick bonus as a mode machine stepped by update(). reset() prepares the round, sends
 * "BONS" and enters INIT; onMath() stores the reply, and the next update() can then offer the
 * picks. Button, click and autoplay choices all pass through pick(), which hands over to the
 * machine's onPick(). Counting starts when the mode is MOVE_WIN_BEGIN, which the family does not
 * set itself: it walks m_order and m_wins together, runs each value through the counter into the
 * shell's win, and FINISH leaves by setGame(). remove() clears the pointers that alive() tests, so
 * later calls return early.
 */
#include "app/slots/frame/BonusGameFamily.h"

#include <algorithm>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myCounter.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/Clip.h"

namespace app {

BonusGameFamily::BonusGameFamily(rt::Clip* clip, IGameShell* shell, const BonusStyle& style)
    : m_main(shell), m_bonus(clip), m_style(style) {
    m_counter = std::make_unique<myCounter>(shell);
    m_counter->setSounds("move_num_bonus");
    m_counter->setAccelerate(style.accelerate);
    for (int i = 0; i < style.picks; ++i)
        m_prizes.push_back(std::make_unique<myText>(indexed("prize", i), style.prizeDigits, style.prizeAlign));
    m_positions.assign(static_cast<size_t>(style.picks), false);
}

// A machine's part is already destroyed here, so the onRemove() reached from this call is the
// family's empty one. A machine that needs its own hook has to be removed before destruction.
BonusGameFamily::~BonusGameFamily() { remove(); }

void BonusGameFamily::remove() {
    onRemove();
    m_clicks.remove();
    for (auto& p : m_prizes) p->remove();
    m_prizes.clear();
    if (m_counter) m_counter->remove();
    m_picks.clear();
    m_bonus.reset();
    m_main = nullptr;
    m_mode = -1;
}

bool BonusGameFamily::alive() const { return m_bonus && m_main && !m_prizes.empty(); }

rt::Clip* BonusGameFamily::child(const std::string& name) const { return m_bonus ? m_bonus->childClip(name) : nullptr; }

rt::Clip* BonusGameFamily::pickClip(int i) const {
    return i >= 0 && static_cast<size_t>(i) < m_picks.size() ? m_picks[static_cast<size_t>(i)] : nullptr;
}

void BonusGameFamily::setPickClips(std::vector<rt::Clip*> clips) {
    m_picks = std::move(clips);
    m_clicks.listen(m_picks, [this](int i) { pick(i, true); });
}

void BonusGameFamily::unhover() {
    m_clicks.removeHover();
    for (int i = 0; i < m_style.picks; ++i) hoverLook(i, false);
}

void BonusGameFamily::showStartWin() { m_main->setWin(m_main->getWin()); }

void BonusGameFamily::reset() {
    if (!alive()) return;
    BonusPicks::namePicks(m_main, m_style.word);
    m_counter->setMultiplier(BonusPicks::totalBet(m_main));
    m_counter->reset();
    showStartWin();
    unhover();
    for (int i = 0; i < m_style.picks; ++i) {
        prizeText(i).setText("");
        m_positions[static_cast<size_t>(i)] = true;
    }
    m_order.clear();
    m_wins.clear();
    m_step = 0;
    m_delay = 0;
    m_counting = false;
    m_superBonus = false;
    m_mathReady = false;
    const uint64_t fuse = m_main->getFuse();
    // With a fuse of 2, AboveZero gives a token and One does not; None leaves it false whatever
    // the shell reports.
    m_fuse =
        m_style.fuse == BonusStyle::Fuse::AboveZero ? fuse > 0 : m_style.fuse == BonusStyle::Fuse::One && fuse == 1;
    onReset();
    // onReset() is the machine's code and may take the screen down, which leaves m_main null.
    if (!alive()) return;
    m_main->send("BONS");
    m_mode = INIT;
}

bool BonusGameFamily::readReply(const std::string& text) {
    return BonusPicks::takeValues(m_main, "BONS", text, m_wins, m_mode);
}

void BonusGameFamily::onReply() {
    const auto won = std::count_if(m_wins.begin(), m_wins.end(), [](int64_t v) { return v > 0; });
    // With 4 picks and the values 5 0 3 2, three won values and the token make 4, so the super
    // game follows; without the token it does not.
    m_superBonus = won + (m_fuse ? 1 : 0) >= m_style.picks;
}

void BonusGameFamily::onMath(const std::string& command, const std::string& text) {
    if (!alive() || command != "BONS" || m_mode != INIT || m_mathReady) return;
    if (!readReply(text)) return;
    onReply();
    m_mathReady = true;
}

void BonusGameFamily::offer() {
    onOffer();
    BonusPicks::offerClosed(m_main, m_positions);
    if (!m_main->autoPlay()) {
        std::vector<rt::Clip*> targets;
        // Opened objects go in as null instead of being left out, because a listener reports the
        // place in this list as the object's number.
        for (int i = 0; i < m_style.picks; ++i) targets.push_back(closed(i) ? hoverClip(i) : nullptr);
        m_clicks.listenHover(targets, [this](int i, bool over) {
            if (alive() && m_mode == WAIT && closed(i)) hoverLook(i, over);
        });
    }
    m_mode = WAIT;
    m_delay = 0;
}

void BonusGameFamily::waitForPick() {
    if (m_style.idleBeforePick) idle();
    QuibloButtons* b = BonusPicks::panel(m_main);
    for (int i = 0; i < m_style.picks; ++i) {
        if (!closed(i)) continue;
        const auto id = static_cast<uint32_t>(i);
        if (m_main->autoPlay() || (b && b->clicked(id) && (!m_style.pickNeedsEnabled || b->isEnabled(id)))) {
            pick(i, false);
            return;
        }
    }
    if (!m_style.idleBeforePick) idle();
}

void BonusGameFamily::pick(int i, bool byClick) {
    // Click listeners stay on through every mode, so clicks before the reply, during a
    // presentation or on an opened object are turned away here.
    if (!alive() || !m_mathReady || m_mode != WAIT || !closed(i)) return;
    m_positions[static_cast<size_t>(i)] = false;
    m_select = i;
    if (QuibloButtons* b = BonusPicks::panel(m_main)) b->disableAll();
    unhover();
    onPick(i, byClick);
}

void BonusGameFamily::update() {
    if (!alive()) return;
    // The mode is copied before the hook runs: a mode set by beforeStep() does not change which
    // step this frame takes, and afterStep() is told the mode that was stepped.
    const int mode = m_mode;
    beforeStep();
    switch (mode) {
        case INIT:
            if (m_mathReady) offer();
            break;
        case WAIT: waitForPick(); break;
        case MOVE_WIN_BEGIN:
            m_step = -1;
            m_main->send("GETW");
            m_counter->reset();
            onCountBegin();
            m_mode = MOVE_WIN;
            break;
        case MOVE_WIN: moveWinUpdate(); break;
        case FINISH:
            // A pause of 60 leaves on the 60th FINISH frame; 0 leaves on the first.
            if (--m_delay > 0) break;
            m_mode = -1;
            m_main->setGame(nextScreen());
            return;
        // Any mode not named above lands here, also the -1 set after an unreadable reply, so
        // stepOwn() must put up with modes it does not know.
        default: stepOwn(); break;
    }
    if (alive()) afterStep(mode);
}

void BonusGameFamily::onCounted(int64_t left) { prizeText(m_select).setText(left > 0 ? std::to_string(left) : ""); }

void BonusGameFamily::moveWinUpdate() {
    if (m_delay > 0) {
        --m_delay;
        return;
    }
    if (m_counter->src() > 0) {
        if (m_counter->update()) {
            onCounted(m_counter->src());
            m_main->setWin(m_counter->dst());
        }
        return;
    }
    // An empty source means either that a value has just run out or that none was begun;
    // m_counting tells the two apart, so onValueCounted() runs once per value.
    if (m_counting) {
        m_counting = false;
        onValueCounted(m_select);
    }
    if (m_order.empty()) {
        onCountEnd();
        m_delay = finishPause();
        m_mode = FINISH;
        return;
    }
    // m_order is expected to hold one object per won value, in pick order. With wins 3 0 2 and
    // order 1, 2, object 1 counts the 3 and object 2 skips the 0 and counts the 2. An extra object
    // would count 0.
    m_select = m_order.front();
    m_order.erase(m_order.begin());
    // Whatever is not above 0 lost: the next value counted is the next one above 0.
    do {
        ++m_step;
    } while (m_step < static_cast<int>(m_wins.size()) && m_wins[static_cast<size_t>(m_step)] <= 0);
    onValueBegin(m_select);
    m_counter->set(value(), m_main->getWin());
    m_counting = true;
    m_delay = m_style.countPause;
}

int BonusGameFamily::nextScreen() const { return m_superBonus ? IGameShell::SUPER : IGameShell::MAIN; }

}  // namespace app
