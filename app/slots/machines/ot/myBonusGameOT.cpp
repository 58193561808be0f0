/*
 * Runs a pick among four safes, from the idle mascot to the shown prize or the explosion. onPick()
 * opens a safe and enters OPEN; stepOwn() then waits on clip labels, reveals the item and branches
 * to the prize steps or to loseUpdate(). A won or saved pick advances m_step and goes through
 * nextPick(), which offers another safe or ends the picking. Two clips share the mascot's part:
 * manWait while the player thinks and man during a pick, one hidden while the other acts.
 */
#include "app/slots/machines/ot/myBonusGameOT.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myAnimation.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

constexpr BonusStyle STYLE{.picks = myBonusGameOT::MAX_PRIZE, .word = "SAFE", .fuse = BonusStyle::Fuse::AboveZero};

// The prize text's spring from 64 above its rest at 304: damping 0.2, frequency 11.
double springTop(int frame) {
    // With damping 0.2 and frequency 11 the decay is 2.2 and the damped frequency 11 * sqrt(1 -
    // 0.04). Frame 0 gives 304 - 64 = 240, the top set in PRIZE, so the text starts without a
    // jump; frame 60 gives about 302.07.
    const double t = frame / 60.0;
    const double w = 11 * std::sqrt(0.96);
    const double a = std::numbers::pi / 2 + w * t;
    return 304 + std::exp(-2.2 * t) * (-32 * std::cos(a) - 64 * std::sin(a));
}

}  // namespace

myBonusGameOT::myBonusGameOT(rt::Clip* clip, IGameShell* shell) : BonusGameFamily(clip, shell, STYLE) {
    m_manWait = std::make_unique<myAnimation>(child("manWait"), shell ? shell->context().random : nullptr);
    std::vector<rt::Clip*> safes;
    for (int i = 0; i < MAX_PRIZE; ++i) {
        safes.push_back(indexed("safe", i));
        // A missing safe still adds an entry, which keeps the three lists on the same index.
        m_safeTops.push_back(safes.back() ? safes.back()->y() : 0);
        m_items.push_back(indexed("item", i));
    }
    setPickClips(std::move(safes));
}

myBonusGameOT::~myBonusGameOT() = default;

void myBonusGameOT::onRemove() {
    if (m_manWait) m_manWait->remove();
    // item() indexes this list without a check, so it must not be called after the removal.
    m_items.clear();
    m_safeTops.clear();
}

std::string myBonusGameOT::withFuse(const char* label) const { return std::string(label) + (m_fuse ? "F" : ""); }

void myBonusGameOT::onReset() {
    m_manWait->reset(withFuse("drive2"));
    go(child("man"), "hide", false);
    go(child("shadow"), "on", false);
    for (int i = 0; i < MAX_PRIZE; ++i) {
        go(safe(i), "close", false);
        go(item(i), "dynamite", false);
    }
    m_blinkDelay = 0;
}

void myBonusGameOT::onOffer() {
    if (m_main->autoPlay()) return;
    m_manWait->reset(withFuse("drive2"));
    go(child("shadow"), "on", false);
    go(child("man"), "hide", false);
}

void myBonusGameOT::hoverLook(int i, bool over) {
    if (rt::Clip* s = safe(i)) s->setY(m_safeTops[static_cast<size_t>(i)] - (over ? HOVER_LIFT : 0));
}

void myBonusGameOT::onPick(int i, bool byClick) {
    if (byClick) m_main->playSound("button_click", 0.2);
    // The last safe to blink may still be doing so, and it is closed before the picked one opens.
    if (at(safe(static_cast<int>(m_prevBlink)), "blink")) go(safe(static_cast<int>(m_prevBlink)), "close", false);
    m_manWait->reset("hide");
    if (rt::Clip* man = child("man")) {
        // The man is moved in front of the picked safe: safe 0 puts him at 336, safe 3 at 672.
        man->setX(336 + 112 * i);
        man->gotoAndPlay(withFuse("punch"));
    }
    go(safe(i), "open", true);
    go(child("shadow"), "off", false);
    m_main->playSound("bonus_open");
    m_mode = OPEN;
}

void myBonusGameOT::idle() {
    // A new queue is built only when the last one has ended and no pause is pending; otherwise it
    // would cut off the running animation.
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
    // A refused draw leaves the delay at zero, so the next call draws again. The same safe may not
    // blink twice in a row, except at the last step, where just one is left and the rule would end
    // the blinking.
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
    // The losing path enters the same mode, so both endings share the count that follows.
    m_delay = 30;
    m_mode = MOVE_WIN_BEGIN;
}

void myBonusGameOT::stepOwn() {
    switch (m_mode) {
        case OPEN:
            if (at(safe(m_select), "openStop")) {
                const int64_t v = value();
                rt::Clip* it = item(m_select);
                // The limits are exclusive: 26 shows the goblet, 25 and 11 the gold, 10 and 6 the
                // book, 5 and 1 the bottle. Zero shows foam if the fuse will save the pick and
                // dynamite if not.
                if (v > 25) go(it, "goblet", true);
                else if (v > 10) go(it, "gold", true);
                else if (v > 5) go(it, "book", false);
                else if (v > 0) go(it, "bottle", false);
                else if (m_fuse) go(it, "foam", true);
                else go(it, "dynamite", true);
                go(safe(m_select), "opened", true);
                m_mode = END_OPEN;
                m_delay = 0;
                // loseUpdate() reads these flags over many calls, so they start clear for each
                // opened safe.
                m_blowing = m_blown = m_exploded = false;
            }
            break;
        case END_OPEN:
            if (at(safe(m_select), "openedEnd")) m_mode = value() > 0 ? PRIZE : LOSE;
            break;
        case PRIZE: {
            myText& p = prizeText(m_select);
            p.setText(std::to_string(value()));
            p.setTop(240);
            // Only winning picks are listed, in the order they were made.
            m_order.push_back(m_select);
            m_main->playSound("bonus_raise");
            m_delay = 0;
            m_mode = WIN;
            break;
        }
        case WIN:
            ++m_delay;
            prizeText(m_select).setTop(std::trunc(springTop(m_delay)));
            if (m_delay >= 60) {
                go(child("man"), withFuse("smile").c_str(), true);
                m_mode = SHOW_WIN;
                // The count goes up to 60 for the spring and is then reused downwards, which holds
                // the prize for 60 more calls.
                m_delay = 60;
            }
            break;
        case SHOW_WIN:
            if (--m_delay > 0) break;
            ++m_step;
            nextPick();
            break;
        case LOSE: loseUpdate(); break;
        default: break;
    }
}

// Runs once per call until the dynamite is dealt with. With the fuse, the man puts it out and
// picking goes on; without it, he blows on it and it explodes.
void myBonusGameOT::loseUpdate() {
    --m_delay;
    rt::Clip* man = child("man");
    if (m_fuse) {
        if (at(man, "punch") || at(man, "punchF")) {
            go(man, "extinguish", true);
            m_main->playSound("bonus_extinguish");
        } else if (at(man, "extinguishEnd")) {
            ++m_step;
            // Cleared only at the end of the extinguishing, since this branch is chosen by m_fuse
            // on each call: an earlier clear would switch to the explosion halfway. It also means
            // that the next dynamite is not saved.
            m_fuse = false;
            nextPick();
        }
        return;
    }
    // Once the blowing has begun, the item's label no longer matters and m_blowing alone keeps the
    // steps going.
    if (!at(item(m_select), "dynamiteStop") && !m_blowing) return;
    if (!m_blowing) {
        if (at(man, "punch")) {
            go(man, "blow", true);
            m_main->playSound("bonus_blow");
            m_delay = 20;
            m_blowing = true;
        }
        return;
    }
    // The safe follows a countdown of 20 calls while the man follows his own clip, so the two are
    // tracked by separate flags.
    if (m_delay <= 0 && !m_blown) {
        go(safe(m_select), "blow", false);
        m_blown = true;
    }
    if (!m_exploded && at(man, "blowEnd")) {
        go(man, "explode", true);
        m_exploded = true;
        m_delay = 60;
        return;
    }
    // m_step stays as it was, and the picking ends here without nextPick().
    if (m_exploded && m_delay <= 0) m_mode = MOVE_WIN_BEGIN;
}

}  // namespace app
