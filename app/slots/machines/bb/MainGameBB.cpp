/*
 * Drives the mascot and its eye beside the shared main game. The base class runs the rounds and
 * calls the hooks here, which choose label sequences for two animation objects advanced after the
 * base update. Labels gain an "F" while the shell's fuse is above 0, and checkFuse swaps the look
 * when that changes.
 */
#include "app/slots/machines/bb/MainGameBB.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/myAnimation.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

rt::Random* randomOf(IGameShell* shell) { return shell ? shell->context().random : nullptr; }

// The clip goes on in the other look of its label, at the same place inside it.
void switchLook(rt::Clip* c, bool helmet) {
    if (!c) return;
    std::string label = c->currentLabel();
    if (label.empty()) return;
    const int at = c->currentFrame();
    // Jumping to the label gives its start frame, and so the distance already played. If "blink"
    // starts at 20 and the clip is at 27, the offset is 7; a "blinkF" starting at 60 would then
    // continue at 67.
    c->gotoAndStop(label);
    const int offset = at - c->currentFrame();
    // The "F" is dropped first so that a helmet label is not given a second one.
    if (label.back() == 'F') label.pop_back();
    c->gotoAndPlay(helmet ? label + "F" : label);
    c->gotoAndPlay(c->currentFrame() + offset);
}

}  // namespace

MainGameFamily::Values MainGameBB::bbValues() {
    Values v;
    v.itemPause = 30;
    v.bonusAnnouncement = 180;
    v.creditLimitShowsFirst = true;
    v.clearNoticeOnSpin = true;
    v.stopSoundsOnBigTake = true;
    return v;
}

MainGameBB::MainGameBB(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, bbValues()) {
    m_tamrik = std::make_unique<myAnimation>(this->clip("tamrik"), randomOf(shell));
    m_eye = std::make_unique<myAnimation>(this->clip("eye"), randomOf(shell), eyeList(), true, true);
}

// A virtual call in a destructor stays in this class, so the two animations are removed before the
// base part.
MainGameBB::~MainGameBB() { remove(); }

void MainGameBB::remove() {
    if (m_tamrik) m_tamrik->remove();
    if (m_eye) m_eye->remove();
    MainGameFamily::remove();
}

bool MainGameBB::helmet() const { return shell() && shell()->getFuse() > 0; }

std::string MainGameBB::look(const char* label) const { return std::string(label) + (helmet() ? "F" : ""); }

std::string MainGameBB::eyeList() const {
    return helmet() ? "blinkF, _wait_, rotateLF, rotateRF, _wait_" : "blink, _wait_, rotateL, rotateR, _wait_";
}

std::string MainGameBB::winText(int64_t v) {
    const std::string n = std::to_string(v);
    // The padding depends on the size, not on a fixed width: 7 gives "7" and two blanks, 450 gives
    // one blank, 1500 none.
    return v < 100 ? n + "  " : v < 1000 ? n + " " : n;
}

void MainGameBB::showWin(int64_t value) {
    // A value of 0 leaves the board's present text in place.
    if (value != 0 && shell()) shell()->setWin(winText(value));
}

uint32_t MainGameBB::finishPause() const { return shell() && shell()->fastPlay() == 1 ? 0 : values().finishPause; }

void MainGameBB::play(const std::string& list) { m_tamrik->setSequence(list).play(); }

void MainGameBB::update() {
    MainGameFamily::update();
    if (!shell()) return;
    m_tamrik->update();
    m_eye->update();
}

void MainGameBB::resetMascot() {
    play(look("breath"));
    m_eye->setSequence(eyeList());
    if (mode() == TAKE_OR_RISK && bigWin() && shell() && !shell()->autoPlay()) play(look("dance"));
}

void MainGameBB::checkFuse() {
    const uint32_t f = helmet() ? 1 : 0;
    // Acting on a change alone keeps the clips from being restarted at each check. The eye also
    // needs a new sequence, because its list names the labels of one look.
    if (f != m_prevFuse) {
        switchLook(m_tamrik->animation(), f == 1);
        switchLook(m_eye->animation(), f == 1);
        m_eye->setSequence(eyeList());
    }
    m_prevFuse = f;
}

void MainGameBB::onFuse() { checkFuse(); }

void MainGameBB::dance() {
    rt::Clip* t = m_tamrik->animation();
    if (!t) return;
    // An unchanged frame means the dance has stopped, so it is started again; this needs one call
    // a step.
    if (t->currentFrame() == m_lastFrame) play(look("dance"));
    m_lastFrame = t->currentFrame();
}

void MainGameBB::updateAnimation() {
    // Modes that break go on to the choice of an idle below, while those that return leave the
    // mascot as it is.
    switch (mode()) {
        case WAIT: checkFuse(); break;
        case MOVE_WIN: break;
        case TAKE_OR_RISK:
            if (bigWin()) {
                dance();
                return;
            }
            break;
        case SHOW_WIN:
            if (announcing()) dance();
            return;
        default: return;
    }
    // A new idle waits until both mascot and eye have finished. A draw of 0 from 0 to 5 picks
    // "play"; any other draw, or no random source, gives "breath".
    if (!m_tamrik->end() || !m_eye->end()) return;
    rt::Random* r = randomOf(shell());
    play(look(r && r->nextInt(0, 5) == 0 ? "play" : "breath"));
}

void MainGameBB::mascotLineWin() {
    // Moves the clip directly, without setting a new sequence as play() does.
    if (rt::Clip* t = m_tamrik->animation()) t->gotoAndPlay(look("win"));
}

void MainGameBB::mascotItemsShown() {
    if (bonusWait().empty()) return;
    play(look("dance"));
    // Gives dance() a fresh frame to compare with, instead of one left from an earlier dance.
    if (rt::Clip* t = m_tamrik->animation()) m_lastFrame = t->currentFrame();
}

void MainGameBB::spinStarted() {
    m_tamrik->clearQuery();
    play(look("look"));
}

}  // namespace app
