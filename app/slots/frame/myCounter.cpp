/*
 * Moves an amount in steps from source to destination, with a waiting time between steps that
 * shrinks as the count goes on. set loads the amounts and restarts the pace; update counts the
 * time down and, when it runs out, moves one step, plays the next sound in turn and sets the next
 * wait.
 */
#include "app/slots/frame/myCounter.h"

#include <cmath>
#include <limits>

#include "app/slots/frame/IGameShell.h"
#include "app/view/zantrova/QuibloButtons.h"

namespace app {

namespace {

int64_t addClamped(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

// Overflow is answered with the maximum alone, because update multiplies a positive step by an
// unsigned factor.
int64_t mulClamped(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return std::numeric_limits<int64_t>::max();
    return r;
}

}  // namespace

void myCounter::set(int64_t src, int64_t dst) {
    m_src = src;
    m_dst = dst;
    m_accel = 0;
    m_cnt = m_accelerate ? 10 : 8;
    m_delta = 1;
    m_time = 20;
    m_finished = false;
    m_incCounter = 0;
    m_decCnt = true;
    m_start = false;
}

// After the source reaches 0, one more call returns true to mark the end; from then on it returns
// false until set is called.
bool myCounter::update() {
    m_time -= 1;
    if (m_time > 0 || m_finished) return false;
    if (m_src <= 0) {
        m_finished = true;
        return true;
    }
    QuibloButtons* b = m_main ? m_main->buttons() : nullptr;
    const bool hasKeys = b && b->buttonCount() > QuibloButtons::START;
    const bool startHeld = hasKeys && b->reallyClicked(QuibloButtons::START);
    const bool betHeld = hasKeys && b->reallyClicked(QuibloButtons::BET);
    const bool autoPlay = m_main && m_main->autoPlay();
    const int64_t fastWin = m_main ? m_main->fastWin() : 0;

    int64_t step = m_delta;
    const bool hurry = m_accelerate && (startHeld || autoPlay);
    if (m_src < step || (m_accelerate && betHeld) || (hurry && fastWin == 1)) step = m_src;
    m_src -= step;
    m_dst = addClamped(m_dst, mulClamped(step, m_mult));

    if (m_decCnt) {
        --m_cnt;
        m_decCnt = m_cnt > 1;
    }
    // The wait is added to what is left of the last one, so half frames carry over. Accelerating,
    // the first waits are 8.5, 8 and 7.5, down to 4.5; otherwise they run from 13 down to 7.
    if (m_accelerate) m_time += 4 + ((m_start || hurry) ? 0.0 : m_cnt / 2.0);
    else m_time += m_cnt + 6;

    // Spreads the rest over the remaining fast-win frames at four frames a step: 600 left, a
    // setting of 64 and a wait of 4 give 600 / 60 * 4 = 40 a step. m_start makes this happen once
    // per count.
    if (hurry && !m_start && fastWin > 1) {
        m_time = std::floor(m_time);
        if (static_cast<double>(fastWin) > m_time) {
            const double budget = static_cast<double>(fastWin) - m_time;
            const auto fast = static_cast<int64_t>(static_cast<double>(m_src) / budget * 4);
            if (fast > m_delta) {
                m_delta = fast;
                m_start = true;
            }
        }
    }
    if (step > 0 && !m_sounds.empty() && m_main) {
        m_main->playSound(m_sounds[m_incCounter % m_sounds.size()]);
        ++m_incCounter;
    }
    // Once the waits are shortest the steps grow instead: 1, 1, 2, 4, 7.
    if (m_accelerate && !m_start && !m_decCnt) {
        m_delta = addClamped(m_delta, m_accel);
        m_accel += 1;
    }
    return true;
}

void myCounter::remove() {
    m_main = nullptr;
    m_sounds.clear();
}

}  // namespace app
