/*
 * Steps a two-board pick whose result, m_win, is already known when the board is chosen. The mode
 * runs WAIT, OPEN, then WIN and MOVE_WIN or LOSE, and ends in FINISH. onChoose() starts the
 * board's clip, reveal() waits for that clip to stop, and update() does the timed rest. m_wait is
 * shared: it paces the pointing mascot first and the pause after the reveal later.
 */
#include "app/slots/machines/bb/SuperGameBB.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myCounter.h"
#include "app/slots/frame/myText.h"
#include "runtime/clip/Clip.h"

namespace app {

namespace {

const TwoSidedSuperGame::Settings SETTINGS{"tablo", 3, false, false, SuperGameBB::WAIT, true};

}  // namespace

SuperGameBB::SuperGameBB(rt::Clip* clip, IGameShell* shell) : TwoSidedSuperGame(clip, shell, SETTINGS) {
    // The resting heights are read once, before a hover can move a board. Later moves are set from
    // them and not from the current y, so repeated hovers can't add up: a board resting at 100
    // goes to 92 and back to 100.
    for (int s = 0; s < 2; ++s)
        if (rt::Clip* b = indexed("tablo", s)) m_boardTop[s] = b->y();
}

void SuperGameBB::onHover(int side, bool over) {
    // The side is checked before it indexes the two-element m_boardTop, and a chosen board no
    // longer reacts.
    if (m_mode != WAIT || m_select >= 0 || side < 0 || side > 1) return;
    if (rt::Clip* b = indexed("tablo", side)) b->setY(m_boardTop[side] - (over ? 8 : 0));
}

std::string SuperGameBB::look(const char* base, int side) const {
    // The order of the parts matters, as the result must match a label in the art: "win" on side 1
    // with the fuse set gives "winF_m".
    return std::string(base) + (m_main && m_main->getFuse() ? "F" : "") + (side == 1 ? "_m" : "");
}

void SuperGameBB::mascot(const char* base, int side, bool play) {
    rt::Clip* t = child("tamrik");
    if (!t) return;
    if (play) t->gotoAndPlay(look(base, side));
    else t->gotoAndStop(look(base, side));
}

int SuperGameBB::mascotFrame() const {
    rt::Clip* t = child("tamrik");
    return t ? t->currentFrame() : 0;
}

void SuperGameBB::onReset() {
    for (int s = 0; s < 2; ++s) {
        if (rt::Clip* b = indexed("tablo", s)) {
            b->gotoAndStop(1);
            b->setY(m_boardTop[s]);
        }
    }
    m_look = true;
    mascot("finger", 0, false);
    m_wait = 0;
}

void SuperGameBB::onChoose(int side, bool byClick) {
    // A hovered board is still lifted here, and onHover() ignores it once the pick is made, so
    // both go back to rest now.
    for (int s = 0; s < 2; ++s)
        if (rt::Clip* b = indexed("tablo", s)) b->setY(m_boardTop[s]);
    m_main->stopAllSounds();
    m_main->playSound("sbns_open");
    const bool won = m_win > 0;
    // The mascot only holds the first frame of its result; reveal() plays it once the board has
    // stopped.
    mascot(won ? "win" : "lose", side, false);
    if (rt::Clip* b = indexed("tablo", side)) b->gotoAndPlay(won ? "win" : "lose");
    if (byClick) m_main->playSound("button_click", 0.2);
    m_mode = OPEN;
}

void SuperGameBB::showLeft(int64_t left) { prizeText(m_select).setText(std::to_string(left)); }

void SuperGameBB::point() {
    if (m_wait > 0) {
        --m_wait;
        return;
    }
    mascot("finger", m_look ? 0 : 1, false);
    m_look = !m_look;
    // Sixty calls count this down and the next one turns the mascot, so each side is held for 61
    // calls.
    m_wait = 60;
}

void SuperGameBB::reveal() {
    rt::Clip* b = indexed("tablo", m_select);
    // A missing board counts as stopped, which lets the round go on without its art.
    const std::string stop = b ? b->currentFrameLabel() : "stop";
    if (stop != "stop" && stop != "stop2") return;
    if (m_win > 0) {
        mascot("win", m_select, true);
        if (b) b->gotoAndStop("stopE");
        prizeText(m_select).setText(std::to_string(m_win));
        m_main->playSound("sbns_win");
        m_mode = WIN;
    } else {
        mascot("lose", m_select, true);
        if (b) b->gotoAndStop("stop2E");
        m_main->playSound("sbns_lose");
        m_mode = LOSE;
    }
    // Read after the jump above, so LOSE compares against the animation that has just begun.
    m_mascotFrame = mascotFrame();
    m_wait = 90;
}

void SuperGameBB::update() {
    if (!alive()) return;
    switch (m_mode) {
        case WAIT:
            point();
            waitForPick();
            break;
        case OPEN: reveal(); break;
        case WIN:
            if (m_wait > 0) {
                --m_wait;
                break;
            }
            m_counter->set(m_win, m_main->getWin());
            m_delay = 0;
            m_mode = MOVE_WIN;
            break;
        case MOVE_WIN:
            if (!countWin()) break;
            m_delay = 30;
            m_mode = FINISH;
            m_main->send("GETW");
            break;
        case LOSE: {
            const int f = mascotFrame();
            // An unchanged frame means the mascot's clip has ended, so "cry" starts, and starts
            // again each time it runs out. The frame is read again below because the jump may have
            // changed it.
            if (f == m_mascotFrame) mascot("cry", m_select, true);
            m_mascotFrame = mascotFrame();
            if (m_wait > 0) --m_wait;
            else m_mode = FINISH;
            break;
        }
        case FINISH: finish(); break;
        default: break;
    }
}

}  // namespace app
