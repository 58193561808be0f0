/*
 * Plays five locks in turn as a state machine: update() runs the handler of m_mode, while onMath()
 * checks the server's replies and raises m_mathReady for that handler to find. A round goes
 * through INIT, WAIT and OPEN, then END_OPEN or USE_KEY, then WIN, which leads back to INIT or,
 * after the fifth lock, to the payout; LOSE leads to the payout at once. The payout is
 * MOVE_WIN_BEGIN and MOVE_WIN, with SUPER_PRIZE and MOVE_SUPER_WIN added when all five locks were
 * opened, and it ends in FINISH. Nothing starts before reset(), since m_mode begins at -1.
 */
#include "app/slots/machines/vc/mySuperGameVC.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/frame/myCounter.h"
#include "app/slots/frame/myText.h"
#include "app/slots/machines/vc/myManVC.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

using B = QuibloButtons;

// A prize the game can count: a whole number with at most nine digits (a sign allowed; what
// is not above 0 loses).
bool isPrize(const std::string& s) { return MathLine::isDecimalInteger(s) && s.size() <= (s[0] == '-' ? 10u : 9u); }

}  // namespace

std::string mySuperGameVC::request(int choice) {
    return choice == LEFT ? "BNSO -1" : choice == RIGHT ? "BNSO 1" : "BNSO 0";
}

mySuperGameVC::mySuperGameVC(rt::Clip* clip, IGameShell* shell) : m_super(clip), m_main(shell) {
    m_counter = std::make_unique<myCounter>(shell);
    m_counter->setSounds("move_num_bonus");
    m_man = std::make_unique<myManVC>(child("man"), shell ? shell->context().random : nullptr);
    for (int i = 1; i <= LOCKS; ++i) {
        // Clips are named from 1 but indexed from 0, so lock(0) is "lock1". A clip that is not
        // found is still pushed, as null, which keeps the three vectors on the same index.
        const std::string n = std::to_string(i);
        m_locks.push_back(child("lock" + n));
        m_backs.push_back(child("back" + n));
        m_prizes.push_back(std::make_unique<myText>(child("prize" + n), 2, myText::CENTER));
    }
    m_superPrizeText = std::make_unique<myText>(child("superPrizeText"), 5, myText::CENTER);
    // The order of this list matters: the number handed to the callback goes straight to choose(),
    // where 0 is LEFT, 1 is RIGHT and 2 is KEY.
    m_clicks.listen({pick(LEFT), pick(RIGHT), child("superKey")}, [this](int c) { choose(c, true); });
}

mySuperGameVC::~mySuperGameVC() { remove(); }

// Clicks are cut off first, before the parts they act on go. The raw clip pointers in m_locks and
// m_backs are dropped together with m_super, and the cleared m_main makes alive() false, so a
// later update(), reset() or onMath() returns at once.
void mySuperGameVC::remove() {
    m_clicks.remove();
    for (auto& p : m_prizes) p->remove();
    m_prizes.clear();
    if (m_superPrizeText) m_superPrizeText->remove();
    if (m_man) m_man->remove();
    if (m_counter) m_counter->remove();
    m_locks.clear();
    m_backs.clear();
    m_super.reset();
    m_main = nullptr;
    m_mode = -1;
}

bool mySuperGameVC::alive() const { return m_super && m_main && !m_prizes.empty(); }

rt::Clip* mySuperGameVC::child(const std::string& name) const { return m_super ? m_super->childClip(name) : nullptr; }

rt::Clip* mySuperGameVC::pick(int side) const {
    rt::Clip* picks = child("picks");
    return picks ? picks->childClip(side == LEFT ? "box1" : "box2") : nullptr;
}

// "findKey", "arrow" and "label" are looked up inside the "picks" clip, other names directly under
// the game's clip. A clip that is not found is skipped silently.
void mySuperGameVC::show(const char* name, const char* label, bool play) {
    rt::Clip* c = nullptr;
    if (std::string(name) == "findKey" || std::string(name) == "arrow" || std::string(name) == "label") {
        if (rt::Clip* picks = child("picks")) c = picks->childClip(name);
    } else {
        c = child(name);
    }
    if (!c) return;
    if (play) c->gotoAndPlay(label);
    else c->gotoAndStop(label);
}

bool mySuperGameVC::hasKey() const {
    rt::Clip* key = child("superKey");
    return key && key->currentLabel() == "show";
}

// With m_delay at 2 the calls return false, false, true. It then stays true until a new delay is
// set, so a handler that runs on after its delay is not held up again.
bool mySuperGameVC::waited() {
    if (m_delay <= 0) return true;
    --m_delay;
    return false;
}

void mySuperGameVC::reset() {
    if (!alive()) return;
    if (QuibloButtons* p = BonusPicks::panel(m_main)) p->disableAll();
    m_delay = 0;
    m_step = -1;
    m_select = -1;
    m_win = 0;
    m_orders.clear();
    if (rt::Clip* c = child("picks")) c->gotoAndStop(1);
    if (rt::Clip* c = child("gate")) c->gotoAndStop(1);
    for (int i = 0; i < LOCKS; ++i) {
        if (rt::Clip* c = lock(i)) c->gotoAndStop(1);
        if (rt::Clip* c = back(i)) c->gotoAndStop("hide");
        m_prizes[static_cast<size_t>(i)]->setText("");
    }
    // The car and the banner show only once the gate has opened.
    m_superPrizeText->setText("");
    show("cars", "hide");
    show("congratilations", "hide");
    m_man->reset();
    m_keyPos = 0;
    for (int side : {LEFT, RIGHT})
        if (rt::Clip* c = pick(side)) c->gotoAndStop(1);
    for (const char* name : {"findKey", "arrow", "label", "superKey"}) show(name, "hide");
    m_counter->reset();
    m_main->send("GETK");
    m_main->send("BNSL");
    // Lets onMath() take one GETK reply for this game; further ones are ignored.
    m_keyAsked = true;
    m_mathReady = false;
    m_mode = INIT;
}

void mySuperGameVC::onMath(const std::string& command, const std::string& text) {
    if (!alive() || m_mode < 0) return;
    if (command == "GETK") {
        if (!m_keyAsked) return;
        m_keyAsked = false;
        if (text != "+") return;
        show("superKey", "show");
        // Offered now when a choice is awaited; otherwise the next offer enables it.
        if (!m_main->autoPlay() && (m_mode == INIT || m_mode == WAIT))
            if (QuibloButtons* p = BonusPicks::panel(m_main)) p->enable(B::LINE9);
    } else if (command == "BNSL") {
        // Only the arrival counts here, not the text, and only before the first offer, while
        // m_step is still -1.
        if (m_mode == INIT && m_step < 0) m_mathReady = true;
    } else if (command == "BNSO") {
        if (m_mode != OPEN || m_mathReady) return;
        // The key's lock opens whatever the reply holds; a pick needs its prize.
        if (text.empty() ? m_select != KEY : !isPrize(text)) {
            // Mode -1 halts the game: update() finds no handler for it and onMath() turns later
            // replies away until reset() is called.
            m_mode = -1;
            m_main->error(BNSO_ERROR);
            return;
        }
        // Only the key gets here with an empty text, and that counts as 0.
        m_win = text.empty() ? 0 : MathLine::toWhole(text);
        m_mathReady = true;
    } else if (command == "SBNS") {
        if (m_mode != SUPER_PRIZE || m_mathReady) return;
        if (!isPrize(text)) {
            m_mode = -1;
            m_main->error("SBNS");
            return;
        }
        m_win = MathLine::toWhole(text);
        m_mathReady = true;
    }
}

void mySuperGameVC::offer() {
    // m_step is -1 after reset(), so the first offer makes it 0 and the fifth makes it 4.
    ++m_step;
    if (!m_main->autoPlay()) {
        if (QuibloButtons* p = BonusPicks::panel(m_main)) {
            p->enable(B::LINE3);
            p->enable(B::LINE7);
            if (hasKey()) p->enable(B::LINE9);
        }
        m_main->playSound("sbns_tik-tak");
        show("arrow", "play", true);
        show("label", "show");
        show("findKey", "play", true);
    } else {
        show("findKey", "hide");
    }
    // choose() refuses a choice while m_select is 0 or more, so it must be cleared before each
    // round.
    m_select = -1;
    if (rt::Clip* c = child("picks")) c->gotoAndStop(1 + m_step);
    for (int side : {LEFT, RIGHT})
        if (rt::Clip* c = pick(side)) c->gotoAndStop(1);
    m_mode = WAIT;
}

void mySuperGameVC::waitUpdate() {
    rt::Clip* picks = child("picks");
    rt::Clip* arrow = picks ? picks->childClip("arrow") : nullptr;
    if (arrow && arrow->currentLabel() == "stop") {
        arrow->gotoAndPlay("play");
        m_main->playSound("sbns_tik-tak");
    }
    if (m_main->autoPlay()) {
        rt::Random* r = m_main->context().random;
        // Autoplay draws among 0 and 1, or 0 to 2 when the key is owned; without a random source
        // it takes LEFT.
        const int64_t top = hasKey() ? KEY : RIGHT;
        choose(static_cast<int>(r ? r->nextInt(0, top) : 0), false);
        return;
    }
    QuibloButtons* p = BonusPicks::panel(m_main);
    if (!p) return;
    // A button counts only while it is enabled. If several are held in one step, LEFT goes before
    // RIGHT and RIGHT before the key.
    auto held = [p](uint32_t id) { return p->clicked(id) && p->isEnabled(id); };
    if (held(B::LINE3)) choose(LEFT, false);
    else if (held(B::LINE7)) choose(RIGHT, false);
    else if (held(B::LINE9)) choose(KEY, false);
}

void mySuperGameVC::choose(int choice, bool byClick) {
    // Clicks, panel buttons and autoplay all end here, so this one test admits a single choice per
    // round: the first sets m_select and leaves WAIT, and a second in the same step is refused.
    if (!alive() || !m_mathReady || m_mode != WAIT || m_select >= 0 || choice < LEFT || choice > KEY) return;
    // Only a key the player owns opens a lock.
    if (choice == KEY && !hasKey()) return;
    m_man->wakeUp();
    m_select = choice;
    // Stopping the sounds comes before the click sound, which would otherwise be cut off too.
    m_main->stopAllSounds();
    for (const char* name : {"findKey", "arrow", "label"}) show(name, "hide");
    if (byClick) m_main->playSound("button_click", 0.2);
    if (QuibloButtons* p = BonusPicks::panel(m_main)) p->disableAll();
    // The reply must come after this method has returned: onMath() takes a BNSO only in mode OPEN
    // with m_mathReady false, and both are set below.
    m_main->send(request(choice));
    m_mathReady = false;
    m_mode = OPEN;
}

void mySuperGameVC::openUpdate() {
    if (!m_mathReady) return;
    if (m_select == KEY) {
        show("superKey", "hide");
        m_main->playSound("sbns_use_key");
        m_delay = 60;
        m_mode = USE_KEY;
        return;
    }
    m_main->playSound("sbns_open");
    if (rt::Clip* c = pick(m_select)) c->gotoAndPlay(m_win > 0 ? "win" : "lose");
    // No frame has been seen yet, so the first endOpenUpdate() cannot take the pick for finished.
    m_pickFrame = -1;
    m_mode = END_OPEN;
}

void mySuperGameVC::endOpenUpdate() {
    rt::Clip* c = pick(m_select);
    const int frame = c ? c->currentFrame() : 0;
    const bool still = frame == m_pickFrame;
    m_pickFrame = frame;
    // The pick's animation is over when two steps in a row find the same frame. Without a clip the
    // frame reads 0, so the second step goes on.
    if (!still) return;
    if (m_win > 0) {
        m_main->playSound("sbns_unlock");
        if (rt::Clip* l = lock(m_step)) l->gotoAndPlay("open");
        m_mode = WIN;
    } else {
        m_delay = 60;
        m_mode = LOSE;
    }
}

void mySuperGameVC::winUpdate() {
    rt::Clip* l = lock(m_step);
    // Waits for the lock's animation to reach "end"; a missing lock clip does not hold the game
    // up.
    if (l && l->currentLabel() != "end") return;
    if (m_select == KEY) {
        if (rt::Clip* c = back(m_step)) c->gotoAndStop("key");
        m_win = 0;
    } else {
        if (rt::Clip* c = back(m_step)) c->gotoAndStop("show");
        if (myText* p = prize(m_step)) p->setText(std::to_string(m_win));
    }
    // Each opened lock adds one entry, the key's being 0. moveWinUpdate() relies on this, as it
    // raises m_step by one per entry to find the lock that a prize belongs to.
    m_orders.push_back(m_win);
    if (m_step < LOCKS - 1) {
        // m_mathReady is still true from the BNSO reply, so the next update() makes the next offer
        // without asking the server.
        m_mode = INIT;
        return;
    }
    if (rt::Clip* c = child("picks")) c->gotoAndStop("hide");
    m_mode = MOVE_WIN_BEGIN;
}

void mySuperGameVC::moveWinUpdate() {
    if (!waited()) return;
    // While the source is above 0 the prize drains into the win, and the lock shows what is left.
    // Once it is empty, 12 steps pass before the next prize starts.
    if (m_counter->src() > 0) {
        if (m_counter->update()) {
            const int64_t left = m_counter->src();
            if (myText* p = prize(m_step)) p->setText(left > 0 ? std::to_string(left) : "");
            if (left <= 0) m_delay = 12;
            m_main->setWin(m_counter->dst());
        }
        return;
    }
    // The prize just paid is taken off its lock. A lock opened by the key has m_win 0 and keeps
    // its key picture.
    if (m_step >= 0 && m_win > 0)
        if (rt::Clip* c = back(m_step)) c->gotoAndStop("hide");
    if (!m_orders.empty()) {
        ++m_step;
        m_win = m_orders.front();
        m_orders.erase(m_orders.begin());
        m_counter->set(std::max<int64_t>(m_win, 0), m_main->getWin());
        return;
    }
    // Orders of 20, 0 and 5 leave m_step at 2 and go to FINISH; only five entries bring it to 4
    // and ask for the super prize. After a loss at the first lock it is still -1.
    if (m_step == LOCKS - 1) {
        m_mathReady = false;
        m_main->send("SBNS");
        show("superKey", "hide");
        m_mode = SUPER_PRIZE;
        return;
    }
    m_delay = 60;
    m_mode = FINISH;
}

void mySuperGameVC::superPrizeUpdate() {
    if (!m_mathReady) return;
    rt::Clip* gate = child("gate");
    // The gate's label drives this mode: "close" starts the opening once, labels in between do
    // nothing, and "hide" starts the count. Without a gate the count starts at once.
    const std::string at = gate ? gate->currentLabel() : "hide";
    if (at == "close") {
        gate->gotoAndPlay("open");
        m_main->playSound("sbns_full_win");
        rt::Random* r = m_main->context().random;
        // The car's colour is picked at random here and has no part in the prize; without a random
        // source it is red.
        show("cars", r && r->nextInt(0, 1) ? "yellow" : "red");
        show("congratilations", "win");
        m_superPrizeText->setText(std::to_string(m_win));
        for (int i = 0; i < LOCKS; ++i)
            if (rt::Clip* c = back(i)) c->gotoAndStop("hide");
    } else if (at == "hide") {
        m_main->send("GETW");
        m_counter->reset();
        // The super prize comes in credits, not in total bets, so the multiplier set for the
        // locks' prizes must be replaced by 1.
        m_counter->setMultiplier(1);
        m_counter->setAccelerate(true);
        m_counter->set(std::max<int64_t>(m_win, 0), m_main->getWin());
        m_delay = 90;
        m_mode = MOVE_SUPER_WIN;
    }
}

void mySuperGameVC::moveSuperWinUpdate() {
    if (!waited()) return;
    if (m_counter->update()) {
        m_superPrizeText->setText(std::to_string(m_counter->src()));
        m_main->setWin(m_counter->dst());
    }
    // A super prize of 0 or less was set as 0, so it passes here after the first count step.
    if (m_counter->src() > 0) return;
    m_main->playSound("sbns_car_win");
    show("congratilations", "finish");
    m_superPrizeText->setText("");
    m_delay = 711;
    m_mode = FINISH;
}

// Moves the key towards a target height with a slow bob on top. The target is set anew on each
// step before the bob is added, so the bob does not pile up; while the key is hidden the motion
// stands still.
void mySuperGameVC::keySpring() {
    rt::Clip* key = child("superKey");
    if (!key || key->currentLabel() == "hide") return;
    if (m_step < 3) {
        a = 65;
    } else {
        // The last target is below 200 only when the key comes from the upper place, at most 71,
        // so the bob restarts just once, on the way to 231. After that the target stays between
        // 225 and 237.
        if (a < 200) {
            t = 2;
            s = -1;
        }
        a = 231;
    }
    // The bob moves 0.25 a step and turns at 6 and -6, so one sweep between them takes 48 steps.
    t += 15 * s / 60;
    if (t >= 6) {
        t = 6;
        s = -1;
    } else if (t <= -6) {
        t = -6;
        s = 1;
    }
    a += t;
    // From rest, with a target of 65.25, the velocity becomes 65.25 / 18 = 3.625 and the position
    // about 0.45. Subtracting b damps the swing.
    b += (a - b - m_keyPos) / 18;
    m_keyPos += b / 8;
    // The clip gets whole pixels, while m_keyPos keeps the fraction; otherwise slow movement would
    // be lost.
    key->setY(std::trunc(m_keyPos));
}

void mySuperGameVC::update() {
    if (!alive()) return;
    keySpring();
    m_man->step();
    switch (m_mode) {
        case INIT:
            if (m_mathReady) offer();
            break;
        case WAIT: waitUpdate(); break;
        case OPEN: openUpdate(); break;
        case USE_KEY:
            if (!waited()) break;
            m_main->playSound("sbns_unlock");
            if (rt::Clip* l = lock(m_step)) l->gotoAndPlay("open");
            m_mode = WIN;
            break;
        case END_OPEN: endOpenUpdate(); break;
        case WIN: winUpdate(); break;
        case LOSE:
            if (waited()) m_mode = MOVE_WIN_BEGIN;
            break;
        case MOVE_WIN_BEGIN:
            show("superKey", "hide");
            // The payout walks the locks again from the start: the first entry of m_orders raises
            // m_step to 0.
            m_step = -1;
            m_win = 0;
            m_main->send("GETW");
            m_counter->reset();
            // The locks' prizes are in total bets, hence the total bet as multiplier. The clamp
            // keeps a negative or oversized value from wrapping in the cast.
            m_counter->setMultiplier(static_cast<uint32_t>(
                std::clamp<int64_t>(m_main->getTotalBet(), 0, std::numeric_limits<uint32_t>::max())));
            m_counter->setAccelerate(false);
            m_mode = MOVE_WIN;
            break;
        case MOVE_WIN: moveWinUpdate(); break;
        case SUPER_PRIZE: superPrizeUpdate(); break;
        case MOVE_SUPER_WIN: moveSuperWinUpdate(); break;
        case FINISH:
            if (!waited()) break;
            // Leaving FINISH first means that later steps do not switch the screen again.
            m_mode = -1;
            m_main->setGame(IGameShell::MAIN);
            break;
        default: break;
    }
}

}  // namespace app
