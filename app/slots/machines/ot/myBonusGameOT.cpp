#include "app/slots/machines/ot/myBonusGameOT.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myAnimation.h"
#include "app/slots/frame/myCounter.h"
#include "app/slots/frame/myText.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

using B = QuibloButtons;

void disablePicks(IGameShell* shell) {
    if (QuibloButtons* b = BonusPicks::panel(shell)) b->disableAll();
}

// The prize text's spring from 64 above its rest at 304: damping 0.2, frequency 11.
double springTop(int frame) {
    const double t = frame / 60.0;
    const double w = 11 * std::sqrt(0.96);
    const double a = std::numbers::pi / 2 + w * t;
    return 304 + std::exp(-2.2 * t) * (-32 * std::cos(a) - 64 * std::sin(a));
}

}  // namespace

myBonusGameOT::myBonusGameOT(rt::Clip* clip, IGameShell* shell) : m_bonus(clip), m_main(shell) {
    if (m_bonus) m_life = m_bonus->lifeToken();
    m_counter = std::make_unique<myCounter>(shell);
    m_counter->setSounds("move_num_bonus");
    rt::Random* random = shell ? shell->context().random : nullptr;
    m_manWait = std::make_unique<myAnimation>(child("manWait"), random);
    for (int i = 1; i <= MAX_PRIZE; ++i) {
        const std::string n = std::to_string(i);
        m_safes.push_back(child("safe" + n));
        m_safeTops.push_back(m_safes.back() ? m_safes.back()->y() : 0);
        m_items.push_back(child("item" + n));
        m_prizes.push_back(std::make_unique<myText>(child("prize" + n), 2, myText::CENTER));
    }
    m_positions.assign(MAX_PRIZE, false);
    m_clicks.listen(m_safes, [this](int i) { pick(i, true); });
}

myBonusGameOT::~myBonusGameOT() { remove(); }

void myBonusGameOT::remove() {
    m_clicks.remove();
    for (auto& p : m_prizes) p->remove();
    m_prizes.clear();
    if (m_manWait) m_manWait->remove();
    if (m_counter) m_counter->remove();
    m_safes.clear();
    m_safeTops.clear();
    m_items.clear();
    m_bonus = nullptr;
    m_life.reset();
    m_main = nullptr;
    m_mode = -1;
}

bool myBonusGameOT::alive() const { return m_bonus && !m_life.expired() && m_main; }

rt::Clip* myBonusGameOT::child(const std::string& name) const {
    return m_bonus && !m_life.expired() ? m_bonus->childClip(name) : nullptr;
}

bool myBonusGameOT::is(rt::Clip* c, const char* label) const { return c && c->currentLabel() == label; }

void myBonusGameOT::go(rt::Clip* c, const char* label, bool play) {
    if (!c) return;
    if (play) c->gotoAndPlay(label);
    else c->gotoAndStop(label);
}

std::string myBonusGameOT::withFuse(const char* label) const { return std::string(label) + (m_fuse ? "F" : ""); }

void myBonusGameOT::reset() {
    if (!alive()) return;
    BonusPicks::namePicks(m_main, "SAFE");
    m_counter->setMultiplier(BonusPicks::totalBet(m_main));
    m_counter->reset();
    m_main->setWin(m_main->getWin());
    m_fuse = m_main->getFuse() > 0;
    unhover();
    m_manWait->reset(withFuse("drive2"));
    go(child("man"), "hide", false);
    go(child("shadow"), "on", false);
    for (int i = 0; i < MAX_PRIZE; ++i) {
        go(safe(i), "close", false);
        go(item(i), "dynamite", false);
        m_prizes[static_cast<size_t>(i)]->setText("");
        m_positions[static_cast<size_t>(i)] = true;
    }
    m_order.clear();
    m_wins.clear();
    m_step = 0;
    m_delay = 0;
    m_blinkDelay = 0;
    m_superBonus = false;
    m_mathReady = false;
    m_main->send("BONS");
    m_mode = INIT;
}

void myBonusGameOT::onMath(const std::string& command, const std::string& text) {
    if (!alive() || command != "BONS" || m_mode != INIT || m_mathReady) return;
    if (!BonusPicks::takeValues(m_main, command, text, m_wins, m_mode)) return;
    const auto won = std::count_if(m_wins.begin(), m_wins.end(), [](int64_t v) { return v > 0; });
    m_superBonus = won + (m_fuse ? 1 : 0) >= 4;
    m_mathReady = true;
}

int64_t myBonusGameOT::value() const { return BonusPicks::valueAt(m_wins, m_step); }

void myBonusGameOT::offer() {
    BonusPicks::offerClosed(m_main, m_positions);
    if (!m_main->autoPlay()) {
        m_clicks.listenHover(m_safes, [this](int i, bool over) { hover(i, over); });
        m_manWait->reset(withFuse("drive2"));
        go(child("shadow"), "on", false);
        go(child("man"), "hide", false);
    }
    m_mode = WAIT;
    m_delay = 0;
}

void myBonusGameOT::hover(int i, bool over) {
    if (!alive() || m_mode != WAIT || i < 0 || i >= MAX_PRIZE || !m_positions[static_cast<size_t>(i)]) return;
    if (rt::Clip* s = safe(i)) s->setY(m_safeTops[static_cast<size_t>(i)] - (over ? HOVER_LIFT : 0));
}

void myBonusGameOT::unhover() {
    m_clicks.removeHover();
    for (int i = 0; i < MAX_PRIZE; ++i)
        if (rt::Clip* s = safe(i)) s->setY(m_safeTops[static_cast<size_t>(i)]);
}

void myBonusGameOT::pick(int i, bool byClick) {
    if (!alive() || !m_mathReady || m_mode != WAIT || i < 0 || i >= MAX_PRIZE || !m_positions[static_cast<size_t>(i)])
        return;
    if (byClick) m_main->playSound("button_click", 0.2);
    m_positions[static_cast<size_t>(i)] = false;
    m_select = i;
    disablePicks(m_main);
    unhover();
    if (is(safe(static_cast<int>(m_prevBlink)), "blink")) go(safe(static_cast<int>(m_prevBlink)), "close", false);
    m_manWait->reset("hide");
    if (rt::Clip* man = child("man")) {
        man->setX(336 + 112 * i);
        man->gotoAndPlay(withFuse("punch"));
    }
    go(safe(i), "open", true);
    go(child("shadow"), "off", false);
    m_main->playSound("bonus_open");
    m_mode = OPEN;
}

void myBonusGameOT::idle() {
    if (m_manWait->realEnd() && !m_manWait->wait())
        m_manWait->setQuery(BonusPicks::idleQueue(m_main, withFuse("drive2"), withFuse("scratch"))).play();
    m_manWait->update();
    blink();
}

void myBonusGameOT::blink() {
    if (m_blinkDelay > 0) {
        --m_blinkDelay;
        return;
    }
    rt::Random* r = m_main->context().random;
    const auto s = static_cast<uint32_t>(r ? r->nextInt(0, MAX_PRIZE - 1) : 0);
    if (m_positions[s] && (s != m_prevBlink || m_step == MAX_PRIZE - 1)) {
        go(safe(static_cast<int>(s)), "blink", true);
        m_prevBlink = s;
        m_blinkDelay = 120 + static_cast<int>(r ? r->nextInt(0, 29) : 0);
    }
}

void myBonusGameOT::nextPick() {
    if (m_step < MAX_PRIZE) m_mode = INIT;
    else allOpen();
}

void myBonusGameOT::allOpen() {
    m_main->playSound("bonus_all_open");
    go(child("man"), "hide", false);
    m_manWait->reset(withFuse("win"));
    m_manWait->play();
    go(child("shadow"), "on", false);
    m_delay = 30;
    m_mode = MOVE_WIN_BEGIN;
}

void myBonusGameOT::update() {
    if (!alive()) return;
    switch (m_mode) {
        case INIT:
            if (m_mathReady) offer();
            break;
        case WAIT: {
            int chosen = -1;
            QuibloButtons* b = BonusPicks::panel(m_main);
            for (int i = 0; i < MAX_PRIZE && chosen < 0; ++i) {
                if (!m_positions[static_cast<size_t>(i)]) continue;
                if (m_main->autoPlay() || (b && b->clicked(static_cast<uint32_t>(i)))) chosen = i;
            }
            if (chosen >= 0) pick(chosen, false);
            else idle();
            break;
        }
        case OPEN:
            if (is(safe(m_select), "openStop")) {
                const int64_t v = value();
                rt::Clip* it = item(m_select);
                if (v > 25) go(it, "goblet", true);
                else if (v > 10) go(it, "gold", true);
                else if (v > 5) go(it, "book", false);
                else if (v > 0) go(it, "bottle", false);
                else if (m_fuse) go(it, "foam", true);
                else go(it, "dynamite", true);
                go(safe(m_select), "opened", true);
                m_mode = END_OPEN;
                m_delay = 0;
                m_blowing = m_blown = m_exploded = false;
            }
            break;
        case END_OPEN:
            if (is(safe(m_select), "openedEnd")) m_mode = value() > 0 ? PRIZE : LOSE;
            break;
        case PRIZE: {
            myText& p = *m_prizes[static_cast<size_t>(m_select)];
            p.setText(std::to_string(value()));
            p.setTop(240);
            m_order.push_back(m_select);
            m_main->playSound("bonus_raise");
            m_delay = 0;
            m_mode = WIN;
            break;
        }
        case WIN:
            ++m_delay;
            m_prizes[static_cast<size_t>(m_select)]->setTop(std::trunc(springTop(m_delay)));
            if (m_delay >= 60) {
                go(child("man"), withFuse("smile").c_str(), true);
                m_mode = SHOW_WIN;
                m_delay = 60;
            }
            break;
        case SHOW_WIN:
            if (--m_delay > 0) break;
            ++m_step;
            nextPick();
            break;
        case LOSE: loseUpdate(); break;
        case MOVE_WIN_BEGIN:
            m_step = -1;
            m_main->send("GETW");
            m_counter->reset();
            m_mode = MOVE_WIN;
            break;
        case MOVE_WIN: moveWinUpdate(); break;
        case FINISH:
            if (--m_delay > 0) break;
            m_mode = -1;
            m_main->setGame(m_superBonus ? IGameShell::SUPER : IGameShell::MAIN);
            break;
        default: break;
    }
}

void myBonusGameOT::loseUpdate() {
    --m_delay;
    rt::Clip* man = child("man");
    if (m_fuse) {
        if (is(man, "punch") || is(man, "punchF")) {
            go(man, "extinguish", true);
            m_main->playSound("bonus_extinguish");
        } else if (is(man, "extinguishEnd")) {
            ++m_step;
            m_fuse = false;
            nextPick();
        }
        return;
    }
    if (!is(item(m_select), "dynamiteStop") && !m_blowing) return;
    if (!m_blowing) {
        if (is(man, "punch")) {
            go(man, "blow", true);
            m_main->playSound("bonus_blow");
            m_delay = 20;
            m_blowing = true;
        }
        return;
    }
    if (m_delay <= 0 && !m_blown) {
        go(safe(m_select), "blow", false);
        m_blown = true;
    }
    if (!m_exploded && is(man, "blowEnd")) {
        go(man, "explode", true);
        m_exploded = true;
        m_delay = 60;
        return;
    }
    if (m_exploded && m_delay <= 0) m_mode = MOVE_WIN_BEGIN;
}

void myBonusGameOT::moveWinUpdate() {
    if (m_delay > 0) {
        --m_delay;
        return;
    }
    if (m_counter->src() > 0) {
        if (m_counter->update()) {
            const int64_t left = m_counter->src();
            m_prizes[static_cast<size_t>(m_select)]->setText(left > 0 ? std::to_string(left) : "");
            m_main->setWin(m_counter->dst());
        }
        return;
    }
    if (m_order.empty()) {
        m_delay = 60;
        m_mode = FINISH;
        return;
    }
    m_select = m_order.front();
    m_order.erase(m_order.begin());
    m_step = BonusPicks::nextWon(m_wins, m_step);
    m_counter->set(value(), m_main->getWin());
    m_delay = 30;
}

}  // namespace app
