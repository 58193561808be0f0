/*
 * Spins one reel: five symbol clips move down as a column, and a clip that passes the lower line
 * returns to the top with the next symbol of the strip. setRail prepares the strip and the number
 * of wraps, start arms the spin, and update then runs it through moving, snapping back and
 * stopping, where the owner's callback is called. Rest places are found by comparing positions
 * exactly, so the column must land precisely on them. Two optional blinking lamps run alongside,
 * and the last methods animate symbols on the standing reel.
 */
#include "app/slots/frame/myRail.h"

#include <charconv>
#include <cmath>

#include "app/slots/frame/IGameShell.h"
#include "runtime/clip/Clip.h"

namespace app {

namespace {

rt::Clip* childOf(rt::Clip* parent, const char* name) { return parent ? parent->childClip(name) : nullptr; }

void gotoStop(rt::Clip* c, int frame) {
    if (c) c->gotoAndStop(frame);
}

void show(rt::Clip* c, bool on) {
    if (c) c->setVisible(on);
}

}  // namespace

myRail::myRail(rt::Clip* rail, double speed, double time, rt::Clip* blinkL, rt::Clip* blinkR, IGameShell* main,
               std::function<void()> onStop, int offset)
    : m_rail(rail),
      m_speed(speed),
      m_time(time),
      m_blinkL(blinkL && blinkR ? blinkL : nullptr),
      m_blinkR(blinkL && blinkR ? blinkR : nullptr),
      m_main(main),
      m_onStop(std::move(onStop)),
      m_offset(offset) {
    const double gap = m_offset;
    // Places 0 to 2 are the window from top to bottom, 3 lies below it and 4 above. With no offset
    // they are 144, 240, 336, 432 and 48.
    m_elPos = {144 + gap, 144 + 2 * gap + 96, 144 + 3 * gap + 192, 144 + 4 * gap + 288, 48};
    static const char* names[] = {"el1", "el2", "el3", "el4", "el5"};
    for (size_t i = 0; i < 5; ++i) m_el[i] = childOf(m_rail.get(), names[i]);
    m_motion = childOf(m_rail.get(), "motion");
    // What follows the first four characters of the name picks the blur label: "rail3" plays
    // "play3".
    if (m_rail && m_rail->name().size() > 4) m_digit = m_rail->name().substr(4);
    m_railTop = m_rail ? m_rail->y() : 0;
    if (m_blinkL) {
        lampReset();
        m_blinkL->gotoAndStop(1);
        m_blinkR->gotoAndStop(1);
    }
    show(m_motion, false);
}

bool myRail::alive() const { return static_cast<bool>(m_rail); }

// Text that is not a whole number of 0 or more reads as symbol 0, so callers always get a frame of
// at least 1.
int myRail::symbolNumber(std::string_view s) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0) return 0;
    return v;
}

int myRail::symbolOf(const rt::Clip* c) { return c ? c->currentFrame() - 1 : -1; }

// Finds a clip only when one stands exactly on the place; while the column is between places the
// result is usually null.
rt::Clip* myRail::clipAt(int place) const {
    const double y = m_elPos[static_cast<size_t>(place)];
    for (rt::Clip* c : m_el) {
        if (c && c->y() == y) return c;
    }
    return nullptr;
}

// The clips keep their cyclic order while wrapping, so el5's place tells which clip is on top:
// after one wrap el5 is at place 0 and el1 is above it.
rt::Clip* myRail::clipAbove() const {
    if (!m_el[4]) return nullptr;
    for (size_t p = 0; p < 4; ++p) {
        if (m_el[4]->y() == m_elPos[p]) return m_el[p];
    }
    return m_el[4];
}

void myRail::reset() {
    if (!alive()) return;
    // el5 above the window, el4 top, el3 middle, el2 bottom, el1 below.
    static const size_t placeOf[5] = {3, 2, 1, 0, 4};
    for (size_t i = 0; i < 5; ++i) {
        if (m_el[i]) m_el[i]->setY(m_elPos[placeOf[i]]);
    }
    m_rail->setY(m_railTop);
    show(m_motion, false);
    show(m_el[0], false);
    show(m_el[4], false);
    for (size_t i = 1; i < 4; ++i) show(m_el[i], true);
    lampReset();
}

void myRail::setElementNum(uint32_t i, std::string_view s) {
    if (!alive() || i >= 5) return;
    gotoStop(m_el[i], symbolNumber(s) + 1);
}

void myRail::setRail(std::vector<std::string> strip) {
    if (!alive()) return;
    // A reel always shows something; the main game refuses empty strips before this.
    if (strip.empty()) strip.push_back("0");
    const double pitch = static_cast<double>(m_elSize + m_offset);
    // The number of places passed in the spin. A pitch of 96, a speed of 24 and a time of 2 give
    // 120 / 4 = 30, so a strip of 40 is read from index 10.
    const int steps = static_cast<int>(std::floor((m_time * 60) / (pitch / m_speed)));
    const int n = static_cast<int>(strip.size());
    m_readFrom = n - steps;
    if (m_readFrom < 0) {
        // The strip read as a cycle continued backwards: ..., s[n-1], s[0], ..., s[n-1].
        const int extra = -m_readFrom;
        std::vector<std::string> longer;
        longer.reserve(static_cast<size_t>(extra + n));
        // For three symbols and five steps, two are put in front: s1, s2, s0, s1, s2.
        for (int j = 0; j < extra; ++j) longer.push_back(strip[static_cast<size_t>(((j - extra) % n + n) % n)]);
        longer.insert(longer.end(), strip.begin(), strip.end());
        strip = std::move(longer);
        m_readFrom = 0;
    }
    m_elements = std::move(strip);
    m_totalRepeat = static_cast<int>(m_elements.size()) - m_readFrom;
    // The clip above the window takes the first symbol here, which is why moveElements begins
    // reading one further on.
    if (rt::Clip* above = clipAbove())
        above->gotoAndStop(symbolNumber(m_elements[static_cast<size_t>(m_readFrom)]) + 1);
}

void myRail::start() {
    if (!alive()) return;
    lampReset();
    m_stopped = false;
    // The count comes from setRail, so the strip must be set before the spin starts.
    m_repeat = m_totalRepeat;
    m_snapCount = m_TotalCount;
    // onSnapBack leaves the speed negative after turning round; each spin has to begin upwards
    // again.
    m_snapSpeed = std::abs(m_snapSpeed);
    m_dist = 0;
    m_snapDist = 0;
    // Copied so that a change of the setting during a spin waits for the next start, and the clips
    // hidden here are shown again by endMovement.
    m_blurThisSpin = m_motionBlur;
    if (m_blurThisSpin) {
        if (m_motion) {
            m_motion->gotoAndPlay("play" + m_digit);
            m_motion->setVisible(true);
        }
        for (rt::Clip* c : m_el) show(c, false);
    } else {
        show(clipAbove(), true);
    }
}

// The phases follow each other by their counters: wraps first, then snap frames, then the stop.
// endMovement runs in the same frame as the last wrap, and the snap begins one frame later.
void myRail::update() {
    if (m_stopped || !alive()) return;
    lampStep();
    if (m_repeat > 0) {
        moveElements();
        if (m_repeat == 0) endMovement();
    } else if (m_snapCount > 0) {
        onSnapBack();
    } else {
        stopReel();
    }
}

void myRail::moveElements() {
    const double wrap = wrapLine();
    const int readIndex = m_totalRepeat - m_repeat + m_readFrom + 1;
    // Clips move by whole units and the fraction is carried: a speed of 10.5 moves 10, 11, 10, 11.
    m_dist += m_speed;
    double step = std::floor(m_dist);
    m_dist -= step;
    if (m_repeat == 1) {
        // The last wrap lands the column exactly on its rest places.
        for (rt::Clip* c : m_el) {
            if (c && c->y() + step > wrap) {
                step = wrap - c->y();
                break;
            }
        }
    }
    for (rt::Clip* c : m_el) {
        if (c) c->setY(c->y() + step);
    }
    // At most one clip wraps per frame and each wrap uses up one repeat, so a step has to be
    // shorter than the distance between two clips. The overshoot is kept when the clip goes back
    // to the top.
    for (size_t i = 0; i < 5; ++i) {
        rt::Clip* c = m_el[i];
        if (!c || c->y() < wrap) continue;
        c->setY(c->y() - (wrap - 48));
        // The last wrap reads one past the strip and gets symbol 0; endMovement hides that clip.
        // With three or more wraps, the strip's last three symbols therefore rest in the window,
        // the very last on top.
        const bool past = readIndex >= static_cast<int>(m_elements.size());
        c->gotoAndStop((past ? 0 : symbolNumber(m_elements[static_cast<size_t>(readIndex)])) + 1);
        --m_repeat;
        // The clip that was hidden below comes back at the top, and its successor in the cycle,
        // now the lowest, is hidden in its place.
        if (!m_blurThisSpin && !c->visible()) {
            c->setVisible(true);
            show(m_el[(i + 1) % 5], false);
        }
        break;
    }
}

void myRail::endMovement() {
    if (m_blurThisSpin) {
        for (rt::Clip* c : m_el) show(c, true);
        show(m_motion, false);
    }
    show(clipAt(4), false);
    // The snap lifts the rail, which can bring the clip below into view; without an offset it is
    // shown for that time, and stopReel hides it again.
    show(clipAt(3), m_offset == 0);
    if (m_blinkR) {
        show(m_blinkR->childClip("rotateAll"), false);
        show(m_blinkR->childClip("rotateRight"), true);
    }
}

// The sound belongs to the first snap frame alone. The rail is checked again after the shell
// calls, since they may have led to its removal.
void myRail::onSnapBack() {
    if (m_snapCount == m_TotalCount && m_main) {
        if (m_onStop) m_main->stopAllSounds();
        m_main->playSound("reel_stop");
        if (!alive()) return;
    }
    m_snapDist += m_snapSpeed;
    // floor keeps the carried part between 0 and 1 for the way back too: -2.5 moves the rail down
    // 3 and carries 0.5.
    const double s = std::floor(m_snapDist);
    m_snapDist -= s;
    m_rail->setY(m_rail->y() - s);
    if (m_rail->y() - m_railTop <= -m_snapTop) m_snapSpeed = -m_snapSpeed;
    --m_snapCount;
}

void myRail::stopReel() {
    show(clipAt(3), false);
    // Set before the callback, so that a new spin started from inside it is not marked as stopped
    // afterwards.
    m_stopped = true;
    if (m_onStop) {
        // The callback may tear the reel down. The local copy is asked first, so no member is
        // touched once the clip is gone.
        const rt::Weak<rt::Clip> rail = m_rail;
        m_onStop();
        if (!rail || !m_rail) return;
    }
    if (m_blinkL) {
        gotoStop(m_blinkL->childClip("rotateAll"), 2);
        gotoStop(m_blinkL->childClip("rotateRight"), 2);
    }
}

void myRail::lampStep() {
    if (!m_blinkL) return;
    struct Lamp {
        rt::Clip* clip;
        int* memory;
    };
    const Lamp lamps[] = {{m_partsL.clip(*m_blinkL, "rotateAll"), &lastBlinkL_ALL},
                          {m_partsR.clip(*m_blinkR, "rotateAll"), &lastBlinkR_ALL},
                          {m_partsL.clip(*m_blinkL, "rotateRight"), &lastBlinkL_RIGHT},
                          {m_partsR.clip(*m_blinkR, "rotateRight"), &lastBlinkR_RIGHT}};
    for (const Lamp& l : lamps) {
        if (!l.clip) continue;
        // A blink that has come to rest starts again.
        if (l.clip->currentFrame() == *l.memory) l.clip->gotoAndPlay(1);
        *l.memory = l.clip->currentFrame();
    }
}

// Undoes the change endMovement made on the right lamp: both lamps show "rotateAll" again, from
// its first frame.
void myRail::lampReset() {
    if (!m_blinkL) return;
    for (rt::Clip* lamp : {m_blinkL, m_blinkR}) {
        rt::Clip* all = lamp->childClip("rotateAll");
        gotoStop(all, 1);
        show(all, true);
        show(lamp->childClip("rotateRight"), false);
    }
}

// Symbol 2 is recognised by frame 3 or the label "stop3" and plays "play3" plus the suffix. Clips
// outside the window are included.
void myRail::animateElement(int s, const std::string& suffix) {
    if (!alive()) return;
    const std::string k = std::to_string(s + 1);
    for (rt::Clip* c : m_el) {
        if (!c) continue;
        if (c->currentFrame() == s + 1 || c->currentLabel() == "stop" + k) c->gotoAndPlay("play" + k + suffix);
    }
}

// Matches the label rather than the frame, because a playing clip has left its symbol's frame.
// "play3b" stops on frame 3 like "play3": the suffix is ignored.
void myRail::stopAnimateElement(int s) {
    if (!alive()) return;
    const int k = s + 1;
    const std::string stop = "stop" + std::to_string(k);
    for (rt::Clip* c : m_el) {
        if (!c) continue;
        const std::string label = c->currentLabel();
        if (label.empty()) continue;
        bool match = label == stop;
        if (!match && label.rfind("play", 0) == 0 && label.size() > 4) {
            // Two digits when they read as a number above 9 (play12 is 12, never 1).
            int n = -1;
            if (label.size() >= 6) {
                int two = 0;
                auto r = std::from_chars(label.data() + 4, label.data() + 6, two);
                if (r.ec == std::errc() && r.ptr == label.data() + 6 && two > 9) n = two;
            }
            if (n < 0 && label[4] >= '0' && label[4] <= '9') n = label[4] - '0';
            match = n == k;
        }
        if (match) c->gotoAndStop(k);
    }
}

// The clip must be standing on its symbol's frame, as the label is built from it. List entries are
// compared whole, so "play1" does not match "play12", and blanks are not skipped.
void myRail::animateOneElement(int row, const std::string& allowed) {
    if (!alive() || row < 0 || row > 2) return;
    rt::Clip* c = clipAt(row);
    if (!c) return;
    const std::string label = "play" + std::to_string(c->currentFrame());
    size_t start = 0;
    while (start <= allowed.size()) {
        const size_t comma = allowed.find(',', start);
        const size_t end = comma == std::string::npos ? allowed.size() : comma;
        if (allowed.compare(start, end - start, label) == 0) {
            c->gotoAndPlay(label);
            return;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// Without the rail alive is false, so a later update or start does nothing. Clearing the callback
// releases whatever it holds.
void myRail::remove() {
    m_main = nullptr;
    m_rail.reset();
    m_blinkL = m_blinkR = nullptr;
    m_motion = nullptr;
    m_el.fill(nullptr);
    m_elements.clear();
    m_onStop = {};
}

}  // namespace app
