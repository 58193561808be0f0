/*
 * Plays the picking round as a state machine. onPick() records the trolley and starts the mascot's
 * pull; stepOwn() then moves m_mode on when a trolley label is reached or the mascot's sequence is
 * done, and ends in nextPick() or in the move of the win. m_position links the parts: it names the
 * picked trolley during a pick, and the one being counted once onValueBegin() has set it. The
 * mascot's suffix mirrors the fuse, so both must change together.
 */
#include "app/slots/machines/pd/myBonusGamePD.h"

#include <algorithm>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myAnimation.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

constexpr BonusStyle STYLE{.picks = myBonusGamePD::MAX_PRIZE,
                           .word = "TROLLEY",
                           .prizeDigits = 6,
                           .accelerate = true,
                           .countPause = 0,
                           .idleBeforePick = true,
                           .fuse = BonusStyle::Fuse::One};

}  // namespace

myBonusGamePD::myBonusGamePD(rt::Clip* clip, IGameShell* shell) : BonusGameFamily(clip, shell, STYLE) {
    m_pellidor = std::make_unique<myAnimation>(child("pellidor"), shell ? shell->context().random : nullptr);
    std::vector<rt::Clip*> clicks;
    for (int i = 0; i < MAX_PRIZE; ++i) {
        // A missing trolley still adds a null entry, so index i in the list stays trolley i.
        rt::Clip* trolley = indexed("item", i);
        clicks.push_back(trolley ? trolley->childClip("click") : nullptr);
    }
    setPickClips(std::move(clicks));
}

myBonusGamePD::~myBonusGamePD() = default;

void myBonusGamePD::onRemove() {
    if (m_pellidor) m_pellidor->remove();
}

void myBonusGamePD::showStartWin() {
    const int64_t win = m_main->getWin();
    if (win != 0) m_main->setWin(win);
    else m_main->setWin(std::string());
}

void myBonusGamePD::onReset() {
    for (int i = 0; i < MAX_PRIZE; ++i) {
        go(indexed("item", i), "glare", false);
        go(indexed("lever", i), "wait", false);
        go(indexed("paid", i), "hide", false);
    }
    // Starts at the middle trolley of indices 0 to 4, where the looks to both sides fit.
    m_position = 2;
    if (rt::Clip* m = child("pellidor"))
        if (rt::Clip* t = indexed("item", m_position)) m->setX(t->x() - MASCOT_OFFSET);
    m_pellidor->setSuffix(m_fuse ? "U" : "");
    m_pellidor->playLooping("blink,upRight,upLeft,_wait_,blink");
}

void myBonusGamePD::onOffer() {
    // Before the first pick the sequence from onReset() keeps running; later ones leave out the
    // look towards a side without a trolley, up-left at index 0 and up-right at index 4.
    if (m_step == 0) return;
    m_pellidor->playLooping(m_position == 0               ? "blink,upRight,_wait_,blink"
                            : m_position == MAX_PRIZE - 1 ? "blink,upLeft,_wait_,blink"
                                                          : "blink,upRight,upLeft,_wait_,blink");
}

void myBonusGamePD::hoverLook(int i, bool over) { go(pickClip(i), over ? "over" : "out", false); }

void myBonusGamePD::idle() {
    if (m_delay > 0) {
        --m_delay;
        return;
    }
    rt::Random* r = m_main->context().random;
    const auto i = static_cast<int>(r ? r->nextInt(0, MAX_PRIZE - 1) : 0);
    // A trolley that is no longer closed is passed over with the delay still 0, so the next call
    // draws again; a hit sets 180, and the 181st call after it draws next.
    if (!closed(i)) return;
    go(indexed("item", i), "glare", true);
    m_delay = 180;
}

void myBonusGamePD::onPick(int i, bool byClick) {
    m_position = i;
    m_main->stopAllSounds();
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
    // m_step counts finished picks, forgiven mud included: after the fourth it is 4 and another
    // pick opens, after the fifth it is 5 and the win is moved after a delay of 30.
    ++m_step;
    if (m_step < MAX_PRIZE) {
        m_mode = INIT;
    } else {
        m_delay = 30;
        m_mode = MOVE_WIN_BEGIN;
    }
}

void myBonusGamePD::stepOwn() {
    const int i = m_position;
    rt::Clip* trolley = indexed("item", i);
    switch (m_mode) {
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
                prizeText(i).setText(std::to_string(value()));
                m_order.push_back(i);
                m_pellidor->playOnce("turn");
                m_mode = WIN;
            }
            break;
        case WIN:
            if (m_pellidor->done()) nextPick();
            break;
        case LOSE: {
            // This state acts twice: when lose ends, m_mud is false and the mud appears with
            // lose2; when lose2 ends, m_mud is true and the fuse decides between another pick and
            // the end.
            if (!m_pellidor->done()) break;
            if (!m_mud) {
                m_mud = true;
                go(trolley, "mud", false);
                m_main->playSound(m_fuse ? "bonus_lose_fuse" : "bonus_lose");
                m_pellidor->playOnce("lose2");
            } else if (m_fuse) {
                // Cleared only now, since the choice of sound above depends on it; a second mud
                // then ends the picking.
                m_fuse = false;
                m_pellidor->setSuffix("");
                nextPick();
            } else {
                m_delay = 30;
                m_mode = MOVE_WIN_BEGIN;
            }
            break;
        }
        default: break;
    }
}

void myBonusGamePD::afterStep(int /*mode*/) { m_pellidor->update(); }

void myBonusGamePD::onValueBegin(int object) { m_position = object; }

void myBonusGamePD::onCounted(int64_t left) {
    BonusGameFamily::onCounted(left);
    // The paid mark waits until nothing is left of this trolley's value; m_position was set by
    // onValueBegin().
    if (left <= 0) go(indexed("paid", m_position), "show", false);
}

}  // namespace app
