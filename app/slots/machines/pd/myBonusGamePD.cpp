#include "app/slots/machines/pd/myBonusGamePD.h"

#include <algorithm>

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

constexpr auto go = &BonusPicks::go;
constexpr auto at = &BonusPicks::at;

}  // namespace

myBonusGamePD::myBonusGamePD(rt::Clip* clip, IGameShell* shell) : m_bonus(clip), m_main(shell) {
    if (m_bonus) m_life = m_bonus->lifeToken();
    m_counter = std::make_unique<myCounter>(shell);
    m_counter->setSounds("move_num_bonus");
    m_counter->setAccelerate(true);
    m_pellidor = std::make_unique<myAnimation>(child("pellidor"), shell ? shell->context().random : nullptr);
    std::vector<rt::Clip*> clicks;
    for (int i = 0; i < MAX_PRIZE; ++i) {
        m_prizes.push_back(std::make_unique<myText>(indexed("prize", i), 6, myText::CENTER));
        rt::Clip* trolley = indexed("item", i);
        clicks.push_back(trolley ? trolley->childClip("click") : nullptr);
    }
    m_positions.assign(MAX_PRIZE, false);
    m_clicks.listen(clicks, [this](int i) { pick(i, true); });
}

myBonusGamePD::~myBonusGamePD() { remove(); }

void myBonusGamePD::remove() {
    m_clicks.remove();
    for (auto& p : m_prizes) p->remove();
    m_prizes.clear();
    if (m_pellidor) m_pellidor->remove();
    if (m_counter) m_counter->remove();
    m_bonus = nullptr;
    m_life.reset();
    m_main = nullptr;
    m_mode = -1;
}

bool myBonusGamePD::alive() const { return m_bonus && !m_life.expired() && m_main; }

rt::Clip* myBonusGamePD::child(const std::string& name) const {
    return m_bonus && !m_life.expired() ? m_bonus->childClip(name) : nullptr;
}

void myBonusGamePD::reset() {
    if (!alive()) return;
    BonusPicks::namePicks(m_main, "TROLLEY");
    m_counter->setMultiplier(BonusPicks::totalBet(m_main));
    m_counter->reset();
    const int64_t win = m_main->getWin();
    if (win != 0) m_main->setWin(win);
    else m_main->setWin(std::string());
    m_fuse = m_main->getFuse() == 1;
    unhover();
    for (int i = 0; i < MAX_PRIZE; ++i) {
        go(indexed("item", i), "glare", false);
        go(indexed("lever", i), "wait", false);
        go(indexed("paid", i), "hide", false);
        m_prizes[static_cast<size_t>(i)]->setText("");
        m_positions[static_cast<size_t>(i)] = true;
    }
    m_position = 2;
    if (rt::Clip* m = child("pellidor"))
        if (rt::Clip* t = indexed("item", m_position)) m->setX(t->x() - MASCOT_OFFSET);
    m_pellidor->setSuffix(m_fuse ? "U" : "");
    m_pellidor->playLooping("blink,upRight,upLeft,_wait_,blink");
    m_order.clear();
    m_wins.clear();
    m_step = 0;
    m_delay = 0;
    m_superBonus = false;
    m_mathReady = false;
    m_main->send("BONS");
    m_mode = INIT;
}

void myBonusGamePD::onMath(const std::string& command, const std::string& text) {
    if (!alive() || command != "BONS" || m_mode != INIT || m_mathReady) return;
    if (!BonusPicks::takeValues(m_main, command, text, m_wins, m_mode)) return;
    const auto won = std::count_if(m_wins.begin(), m_wins.end(), [](int64_t v) { return v > 0; });
    m_superBonus = won + (m_fuse ? 1 : 0) >= 5;
    m_mathReady = true;
}

int64_t myBonusGamePD::value() const { return BonusPicks::valueAt(m_wins, m_step); }

void myBonusGamePD::offer() {
    if (m_step > 0) {
        m_pellidor->playLooping(m_position == 0               ? "blink,upRight,_wait_,blink"
                                : m_position == MAX_PRIZE - 1 ? "blink,upLeft,_wait_,blink"
                                                              : "blink,upRight,upLeft,_wait_,blink");
    }
    BonusPicks::offerClosed(m_main, m_positions);
    if (!m_main->autoPlay()) {
        std::vector<rt::Clip*> closed;
        for (int i = 0; i < MAX_PRIZE; ++i) {
            rt::Clip* t = indexed("item", i);
            closed.push_back(m_positions[static_cast<size_t>(i)] && t ? t->childClip("click") : nullptr);
        }
        m_clicks.listenHover(closed, [this](int i, bool over) { hover(i, over); });
    }
    m_delay = 0;
    m_mode = WAIT;
}

void myBonusGamePD::hover(int i, bool over) {
    if (rt::Clip* t = indexed("item", i)) go(t->childClip("click"), over ? "over" : "out", false);
}

void myBonusGamePD::unhover() {
    m_clicks.removeHover();
    for (int i = 0; i < MAX_PRIZE; ++i) hover(i, false);
}

void myBonusGamePD::glare() {
    if (m_delay > 0) {
        --m_delay;
        return;
    }
    rt::Random* r = m_main->context().random;
    const auto i = static_cast<int>(r ? r->nextInt(0, MAX_PRIZE - 1) : 0);
    if (!m_positions[static_cast<size_t>(i)]) return;
    go(indexed("item", i), "glare", true);
    m_delay = 180;
}

void myBonusGamePD::pick(int i, bool byClick) {
    if (!alive() || !m_mathReady || m_mode != WAIT || i < 0 || i >= MAX_PRIZE || !m_positions[static_cast<size_t>(i)])
        return;
    m_position = i;
    m_positions[static_cast<size_t>(i)] = false;
    m_main->stopAllSounds();
    if (QuibloButtons* b = BonusPicks::panel(m_main)) b->disableAll();
    unhover();
    if (byClick) m_main->playSound("button_click", 0.2);
    rt::Clip* trolley = indexed("item", i);
    go(trolley, "glare", false);
    if (rt::Clip* m = child("pellidor")) m->setX((trolley ? trolley->x() : 0) - MASCOT_OFFSET);
    m_pellidor->playOnce("pull");
    go(indexed("lever", i), "open", true);
    m_main->playSound("bonus_pull");
    m_mode = OPEN;
}

void myBonusGamePD::nextPick() {
    ++m_step;
    if (m_step < MAX_PRIZE) {
        m_mode = INIT;
    } else {
        m_delay = 30;
        m_mode = MOVE_WIN_BEGIN;
    }
}

void myBonusGamePD::update() {
    if (!alive()) return;
    const int i = m_position;
    rt::Clip* trolley = indexed("item", i);
    switch (m_mode) {
        case INIT:
            if (m_mathReady) offer();
            break;
        case WAIT: {
            glare();
            int chosen = -1;
            QuibloButtons* b = BonusPicks::panel(m_main);
            for (int k = 0; k < MAX_PRIZE && chosen < 0; ++k) {
                if (!m_positions[static_cast<size_t>(k)]) continue;
                if (m_main->autoPlay() || (b && b->clicked(static_cast<uint32_t>(k)))) chosen = k;
            }
            if (chosen >= 0) pick(chosen, false);
            break;
        }
        case OPEN:
            if (m_pellidor->done()) {
                m_pellidor->playOnce("pull2");
                go(trolley, "open", true);
                m_mode = END_OPEN;
            }
            break;
        case END_OPEN:
            if (at(trolley, "endOpen")) {
                m_main->playSound("bonus_open");
                if (value() > 0) {
                    go(trolley, "win", true);
                    m_mode = PRIZE;
                } else {
                    go(indexed("lever", i), "finish", false);
                    go(trolley, "lose", true);
                    m_pellidor->playOnce("lose");
                    m_mud = false;
                    m_mode = LOSE;
                }
            }
            break;
        case PRIZE:
            if (at(trolley, "endWin")) {
                m_main->playSound("bonus_win");
                go(indexed("lever", i), "finish", false);
                go(trolley, "get", false);
                m_pellidor->playOnce("get");
                m_mode = SHOW_WIN;
            }
            break;
        case SHOW_WIN:
            if (m_pellidor->done()) {
                m_main->playSound("bonus_hit");
                m_prizes[static_cast<size_t>(i)]->setText(std::to_string(value()));
                m_order.push_back(i);
                m_pellidor->playOnce("turn");
                m_mode = WIN;
            }
            break;
        case WIN:
            if (m_pellidor->done()) nextPick();
            break;
        case LOSE: {
            if (!m_pellidor->done()) break;
            if (!m_mud) {
                m_mud = true;
                go(trolley, "mud", false);
                m_main->playSound(m_fuse ? "bonus_lose_fuse" : "bonus_lose");
                m_pellidor->playOnce("lose2");
            } else if (m_fuse) {
                m_fuse = false;
                m_pellidor->setSuffix("");
                nextPick();
            } else {
                m_delay = 30;
                m_mode = MOVE_WIN_BEGIN;
            }
            break;
        }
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
            return;
        default: break;
    }
    m_pellidor->update();
}

void myBonusGamePD::moveWinUpdate() {
    if (m_delay > 0) {
        --m_delay;
        return;
    }
    if (m_counter->src() > 0) {
        if (m_counter->update()) {
            const int64_t left = m_counter->src();
            m_prizes[static_cast<size_t>(m_position)]->setText(left > 0 ? std::to_string(left) : "");
            if (left <= 0) go(indexed("paid", m_position), "show", false);
            m_main->setWin(m_counter->dst());
        }
        return;
    }
    if (m_order.empty()) {
        m_delay = 60;
        m_mode = FINISH;
        return;
    }
    m_position = m_order.front();
    m_order.erase(m_order.begin());
    m_step = BonusPicks::nextWon(m_wins, m_step);
    m_counter->set(value(), m_main->getWin());
}

}  // namespace app
