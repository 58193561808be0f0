/*
 * Steps a pick between two doors, with the result in m_win known before the choice. onChoose()
 * prepares the item behind the door, OPEN lifts the door, and END_OPEN branches: a win shows the
 * cat, blinks the prize and counts it, a loss blows up the item, and both end in FINISH. Most
 * steps wait for a clip to reach a label, while m_delay is reused as the door's speed and as a
 * timer. The hearts are moved by hand on each call of the winning steps.
 */
#include "app/slots/machines/ot/mySuperGameOT.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myAnimation.h"
#include "app/slots/frame/myText.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

constexpr double DOOR_TOP = 144;

}  // namespace

mySuperGameOT::mySuperGameOT(rt::Clip* clip, IGameShell* shell) : TwoSidedSuperGame(clip, shell, {"door", 5}) {
    m_manWait = std::make_unique<myAnimation>(child("manWait"), shell ? shell->context().random : nullptr);
}

// Inside a destructor the call binds to this class's own onRemove(), so the animation is removed
// while it still exists.
mySuperGameOT::~mySuperGameOT() { onRemove(); }

void mySuperGameOT::onRemove() {
    if (m_manWait) m_manWait->remove();
}

void mySuperGameOT::onReset() {
    rt::Random* r = m_main->context().random;
    m_won = false;
    m_prevGlare = r ? static_cast<int>(r->nextInt(0, 1)) : 0;
    // Zero lets the first glare play on the first idle call, on the side just drawn.
    m_glareDelay = 0;
    for (int s = 0; s < 2; ++s) {
        if (rt::Clip* c = indexed("lamp", s)) c->gotoAndStop("off");
        if (rt::Clip* c = indexed("glare", s)) c->gotoAndStop("glare");
        // OPEN moves the door from wherever it stands, so the start height has to be put back for
        // each game.
        if (rt::Clip* c = indexed("door", s)) c->setY(DOOR_TOP);
        if (rt::Clip* c = indexed("item", s)) c->gotoAndStop("lose");
        if (rt::Clip* c = indexed("back", s)) c->gotoAndStop("hide");
    }
    if (rt::Clip* c = child("hearts")) c->gotoAndStop("hide");
    if (rt::Clip* c = child("man")) c->gotoAndStop("hide");
    m_manWait->reset(m_main->getFuse() ? "driveF" : "drive");
    if (rt::Clip* c = child("shadow")) c->gotoAndStop("on");
}

void mySuperGameOT::idle() {
    if (m_manWait->realEnd() && !m_manWait->wait()) {
        const std::string f = m_main->getFuse() ? "F" : "";
        m_manWait->setQuery(BonusPicks::idleQueue(m_main, "drive" + f, "scratch" + f)).play();
    }
    if (m_glareDelay > 0) {
        --m_glareDelay;
    } else {
        rt::Random* r = m_main->context().random;
        if (rt::Clip* g = indexed("glare", m_prevGlare)) g->gotoAndPlay("glare");
        // The sides strictly alternate; only the pause is random, 60 to 209 calls.
        m_prevGlare = 1 - m_prevGlare;
        m_glareDelay = 60 + static_cast<int>(r ? r->nextInt(0, 149) : 0);
    }
}

void mySuperGameOT::onChoose(int side, bool byClick) {
    if (rt::Clip* c = child("shadow")) c->gotoAndStop("off");
    m_manWait->reset("hide");
    if (rt::Clip* man = child("man")) {
        // The man stands at -16 for the left door and at 304 for the right one.
        man->setX(-16 + 320 * side);
        man->gotoAndPlay("open");
    }
    for (int s = 0; s < 2; ++s)
        if (rt::Clip* g = indexed("glare", s)) g->gotoAndStop("glare");
    if (byClick) m_main->playSound("button_click", 0.2);
    m_main->playSound("sbns_open");
    // The item is switched while the door still hides it. A loss needs no change, as onReset()
    // already left it on "lose".
    if (m_win > 0)
        if (rt::Clip* it = indexed("item", side)) it->gotoAndStop("catStart");
    m_delay = 0;
    m_mode = OPEN;
}

// Lets a heart rise by 0.4 a call from 224, so ten calls bring it to 220. When one heart's clip
// stops, the other starts from the bottom again.
void mySuperGameOT::hearts() {
    rt::Clip* h = child("hearts");
    if (!h) return;
    m_delayHearts += 0.4;
    if (h->currentLabel() == "heart1Stop") {
        h->gotoAndPlay("heart2");
        m_delayHearts = 0;
    } else if (h->currentLabel() == "heart2Stop") {
        h->gotoAndPlay("heart1");
        m_delayHearts = 0;
    }
    h->setY(224 - m_delayHearts);
}

void mySuperGameOT::update() {
    if (!alive()) return;
    const int s = m_select;
    switch (m_mode) {
        case WAIT:
            idle();
            waitForPick();
            break;
        case OPEN: {
            rt::Clip* man = child("man");
            if (!man || man->currentLabel() != "openEnd") break;
            // The step grows by one on each call, so the door speeds up: from 144 it goes to 143,
            // 141, 138 and passes -128 on the 23rd call, at -132.
            ++m_delay;
            if (rt::Clip* door = indexed("door", s)) {
                door->setY(door->y() - m_delay);
                if (door->y() <= -128) {
                    m_delay = 0;
                    m_mode = END_OPEN;
                }
            } else {
                // With no door to lift, the result follows at once.
                m_mode = END_OPEN;
            }
            break;
        }
        case END_OPEN:
            if (m_win > 0) {
                rt::Clip* it = indexed("item", s);
                if (it) it->gotoAndPlay("catStart");
                if (rt::Clip* h = child("hearts")) {
                    // The hearts are placed relative to the chosen item, whose side differs from
                    // game to game.
                    h->setX((it ? it->x() : 0) + 64);
                    h->gotoAndPlay("heart1");
                }
                if (rt::Clip* man = child("man")) man->gotoAndPlay("win");
                m_delayHearts = 0;
                // FINISH is shared by both results, and this flag tells it to keep the hearts
                // moving.
                m_won = true;
                m_mode = WIN;
            } else {
                if (rt::Clip* it = indexed("item", s)) it->gotoAndPlay("lose");
                m_mode = LOSE;
            }
            break;
        case WIN: {
            hearts();
            rt::Clip* it = indexed("item", s);
            if (it && it->currentLabel() == "catStop") {
                it->gotoAndPlay("catLoop");
                if (rt::Clip* back = indexed("back", s))
                    back->gotoAndStop(m_win > 999 ? "back5" : m_win > 9 ? "back3" : "back1");
                m_main->playSound("sbns_win");
                prizeText(s).setText(std::to_string(m_win));
                m_delay = 0;
                m_delay2 = 0;
                m_mode = SHOW_WIN;
            }
            break;
        }
        case SHOW_WIN:
            hearts();
            ++m_delay;
            ++m_delay2;
            // The prize flips every 13 calls. Whether it is visible is read from its text, where
            // nothing but spaces counts as hidden.
            if (m_delay2 % 13 == 0) {
                myText& p = prizeText(s);
                if (p.shown().find_first_not_of(' ') == std::string::npos) p.show();
                else p.hide();
            }
            if (m_delay > 96) {
                // The seventh flip, at call 91, is the last before the limit and can leave the
                // prize hidden, so it is shown again before the count.
                prizeText(s).show();
                m_delay = 130;
                m_mode = MOVE_WIN_BEGIN;
            }
            break;
        case MOVE_WIN_BEGIN:
            hearts();
            beginCount();
            m_mode = MOVE_WIN;
            break;
        case MOVE_WIN:
            hearts();
            if (countWin()) {
                m_delay = 90;
                m_mode = FINISH;
            }
            break;
        case LOSE: {
            rt::Clip* it = indexed("item", s);
            // The blast waits for the item's own clip, and the lamp lights in the same call.
            if (it && it->currentLabel() == "loseWait") {
                if (rt::Clip* lamp = indexed("lamp", s)) lamp->gotoAndPlay("on");
                it->gotoAndPlay("loseBlow");
                m_delay = 120;
                m_mode = FINISH;
            }
            break;
        }
        case FINISH:
            if (m_won) hearts();
            finish();
            return;
        default: return;
    }
    // Reached by the cases that break; FINISH returns earlier and so leaves the waiting mascot
    // where it is.
    m_manWait->update();
}

void mySuperGameOT::showLeft(int64_t left) {
    TwoSidedSuperGame::showLeft(left);
    // The backdrop goes away when the amount left to count reaches zero.
    if (left <= 0)
        if (rt::Clip* back = indexed("back", m_select)) back->gotoAndStop("hide");
}

}  // namespace app
