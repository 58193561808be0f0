/*
 * Plays each rope pull as a chain of modes: the mascot pulls (OPEN), an object is chosen
 * (END_OPEN) and falls (PRIZE), then WIN and SHOW_WIN or LOSE finish it. The chain goes back to
 * INIT while picks remain and on to MOVE_WIN_BEGIN when picking ends. Several steps wait for the
 * mascot's clip to stand still, detected by comparing its frame with m_mascotFrame. The outcome
 * comes from value(), so the animation shows a result and does not decide it.
 */
#include "app/slots/machines/bb/BonusGameBB.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/slots/frame/IGameShell.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

constexpr BonusStyle STYLE{.picks = BonusGameBB::MAX_PRIZE, .word = "ROPE", .prizeAlign = myText::RIGHT};
// Frames each rope is moved on into its swing, so that the five do not swing in step.
constexpr std::array<int, BonusGameBB::MAX_PRIZE> SWING_OFFSET{0, 18, 36, 72, 54};
constexpr const char* HARD[] = {"anvil", "brick", "coconut"};

// The rising number: a damped spring (damping 0.3, frequency 10) from `begin` to rest at `end`.
double riseTop(uint32_t frame, int begin, int end) {
    // At frame 0 the cosine is 0 and the sine 1, so the result is begin. From 240 to 160 the
    // number overshoots to about 111 at frame 10, then swings back; by frame 90 it is within about
    // 1.3 px of the end.
    const double t = frame / 60.0;
    const double zeta = 0.3;
    const double w = 10 * std::sqrt(1 - zeta * zeta);
    const double a = begin - end;
    const double phase = std::numbers::pi / 2 + w * t;
    return end + std::exp(-zeta * 10 * t) * (a * std::cos(phase) + a * std::sin(phase));
}

int64_t randomBelow(IGameShell* shell, int64_t n) {
    // Without a shell or a random source the result is 0, which is still a valid index for the
    // label tables.
    rt::Random* r = shell ? shell->context().random : nullptr;
    return r && n > 1 ? r->nextInt(0, n - 1) : 0;
}

}  // namespace

BonusGameBB::BonusGameBB(rt::Clip* clip, IGameShell* shell) : BonusGameFamily(clip, shell, STYLE) {
    m_pos = child("pos");
    m_tamrik = m_pos ? m_pos->childClip("tamrik") : nullptr;
    m_body = m_pos ? m_pos->childClip("body") : nullptr;
    m_prize = child("prize");
    std::vector<rt::Clip*> ropes;
    // The list position is the rope's number, so a missing rope must keep its slot as null; the
    // users of rope() test for that.
    for (int i = 0; i < MAX_PRIZE; ++i) ropes.push_back(indexed("rope", i));
    setPickClips(std::move(ropes));
}

void BonusGameBB::onRemove() { m_pos = m_tamrik = m_body = m_prize = nullptr; }

void BonusGameBB::onReset() {
    for (int i = 0; i < MAX_PRIZE; ++i) {
        rt::Clip* r = rope(i);
        if (!r) continue;
        // Going to the label first gives its start frame, to which the offset is added. If "swing"
        // began at frame 10, rope 3 would start at 10 + 72 = 82.
        r->gotoAndPlay("swing");
        if (SWING_OFFSET[static_cast<size_t>(i)] > 0)
            r->gotoAndPlay(r->currentFrame() + SWING_OFFSET[static_cast<size_t>(i)]);
        m_ropeFrames[static_cast<size_t>(i)] = r->currentFrame();
        r->setVisible(true);
    }
    m_wait = 0;
    m_select = -1;
    if (m_pos) m_pos->gotoAndStop(1);
    if (m_prize) m_prize->gotoAndStop("hide");
    // One hit saved at most, whatever the flag's number: a second would end the picking anyway.
    m_helmet = m_main->getFuse() > 0 ? 1 : 0;
    // Must follow the setting of m_helmet, because look() takes the "F" of the label from it.
    mascot("blink", true, true);
    m_mascotFrame = mascotFrame();
    m_bodyFrame = m_body ? m_body->currentFrame() : 0;
    m_idlePlaying = false;
    m_lose = false;
    for (int i = 0; i < MAX_PRIZE; ++i) prizeText(i).setTop(m_winRiseEnd);
    m_object.clear();
}

void BonusGameBB::onReply() {
    const auto zeros = std::count(m_wins.begin(), m_wins.end(), 0);
    // With a helmet, 40, 0, 10, 5, 20 has one zero and qualifies; without it the same reply does
    // not. This has to be judged while m_helmet is unspent, since loseUpdate clears it.
    m_superBonus = m_wins.size() == MAX_PRIZE && zeros <= static_cast<int64_t>(m_helmet);
}

void BonusGameBB::hoverLook(int i, bool over) {
    if (rt::Clip* r = rope(i)) r->setScaleX(over ? 1.6 : 1);
}

void BonusGameBB::onPick(int i, bool byClick) {
    m_main->stopAllSounds();
    if (byClick) m_main->playSound("button_click", 0.2);
    if (m_pos) m_pos->gotoAndStop(i + 1);
    mascot("pull", true, true);
    if (m_body) m_body->gotoAndStop("hide");
    // Read after the pull has started: openUpdate measures the rope's stages from this frame, and
    // mascotStopped compares against it.
    m_baseFrame = m_mascotFrame = mascotFrame();
    m_ropeState = NORMAL;
    m_mode = OPEN;
}

// INIT, the count and the closing pause also run the idle step, before their own.
void BonusGameBB::beforeStep() {
    if (m_mode == INIT || m_mode == MOVE_WIN || m_mode == FINISH) idle();
}

void BonusGameBB::stepOwn() {
    switch (m_mode) {
        case OPEN: openUpdate(); break;
        case END_OPEN: endOpen(); break;
        case PRIZE: fallUpdate(); break;
        case WIN: winUpdate(); break;
        case SHOW_WIN: riseUpdate(); break;
        case LOSE: loseUpdate(); break;
        default: break;
    }
}

void BonusGameBB::afterStep(int mode) {
    if (mode >= 0 && mode != FINISH) ropeUpkeep();
}

void BonusGameBB::onCountBegin() { m_delay = 0; }

void BonusGameBB::onCounted(int64_t left) { prizeText(m_select).setText(std::to_string(left)); }

void BonusGameBB::onCountEnd() {
    if (m_superBonus) m_main->playSound("sbns_music");
}

std::string BonusGameBB::look(const char* label) const { return std::string(label) + (m_helmet ? "F" : ""); }

void BonusGameBB::mascot(const char* label, bool withHelmet, bool play) {
    if (!alive() || !m_tamrik) return;
    // Passing false for withHelmet forces the plain label even while the helmet is on; otherwise
    // "blink" becomes "blinkF".
    const std::string l = withHelmet ? look(label) : std::string(label);
    if (play) m_tamrik->gotoAndPlay(l);
    else m_tamrik->gotoAndStop(l);
}

int BonusGameBB::mascotFrame() const { return alive() && m_tamrik ? m_tamrik->currentFrame() : 0; }

// The call stores the frame it sees, so a second call in the same step would report a standstill.
// Call it once a step, and store the frame again after starting a new animation.
bool BonusGameBB::mascotStopped() {
    const int f = mascotFrame();
    const bool same = f == m_mascotFrame;
    m_mascotFrame = f;
    return same;
}

void BonusGameBB::openUpdate() {
    const int f = mascotFrame();
    // The end of the pull is decided by the mascot alone, whatever stage the rope has reached.
    if (mascotStopped()) {
        m_mode = END_OPEN;
        return;
    }
    rt::Clip* r = rope(m_select);
    if (!r) return;
    // The rope follows the mascot's frames, not a timer. From base frame 100 it is gripped at 116,
    // advances at 132 and 140, and vanishes at 156. At most one stage passes per step, even if the
    // mascot's frame jumps.
    const int d = f - m_baseFrame;
    switch (m_ropeState) {
        case NORMAL:
            if (d >= 16) {
                r->gotoAndStop("pull");
                m_ropeState = PULL1;
            }
            break;
        case PULL1:
            if (d >= 32) {
                r->gotoAndStop(r->currentFrame() + 1);
                m_ropeState = PULL2;
            }
            break;
        case PULL2:
            if (d >= 40) {
                r->gotoAndStop(r->currentFrame() + 1);
                m_ropeState = STOP;
            }
            break;
        case STOP:
            if (d >= 56) {
                r->setVisible(false);
                m_ropeState = HIDE;
            }
            break;
        default: break;
    }
}

void BonusGameBB::endOpen() {
    // One frame beyond the one onPick chose: rope 2 goes from frame 3 to frame 4.
    if (m_pos) m_pos->gotoAndStop(m_select + 2);
    mascot("blink", true, false);
    m_object = value() > 0 ? "banan" : HARD[randomBelow(m_main, 3)];
    if (m_prize) {
        // Rope 0 drops its object at x 128 and rope 4 at 448, starting above the zero line that
        // triggers the swallow.
        m_prize->setX(128 + 80 * m_select);
        m_prize->setY(-96);
        m_prize->gotoAndPlay(m_object);
        m_objectFrame = m_prize->currentFrame();
    }
    m_caught = false;
    m_speed = 50;
    m_mode = PRIZE;
}

void BonusGameBB::fallUpdate() {
    // Without a prize clip there is no fall to wait for, so the outcome follows at once.
    if (!m_prize) {
        m_mode = m_object == "banan" ? WIN : LOSE;
        return;
    }
    // An unchanged frame means the object's animation has run out, so it is started again while
    // the fall lasts.
    if (m_prize->currentFrame() == m_objectFrame) m_prize->gotoAndPlay(m_object);
    m_objectFrame = m_prize->currentFrame();
    // The speed is in pixels a second and the step is cut to whole pixels. At 50 the first step is
    // 0; the speed then grows by about 32.7 a step, giving moves of 1, 1 and 2.
    m_prize->setY(m_prize->y() + std::trunc(m_speed / 60));
    m_speed += 9.8 * 200 / 60;
    const bool banana = m_object == "banan";
    const double y = m_prize->y();
    // The fall has two thresholds: the first starts the reaction and sets m_caught, the second
    // removes the object. The return keeps them in separate steps.
    if (!m_caught) {
        if (banana && y >= 0) {
            mascot("swal", true, true);
            m_caught = true;
        } else if (!banana && y >= 100) {
            if (value() == 0) m_main->playSound("bonus_hit");
            m_caught = true;
        }
        if (m_caught) m_mascotFrame = mascotFrame();
        return;
    }
    if (banana && y >= 200) {
        m_main->playSound("bonus_eat");
        m_prize->gotoAndStop("hide");
        m_mascotFrame = mascotFrame();
        m_mode = WIN;
    } else if (!banana && y >= 230) {
        mascot("blow", true, true);
        m_prize->gotoAndStop("hide");
        m_mascotFrame = mascotFrame();
        m_mode = LOSE;
    }
}

void BonusGameBB::winUpdate() {
    if (!mascotStopped()) return;
    mascot("tongue", true, true);
    myText& p = prizeText(m_select);
    p.setText(std::to_string(value()));
    p.setTop(m_winRiseBegin);
    // Winning picks are queued here in pick order; loseUpdate adds nothing.
    m_order.push_back(m_select);
    m_main->playSound("bonus_raise");
    m_delay = 0;
    m_lose = false;
    m_mode = SHOW_WIN;
}

void BonusGameBB::riseUpdate() {
    ++m_delay;
    myText& p = prizeText(m_select);
    if (m_delay < 90) {
        p.setTop(std::trunc(riseTop(static_cast<uint32_t>(m_delay), m_winRiseBegin, m_winRiseEnd)));
        return;
    }
    // Sets the exact resting place, since the spring is still slightly off when it is cut short.
    p.setTop(m_winRiseEnd);
    ++m_step;
    if (m_step < MAX_PRIZE) {
        m_mode = INIT;
    } else {
        m_delay = 0;
        m_mode = MOVE_WIN_BEGIN;
    }
}

void BonusGameBB::loseUpdate() {
    if (!mascotStopped()) return;
    // The helmet turns the first hit into a used pick without a loss. If that was the fifth pick,
    // nothing is left to open and control runs on into the ending below.
    if (m_helmet > 0) {
        m_helmet = 0;
        ++m_step;
        if (m_step < MAX_PRIZE) {
            mascot("blink", false, false);
            m_mode = INIT;
            return;
        }
    }
    mascot("stars", false, true);
    m_mascotFrame = mascotFrame();
    m_lose = true;
    m_mode = MOVE_WIN_BEGIN;
}

void BonusGameBB::idle() {
    // After a loss the stars are restarted whenever they stop, and the body, the waiting and the
    // random idles are skipped.
    if (m_lose) {
        if (mascotStopped()) {
            mascot("stars", false, true);
            m_mascotFrame = mascotFrame();
        }
        return;
    }
    if (m_body) {
        if (m_body->currentFrame() == m_bodyFrame) m_body->gotoAndPlay("breath");
        m_bodyFrame = m_body->currentFrame();
    }
    if (m_wait > 0) {
        --m_wait;
        m_mascotFrame = mascotFrame();
        return;
    }
    if (!m_idlePlaying) {
        static constexpr const char* IDLE[] = {"rotate-cw", "rotate-ccw", "blink"};
        mascot(IDLE[randomBelow(m_main, 3)], true, true);
        m_idlePlaying = true;
        // Clip frames start at 1, so 0 keeps the next check from taking the new animation for a
        // finished one.
        m_mascotFrame = 0;
        return;
    }
    if (mascotStopped()) {
        m_idlePlaying = false;
        // The pause is 0 to 599 steps, just under ten seconds at 60 steps a second.
        m_wait = static_cast<int>(randomBelow(m_main, 600));
    }
}

void BonusGameBB::ropeUpkeep() {
    for (int i = 0; i < MAX_PRIZE; ++i) {
        rt::Clip* r = rope(i);
        if (!r) continue;
        int& last = m_ropeFrames[static_cast<size_t>(i)];
        // A frame unchanged since the last step means the swing has ended. The chosen rope is left
        // out because openUpdate holds it on fixed frames, which would look like an ended swing.
        if (i != m_select && r->currentFrame() == last) r->gotoAndPlay("swing");
        last = r->currentFrame();
    }
}

}  // namespace app
