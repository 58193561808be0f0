/*
 * Runs the two-crate game as a chain of modes, with the mascot's animations setting the pace.
 * onChoose() sends the mascot to a crate and enters OPEN; update() then waits for the mascot, for
 * the crate's end label, and for the mascot again. The sign of m_win picks the WIN or LOSE branch,
 * and both meet in FINISH. Choosing, counting and closing rely on the two-sided base class, which
 * shares m_mode, m_select, m_delay and m_win with this code.
 */
#include "app/slots/machines/pd/mySuperGamePD.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myAnimation.h"
#include "app/slots/frame/myText.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"

namespace app {

namespace {

// A crate under the pointer stands out a little.
constexpr double HOVER_SCALE = 1.06;

}  // namespace

mySuperGamePD::mySuperGamePD(rt::Clip* clip, IGameShell* shell) : TwoSidedSuperGame(clip, shell, {"item", 6}) {
    // The mascot's clip sits inside pellidorPos, so its place and its own animation are driven
    // separately: the outer clip goes left or right while the inner one plays "open".
    rt::Clip* pos = child("pellidorPos");
    m_pellidor = std::make_unique<myAnimation>(pos ? pos->childClip("pellidor") : nullptr,
                                               shell ? shell->context().random : nullptr);
}

// The call belongs here because a base destructor can no longer reach this class's override.
mySuperGamePD::~mySuperGamePD() { onRemove(); }

void mySuperGamePD::onRemove() {
    if (m_pellidor) m_pellidor->remove();
}

void mySuperGamePD::onReset() {
    for (int s = 0; s < 2; ++s) {
        onHover(s, false);
        go(indexed("item", s), "lose", false);
        go(indexed("shadow", s), "hide", false);
    }
    go(child("shadowC"), "play", false);
    go(child("pellidorPos"), "wait", false);
    m_pellidor->setSuffix(m_main->getFuse() == 1 ? "U" : "");
    m_pellidor->playLooping("blink,left,right,_wait_,blink");
    go(child("arrow"), "play", true);
}

void mySuperGamePD::onHover(int side, bool over) {
    if (rt::Clip* c = indexed("item", side)) {
        // The scale is set, not multiplied, so repeated hover calls stay at 1.06 and leaving gives
        // exactly 1.
        c->setScaleX(over ? HOVER_SCALE : 1);
        c->setScaleY(over ? HOVER_SCALE : 1);
    }
}

void mySuperGamePD::onChoose(int side, bool byClick) {
    for (int s = 0; s < 2; ++s) onHover(s, false);
    if (byClick) m_main->playSound("button_click", 0.2);
    go(child("pellidorPos"), side == 0 ? "left" : "right", false);
    m_pellidor->playOnce("open");
    go(indexed("shadow", side), "play", false);
    go(child("shadowC"), "hide", false);
    go(child("arrow"), "hide", false);
    m_main->playSound("sbns_open");
    m_mode = OPEN;
}

void mySuperGamePD::update() {
    if (!alive()) return;
    const int s = m_select;
    rt::Clip* item = s >= 0 ? indexed("item", s) : nullptr;
    switch (m_mode) {
        case WAIT: waitForPick(); break;
        case OPEN:
            if (m_pellidor->done()) {
                go(item, m_win > 0 ? "win" : "lose", true);
                m_mode = END_OPEN;
            }
            break;
        case END_OPEN:
            // The mode holds until the crate's clip stands on one of these labels, so its art must
            // reach endWin or endLose for the game to go on.
            if (at(item, "endWin") || at(item, "endLose")) {
                m_pellidor->playOnce(m_win > 0 ? "win" : "fico");
                if (m_win > 0) {
                    m_main->playSound("sbns_win");
                    go(item, "empty", false);
                    m_mode = WIN;
                } else {
                    m_main->playSound("sbns_lose");
                    go(indexed("shadow", s), "play", true);
                    m_mode = LOSE;
                }
            }
            break;
        case WIN:
            if (m_pellidor->done()) {
                m_main->playSound("sbns_show_win");
                prizeText(s).setText(std::to_string(m_win));
                m_delay = 60;
                m_mode = MOVE_WIN_BEGIN;
            }
            break;
        case MOVE_WIN_BEGIN:
            beginCount();
            m_mode = MOVE_WIN;
            break;
        case MOVE_WIN:
            if (countWin()) {
                m_delay = 30;
                m_mode = FINISH;
            }
            break;
        case LOSE:
            if (m_pellidor->done()) {
                m_delay = 30;
                m_mode = FINISH;
            }
            break;
        case FINISH:
            // A true result leaves at once, without touching the mascot again.
            if (finish()) return;
            break;
        default: return;
    }
    // The mascot advances after the mode step, so done() above reports the state left by the
    // previous update, and an animation started in this step gets its first update right away.
    m_pellidor->update();
}

}  // namespace app
