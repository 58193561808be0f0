/*
 * Plays a bonus whose spins are all known before the first one turns. reset() sends BONS, onMath()
 * stores the checked lives and spins, and update() advances the current mode. A spin runs from
 * INIT through WAIT to OPEN, where afterOpen() sends it to LOSE, to WIN or, without a prize, to
 * END_OPEN. Wins pass through FRAME and SHOW_WIN to the counting modes, which losses enter
 * directly. afterCount() then returns to INIT by way of END_OPEN while lives remain, or goes to
 * FINISH.
 */
#include "app/slots/machines/tz/myBonusGameTZ.h"

#include <algorithm>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/frame/myCounter.h"
#include "app/slots/frame/myRail.h"
#include "app/slots/frame/myText.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

using B = QuibloButtons;

// Symbols a reel that does not match may stop on.
constexpr std::array<int, 8> kRailElements = {0, 1, 3, 4, 5, 6, 7, 8};
// Frames before each of the last four steps of the light, read from the end.
constexpr std::array<int, 4> kStepWaitTime = {20, 15, 8, 3};
// The fast part of a light's run takes about this many frames.
constexpr double kFastFrames = 240;

// Unsigned decimal of at most 9 digits: what a display and a 32-bit count can take.
std::optional<int64_t> unsignedField(const std::string& f) {
    if (f.empty() || f.size() > 9 || !MathLine::isDecimalInteger(f) || f[0] == '-') return std::nullopt;
    return MathLine::toWhole(f);
}

std::vector<std::string> splitColons(const std::string& field) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t colon = field.find(':', start);
        // The piece is stored before the end test, so empty pieces are kept: "5::20" gives "5", ""
        // and "20". The caller can then reject the gap instead of reading shifted values.
        out.push_back(field.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return out;
        start = colon + 1;
    }
}

}  // namespace

const std::vector<int>& myBonusGameTZ::cellsOf(uint32_t symbol) {
    // The lists split the 26 cells without overlap, so a cell stands for exactly one symbol.
    // Symbol 2 has none, which makes readReply() refuse it.
    static const std::array<std::vector<int>, 9> cells = {{{0, 7, 13, 20},
                                                           {19},
                                                           {},
                                                           {6},
                                                           {1, 14},
                                                           {3, 10, 23},
                                                           {5, 11, 17, 24},
                                                           {2, 9, 15, 18, 22},
                                                           {4, 8, 12, 16, 21, 25}}};
    static const std::vector<int> none;
    return symbol < cells.size() ? cells[symbol] : none;
}

myBonusGameTZ::Reply myBonusGameTZ::readReply(const std::string& text) {
    Reply r;
    const std::vector<std::string> f = MathLine::fields(text);
    if (f.size() < 2) {
        r.error = TEXT_ARGUMENTS;
        return r;
    }
    const auto lives = unsignedField(f[0]);
    if (!lives) {
        r.error = TEXT_RESPONSE;
        return r;
    }
    // There must be at least as many spins as lives, since a spin can take only one life. Three
    // lives need four fields or more. This test comes before the range test, so 5 lives with four
    // fields report wrong arguments, not a bad response.
    if (static_cast<int64_t>(f.size()) <= *lives) {
        r.error = TEXT_ARGUMENTS;
        return r;
    }
    if (*lives < 1 || *lives > 3) {
        r.error = TEXT_RESPONSE;
        return r;
    }
    // Every spin is checked before any is kept: a symbol without ring cells, more matching
    // reels than there are, or a field that is no number cannot be played.
    for (size_t i = 1; i < f.size(); ++i) {
        const std::vector<std::string> parts = splitColons(f[i]);
        std::optional<int64_t> s, c, p;
        if (parts.size() == 3) {
            s = unsignedField(parts[0]);
            c = unsignedField(parts[1]);
            p = unsignedField(parts[2]);
        }
        // The first three tests guard the dereferences after them. The count is limited only for
        // symbols above 0, because spinStart() ignores it for symbol 0. A field "4:2:50" passes
        // and means symbol 4 on two reels, paying 50 on each.
        if (!s || !c || !p || *s > 8 || cellsOf(static_cast<uint32_t>(*s)).empty() || (*s > 0 && *c > MAX_PRIZE)) {
            r.error = TEXT_RESPONSE;
            r.spins.clear();
            return r;
        }
        r.spins.push_back({static_cast<uint32_t>(*s), static_cast<uint32_t>(*c), *p});
    }
    r.lives = static_cast<uint32_t>(*lives);
    return r;
}

myBonusGameTZ::myBonusGameTZ(rt::Clip* clip, IGameShell* shell) : m_bonus(clip), m_main(shell) {
    m_counter = std::make_unique<myCounter>(shell);
    m_counter->setSounds("move_num_bonus");
    static constexpr std::array<double, MAX_PRIZE> speeds = {40, 39, 38};
    static constexpr std::array<double, MAX_PRIZE> times = {1.5, 3, 4};
    int previous = -1;
    for (int k = 0; k < MAX_PRIZE; ++k) {
        const std::string n = std::to_string(k + 1);
        // Only the last reel has a stop callback, so its snap-back alone cuts the spin's sound.
        std::function<void()> onStop;
        if (k == MAX_PRIZE - 1) onStop = [] {};
        auto& r = m_rails[static_cast<size_t>(k)];
        // Neighbouring reels share a blink clip: the first gets blink1 and blink2, the second
        // blink2 and blink3, the third blink3 and blink4.
        r = std::make_unique<myRail>(child("rail" + n), speeds[static_cast<size_t>(k)], times[static_cast<size_t>(k)],
                                     child("blink" + n), child("blink" + std::to_string(k + 2)), shell,
                                     std::move(onStop), 16);
        for (uint32_t el : {2u, 3u}) {
            int s;
            do {
                s = randomInt(0, 7);
            } while (s == 2 || s == previous);
            // Kept across the reels as well, so two symbols drawn one after the other always
            // differ, even from one reel to the next.
            previous = s;
            r->setElementNum(el, std::to_string(s));
        }
        m_frames[static_cast<size_t>(k)] = child("frame" + n);
        m_prizes.push_back(std::make_unique<myText>(child("prize" + n), 5, myText::RIGHT));
    }
    m_picks = child("picks");
    m_stars = child("stars");
}

myBonusGameTZ::~myBonusGameTZ() { remove(); }

void myBonusGameTZ::remove() {
    // The pointers and lists are emptied as they are released, so the destructor can call this
    // again after an explicit remove() and find nothing left to do.
    for (auto& r : m_rails) {
        if (r) r->remove();
        r.reset();
    }
    for (auto& p : m_prizes) p->remove();
    m_prizes.clear();
    if (m_counter) m_counter->remove();
    m_counter.reset();
    m_frames.fill(nullptr);
    m_picks = m_stars = nullptr;
    m_wins.clear();
    m_order.clear();
    m_bonus.reset();
    m_main = nullptr;
    m_mode = -1;
}

// The root clip is held weakly and can vanish on its own. The child clips are plain pointers, so
// entry points ask this before they use them.
bool myBonusGameTZ::alive() const { return m_bonus && m_main; }

rt::Clip* myBonusGameTZ::child(const std::string& name) const { return m_bonus ? m_bonus->childClip(name) : nullptr; }

myRail* myBonusGameTZ::rail(int i) const {
    return i >= 0 && i < MAX_PRIZE ? m_rails[static_cast<size_t>(i)].get() : nullptr;
}

int myBonusGameTZ::randomInt(int lo, int hi) const {
    rt::Random* r = m_main ? m_main->context().random : nullptr;
    // Both ends must be reachable: spinStart() passes the last index as hi and could not mark all
    // three reels otherwise.
    return r ? static_cast<int>(r->nextInt(lo, hi)) : lo;
}

// Counts the delay down; true while frames are left, so a delay of n acts on its n-th frame.
bool myBonusGameTZ::waiting() {
    // The delay is unsigned, so the test keeps 0 from wrapping round to a huge wait. Delays of 0
    // and 1 both act on the first call.
    if (m_delay > 0) --m_delay;
    return m_delay > 0;
}

void myBonusGameTZ::setRailsMotionBlur(bool on) {
    for (auto& r : m_rails) {
        if (r) r->setMotionBlur(on);
    }
}

void myBonusGameTZ::reset() {
    if (!alive()) return;
    if (QuibloButtons* b = m_main->buttons()) {
        for (uint32_t id = B::LINE1; id <= B::START && id < b->buttonCount(); ++id) b->disable(id);
    }
    m_main->setWin(m_main->getWin());
    if (m_picks) m_picks->gotoAndStop(1);
    for (rt::Clip* f : m_frames) {
        if (f) f->gotoAndStop("hide");
    }
    for (auto& p : m_prizes) p->setText("");
    m_position = 0;
    m_oldPosition = 0;
    m_leftPos = 0;
    m_waitStep = 0;
    m_sliceTime = 0;
    m_order.clear();
    m_wins.clear();
    m_life = 0;
    m_delay = 0;
    // The clamp keeps the bet inside 32 bits before the cast; a negative bet becomes 0 instead of
    // a huge multiplier.
    m_counter->setMultiplier(static_cast<uint32_t>(std::clamp<int64_t>(m_main->getTotalBet(), 0, UINT32_MAX)));
    m_counter->reset();
    if (m_stars) m_stars->gotoAndStop("none");
    // onMath() takes a reply only in INIT and only while this flag is false, so clearing it here
    // is what lets a new game accept one.
    m_mathReady = false;
    m_main->send("BONS");
    m_mode = INIT;
}

void myBonusGameTZ::onMath(const std::string& command, const std::string& text) {
    if (!alive() || command != "BONS" || m_mode != INIT || m_mathReady) return;
    Reply r = readReply(text);
    if (!r.error.empty()) {
        // The mode is ended before the error is reported, so later updates do nothing with the
        // refused reply.
        m_mode = -1;
        m_main->error(r.error);
        return;
    }
    m_life = r.lives;
    if (m_stars) m_stars->gotoAndStop("star_" + std::to_string(m_life));
    m_wins = std::move(r.spins);
    m_mathReady = true;
}

void myBonusGameTZ::update() {
    if (!alive()) return;
    switch (m_mode) {
        case INIT:
            // INIT serves twice: it waits for the reply, and since m_mathReady stays true it also
            // starts each following spin.
            if (m_mathReady) spinStart();
            break;
        case WAIT: ringUpdate(); break;
        case OPEN:
            if (!waiting()) afterOpen();
            break;
        case END_OPEN:
            if (!waiting()) m_mode = INIT;
            break;
        case LOSE:
            // The star label uses the life count before the loss: going from 3 to 2 plays star_3,
            // and the last life plays nothing. m_order is empty here, so the counting modes only
            // let the delay pass before afterCount() decides.
            if (m_life >= 2 && m_stars) m_stars->gotoAndPlay("star_" + std::to_string(m_life));
            if (m_life > 0) --m_life;
            m_delay = 60;
            m_mode = MOVE_WIN_BEGIN;
            break;
        case WIN: winUpdate(); break;
        case FRAME:
            for (int k = 0; k < MAX_PRIZE; ++k) {
                rt::Clip* f = m_frames[static_cast<size_t>(k)];
                if (f && m_baraban[static_cast<size_t>(k)] == static_cast<int>(m_numPos)) f->gotoAndPlay("win");
            }
            m_delay = 60;
            m_mode = SHOW_WIN;
            break;
        case SHOW_WIN: showWinUpdate(); break;
        case MOVE_WIN_BEGIN:
            m_step = -1;
            m_counter->reset();
            m_mode = MOVE_WIN;
            break;
        case MOVE_WIN: moveWinUpdate(); break;
        case FINISH:
            if (waiting()) break;
            m_mode = -1;
            m_main->setGame(IGameShell::MAIN);
            break;
        default: break;
    }
}

void myBonusGameTZ::spinStart() {
    m_waitStep = 0;
    m_sliceTime = 0;
    m_baraban.fill(-1);
    m_prize = 0;
    if (m_wins.empty()) {
        // Lives left but no spin to play: the reply ran out before its losses did.
        m_delay = 60;
        m_mode = FINISH;
        return;
    }
    const Spin spin = m_wins.front();
    m_wins.erase(m_wins.begin());
    m_numPos = spin.symbol;
    const int s = static_cast<int>(spin.symbol);
    if (s > 0) {
        m_prize = spin.prize;
        // Reels are drawn until enough different ones are marked; a repeated draw is skipped
        // without being counted. With a count of 2, draws 0, 0 and 2 mark the first and third
        // reels.
        for (uint32_t marked = 0; marked < spin.count && marked < MAX_PRIZE;) {
            const int k = randomInt(0, MAX_PRIZE - 1);
            if (m_baraban[static_cast<size_t>(k)] == s) continue;
            m_baraban[static_cast<size_t>(k)] = s;
            ++marked;
        }
    }
    // The remaining reels get any other symbol, so the number of matches is exactly the marked
    // count. On symbol 0 nothing is marked and no reel may show 0.
    for (int& b : m_baraban) {
        if (b == s) continue;
        do {
            b = kRailElements[static_cast<size_t>(randomInt(0, static_cast<int>(kRailElements.size()) - 1))];
        } while (b == s);
    }
    const std::vector<int>& cells = cellsOf(spin.symbol);
    m_num = cells[static_cast<size_t>(randomInt(0, static_cast<int>(cells.size()) - 1))];
    m_leftPos = 0;
    m_oldPosition = m_position;
    // About four rounds, stopping four cells short of the target. From cell 10 to cell 3 this
    // gives 104 + 3 - 10 - 4 = 93 steps, which end on cell 25, and four slow steps then reach 3.
    // The result lies between 75 and 125, so the division below never meets 0.
    m_steps = CELLS * 4 + m_num - m_oldPosition - 4;
    m_stepTime = kFastFrames / m_steps;
    for (int k = 0; k < MAX_PRIZE; ++k) {
        const int own = m_baraban[static_cast<size_t>(k)];
        std::vector<std::string> strip(10);
        int previous = -1;
        for (int i = 0; i < 10; ++i) {
            int v = own;
            // Entry 8 holds the reel's result. The others avoid their predecessor, and entry 7
            // also avoids the result, so no two neighbours on the strip are equal.
            if (i != 8) {
                do {
                    v = randomInt(0, 7);
                } while (v == 2 || v == previous || (i == 7 && v == own));
            }
            strip[static_cast<size_t>(i)] = std::to_string(v);
            previous = v;
        }
        m_elements[static_cast<size_t>(k)] = strip;
        if (myRail* r = rail(k)) {
            r->setRail(std::move(strip));
            r->start();
        }
    }
    m_main->playSound("reel_rotation");
    m_mode = WAIT;
}

void myBonusGameTZ::stepLight() {
    m_position = m_position >= MAX_ELEMENTS ? 0 : m_position + 1;
    ++m_leftPos;
}

void myBonusGameTZ::showLight() {
    // Frame 1 is the ring as reset() leaves it, so cell 0 is frame 2 and cell 25 is frame 27.
    if (m_picks && m_picks->currentFrame() != m_position + 2) m_picks->gotoAndStop(m_position + 2);
}

void myBonusGameTZ::ringUpdate() {
    m_sliceTime += 1;
    if (m_waitStep == 0) {
        for (auto& r : m_rails) {
            if (r) r->update();
        }
        // The rails have just run code outside this class, so the root is checked again before the
        // members are used.
        if (!alive()) return;
        // The remainder is carried over, so a fractional step time keeps its average pace: at 240
        // / 93, about 2.58 frames, the light moves on frames 3, 6 and 8.
        while (m_sliceTime >= m_stepTime && m_leftPos < m_steps) {
            m_sliceTime -= m_stepTime;
            stepLight();
        }
        myRail* last = rail(MAX_PRIZE - 1);
        if (!last || last->stopped()) {
            // The reels decide when the fast part ends. A light that is behind jumps to four cells
            // before its target, wrapping below 0: target 2 gives cell 24. A light that is ahead
            // has been standing there already.
            if (m_leftPos < m_steps) {
                m_leftPos = m_steps;
                m_position = m_num - 4 < 0 ? m_num - 4 + CELLS : m_num - 4;
            }
            m_waitStep = 1;
            m_sliceTime = 0;
        }
    } else {
        // r is the number of steps left, 4 down to 1, and indexes the wait table backwards: the
        // light waits 3, 8, 15 and then 20 frames, slowing into the target.
        const int r = m_steps + 4 - m_leftPos;
        if (r >= 1 && r <= 4 && m_sliceTime >= kStepWaitTime[static_cast<size_t>(r - 1)]) {
            m_main->playSound("bonus_stop");
            m_sliceTime = 0;
            stepLight();
            if (m_position == m_num) {
                // Drawn here because the return skips the call at the end.
                showLight();
                m_delay = 30;
                m_mode = OPEN;
                return;
            }
        }
    }
    showLight();
}

void myBonusGameTZ::afterOpen() {
    if (m_numPos == 0) m_mode = LOSE;
    else if (m_prize > 0) m_mode = WIN;
    else {
        m_delay = 120;
        m_mode = END_OPEN;
    }
}

void myBonusGameTZ::winUpdate() {
    if (waiting()) return;
    for (int k = 0; k < MAX_PRIZE; ++k) {
        rt::Clip* f = m_frames[static_cast<size_t>(k)];
        if (m_baraban[static_cast<size_t>(k)] != static_cast<int>(m_numPos)) continue;
        // The frame's label is the record of progress: each pass skips frames already on "show"
        // and opens the next one, 30 frames apart, until none is left.
        if (f && f->currentLabel() == "show") continue;
        m_main->playSound("bonus_frame");
        if (f) f->gotoAndStop("show");
        m_delay = 30;
        return;
    }
    m_mode = FRAME;
}

void myBonusGameTZ::showWinUpdate() {
    if (waiting()) return;
    const int s = static_cast<int>(m_numPos);
    for (int k = 0; k < MAX_PRIZE; ++k) {
        myText& p = *m_prizes[static_cast<size_t>(k)];
        // An empty text means this reel's prize is still to be shown, so the texts must be cleared
        // again before the next win; moveWinUpdate() does that as each prize runs out.
        if (m_baraban[static_cast<size_t>(k)] != s || !p.text().empty()) continue;
        p.setText(std::to_string(m_prize));
        m_order.push_back(k);
        m_main->playSound("bonus_hit");
        // The first reel always pauses after its prize, the second only if the third matches too.
        // With just the second matching, counting follows at once.
        if (k == 0 || (k == 1 && m_baraban[2] == s)) {
            m_delay = 30;
            return;
        }
    }
    m_mode = MOVE_WIN_BEGIN;
}

void myBonusGameTZ::moveWinUpdate() {
    if (waiting()) return;
    // A prize being counted is finished before the next is loaded: its text shrinks while the win
    // grows.
    if (m_counter->src() > 0) {
        if (m_counter->update()) {
            const int64_t left = m_counter->src();
            m_prizes[static_cast<size_t>(m_select)]->setText(left > 0 ? std::to_string(left) : "");
            m_main->setWin(m_counter->dst());
        }
        return;
    }
    if (m_order.empty()) {
        afterCount();
        return;
    }
    m_select = m_order.front();
    m_order.erase(m_order.begin());
    ++m_step;
    // Starts from the win reached so far, so the prizes of several reels add up one after another.
    m_counter->set(m_prize, m_main->getWin());
    m_delay = 48;
}

void myBonusGameTZ::afterCount() {
    m_delay = 60;
    // Without lives the game ends even if unplayed spins are still in m_wins.
    m_mode = m_life > 0 ? END_OPEN : FINISH;
}

}  // namespace app
