/*
 * Runs the five-box bonus as a state machine on m_mode. readReply checks and stores the whole
 * reply, a pick moves to OPEN, and stepOwn carries the box through bursting, showing its value
 * and, for a tool, raising an indicator. A full indicator is paid through the shared counter
 * before picking goes on. A losing box or the fifth opened one leads to the base class's count,
 * which calls back into onCountBegin, onCounted and onValueCounted. m_value, m_box and m_ind carry
 * the current pick from one mode to the next.
 */
#include "app/slots/machines/vc/myBonusGameVC.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/frame/myCounter.h"
#include "app/slots/machines/vc/myManVC.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"

namespace app {

namespace {

constexpr BonusStyle STYLE{.picks = myBonusGameVC::MAX_PRIZE, .word = "BOX", .countPause = 0, .pickNeedsEnabled = true};

// Digits only, at most `digits` of them.
bool isDigits(const std::string& s, size_t digits) {
    // The length limit is checked as well as the characters, so the later conversion stays within
    // a small range; an empty string and a sign are refused.
    return !s.empty() && s.size() <= digits &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Indicator {
    int64_t level = 0;
    int64_t total = 0;
    std::string shown;
};

// "level:total": a level the server sends (below full) and a total of at most nine digits.
std::optional<Indicator> readIndicator(const std::string& field) {
    const size_t colon = field.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string level = field.substr(0, colon);
    const std::string total = field.substr(colon + 1);
    if (!isDigits(level, 2) || !isDigits(total, 9)) return std::nullopt;
    // The total is kept as text too, so the screen shows it just as it was sent: "007" counts as 7
    // but is shown as "007".
    Indicator out{MathLine::toWhole(level), MathLine::toWhole(total), total};
    // prizeUpdate raises the level before comparing it with FULL, so a stored level must start at
    // 4 or less.
    if (out.level >= myBonusGameVC::FULL) return std::nullopt;
    return out;
}

// A plain cast would wrap: -1 would turn into 4294967295. Here negative bets become 0 and larger
// ones stop at the limit.
uint32_t multiplier(int64_t totalBet) {
    return static_cast<uint32_t>(std::clamp<int64_t>(totalBet, 0, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

// An unknown value gives an empty string and not null, so the caller can test the first character
// directly.
const char* myBonusGameVC::itemLabel(int64_t value) {
    switch (value) {
        case 1: return "blowTong";
        case 2: return "blowSledge";
        case 3: return "blowSaw";
        case 5: return "blowClock";
        case 10: return "blowHammer";
        case 15: return "blowJack";
        case 20: return "blowLamp";
        case 25: return "blowWheel";
        default: return "";
    }
}

// Callers also use value - 1 as the indicator index, so the range accepted here must stay within
// INDICATORS.
int64_t myBonusGameVC::toolBets(int64_t value) { return value >= 1 && value <= 3 ? value + 1 : 0; }

myBonusGameVC::myBonusGameVC(rt::Clip* clip, IGameShell* shell) : BonusGameFamily(clip, shell, STYLE) {
    m_man = std::make_unique<myManVC>(child("man"), shell ? shell->context().random : nullptr);
    std::vector<rt::Clip*> boxes;
    for (int i = 0; i < MAX_PRIZE; ++i) {
        boxes.push_back(indexed("box", i));
        // A missing box still gets an entry, which keeps the index the same in all the lists.
        m_boxTops.push_back(boxes.back() ? boxes.back()->y() : 0);
        m_backs.push_back(indexed("back", i));
    }
    for (int i = 0; i < INDICATORS; ++i) {
        m_inds.push_back(indexed("ind", i));
        m_indPrizes.push_back(std::make_unique<myText>(indexed("indPrize", i), 5, myText::CENTER));
    }
    setPickClips(std::move(boxes));
}

myBonusGameVC::~myBonusGameVC() = default;

// back() and ind() index these lists without a check, so no reset or step may follow once they are
// emptied.
void myBonusGameVC::onRemove() {
    for (auto& p : m_indPrizes) p->remove();
    m_indPrizes.clear();
    if (m_man) m_man->remove();
    m_backs.clear();
    m_boxTops.clear();
    m_inds.clear();
}

// The count stays at 0 once it has run out, so a new pause needs m_delay to be set again.
bool myBonusGameVC::waited() {
    if (m_delay == 0) return true;
    --m_delay;
    return false;
}

void myBonusGameVC::onReset() {
    m_man->reset();
    for (int i = 0; i < MAX_PRIZE; ++i) {
        if (rt::Clip* c = box(i)) {
            const std::string play = "play" + std::to_string(i + 1);
            // Stopping on the label first shows whether the art has it. If so, box 2 starts 12
            // frames after "play3"; if not, the box stays stopped.
            c->gotoAndStop(play);
            // The five idle runs go 6 frames apart.
            if (c->currentLabel() == play) c->gotoAndPlay(c->currentFrame() + 6 * i);
        }
        if (rt::Clip* c = back(i)) c->gotoAndStop("hide");
    }
    for (int i = 0; i < INDICATORS; ++i) {
        if (rt::Clip* c = ind(i)) c->gotoAndStop(1);
        m_indPrizes[static_cast<size_t>(i)]->setText("");
        m_indLvl[static_cast<size_t>(i)] = 0;
        m_indTotals[static_cast<size_t>(i)] = 0;
    }
}

// Everything is parsed into locals and stored only when the whole reply is valid, so a bad field
// can't leave half of the indicators changed.
bool myBonusGameVC::readReply(const std::string& text) {
    const auto fields = MathLine::fields(text);
    std::array<Indicator, INDICATORS> inds;
    std::vector<int64_t> wins;
    // Three indicators and at least one outcome are needed.
    bool ok = fields.size() >= 4;
    for (size_t i = 0; ok && i < INDICATORS; ++i) {
        const auto read = readIndicator(fields[i]);
        ok = read.has_value();
        if (ok) inds[i] = *read;
    }
    for (size_t i = INDICATORS; ok && i < fields.size(); ++i) {
        const std::string& f = fields[i];
        // A sign and nine digits at most: whatever is not above 0 loses.
        ok = MathLine::isDecimalInteger(f) && f.size() <= (f[0] == '-' ? 10u : 9u);
        if (ok) wins.push_back(MathLine::toWhole(f));
    }
    if (!ok) {
        m_mode = -1;
        m_main->error(BONS_ERROR);
        return false;
    }
    for (int i = 0; i < INDICATORS; ++i) {
        const Indicator& d = inds[static_cast<size_t>(i)];
        m_indLvl[static_cast<size_t>(i)] = d.level;
        m_indTotals[static_cast<size_t>(i)] = d.total;
        // Frame 1 stands for level 0, so level 4 is frame 5.
        if (rt::Clip* c = ind(i)) c->gotoAndStop(static_cast<int>(1 + d.level));
        m_indPrizes[static_cast<size_t>(i)]->setText(d.shown);
    }
    m_wins = std::move(wins);
    return true;
}

// Works from the stored resting height and not from the current one, so repeated calls don't add
// up: a top of 200 gives 192 each time.
void myBonusGameVC::hoverLook(int i, bool over) {
    if (rt::Clip* c = box(i)) c->setY(m_boxTops[static_cast<size_t>(i)] - (over ? HOVER_LIFT : 0));
}

// Only notes the box and the mode; the outcome is read by openUpdate on a later step.
void myBonusGameVC::onPick(int i, bool byClick) {
    if (byClick) m_main->playSound("button_click", 0.2);
    m_man->wakeUp();
    m_box = i;
    m_mode = OPEN;
}

void myBonusGameVC::openUpdate() {
    // Kept for the whole pick, since the burst, the number and the indicator all depend on the
    // same value. Zero or less is a losing box.
    m_value = value();
    rt::Clip* c = box(m_box);
    if (m_value > 0) {
        if (c) c->gotoAndPlay("blowStart");
        m_main->playSound("bonus_open");
        m_mode = END_OPEN;
    } else {
        if (c) c->gotoAndPlay("lose");
        m_main->playSound("bonus_lose");
        m_mode = LOSE;
    }
}

void myBonusGameVC::winUpdate() {
    prizeText(m_box).setText(std::to_string(m_value));
    if (rt::Clip* c = back(m_box)) c->gotoAndStop("show");
    m_main->playSound("bonus_win");
    // Raised before afterPick compares it with MAX_PRIZE, so the fifth opened box gives 5 >= 5 and
    // starts the counting. Tool boxes count as opened too and join m_order.
    ++m_step;
    m_order.push_back(m_box);
    if (toolBets(m_value) > 0) {
        m_ind = static_cast<int>(m_value - 1);
        m_delay = 60;
        m_mode = PRIZE;
        return;
    }
    afterPick(30);
}

// The next pick after a pause, or the counting once every box is open.
void myBonusGameVC::afterPick(int delay) {
    m_delay = delay;
    m_mode = m_step >= MAX_PRIZE ? MOVE_WIN_BEGIN : SHOW_WIN;
}

// The total was already raised when the box burst; this step raises the level and brings the shown
// total up to date. Going from 4 to 5 starts the payout instead of the next pick.
void myBonusGameVC::prizeUpdate() {
    const auto s = static_cast<size_t>(m_ind);
    ++m_indLvl[s];
    if (rt::Clip* c = ind(m_ind)) c->gotoAndStop(static_cast<int>(1 + m_indLvl[s]));
    m_indPrizes[s]->setText(std::to_string(m_indTotals[s]));
    m_main->playSound("bonus_ind");
    if (m_indLvl[s] >= FULL) {
        m_main->playSound("bonus_full");
        m_delay = 90;
        m_mode = MOVE_IND_WIN_BEGIN;
        return;
    }
    afterPick(30);
}

// Moves the indicator's total into the win over several steps, updating both displays whenever the
// counter moves. The indicator is cleared only after the source has run down to 0, and then play
// returns to picking or to the final count.
void myBonusGameVC::moveIndWinUpdate() {
    if (!waited()) return;
    const auto s = static_cast<size_t>(m_ind);
    if (m_counter->update()) {
        m_indPrizes[s]->setText(std::to_string(m_counter->src()));
        m_main->setWin(m_counter->dst());
    }
    if (m_counter->src() > 0) return;
    m_indLvl[s] = 0;
    m_indTotals[s] = 0;
    if (rt::Clip* c = ind(m_ind)) c->gotoAndStop(1);
    m_mode = m_step >= MAX_PRIZE ? MOVE_WIN_BEGIN : INIT;
}

void myBonusGameVC::stepOwn() {
    switch (m_mode) {
        case OPEN: openUpdate(); break;
        case END_OPEN: {
            rt::Clip* c = box(m_box);
            // A missing clip counts as stopped, so the game can't hang here.
            if (c && c->currentLabel() != "stop") break;
            const int64_t bets = toolBets(m_value);
            if (bets > 0) {
                int64_t& t = m_indTotals[static_cast<size_t>(m_value - 1)];
                // For tool 2 at a total bet of 50 this is 3 * 50 = 150, added to the second
                // indicator. A negative bet counts as 0, which also keeps the subtraction in the
                // next check from overflowing.
                const int64_t add = bets * std::max<int64_t>(m_main->getTotalBet(), 0);
                // Compares against the room left before adding, so the sum stops at the largest
                // value instead of overflowing.
                t = t > std::numeric_limits<int64_t>::max() - add ? std::numeric_limits<int64_t>::max() : t + add;
            }
            const char* label = itemLabel(m_value);
            // A value without an item label leaves the box as it is, and the pick still goes on.
            if (c && *label) c->gotoAndPlay(label);
            m_delay = 40;
            m_mode = WIN;
            break;
        }
        case WIN:
            if (waited()) winUpdate();
            break;
        case PRIZE:
            if (waited()) prizeUpdate();
            break;
        case SHOW_WIN:
            if (waited()) m_mode = INIT;
            break;
        case LOSE:
            // A missing box counts as finished, so a loss still reaches the counting.
            if (rt::Clip* c = box(m_box); !c || c->currentLabel() == "loseEnd") {
                m_delay = 0;
                m_mode = MOVE_WIN_BEGIN;
            }
            break;
        case MOVE_IND_WIN_BEGIN:
            m_main->send("GETW");
            m_counter->reset();
            // The indicator's total is already in credits, so it is counted one to one. The final
            // count uses the same counter with other settings, which onCountBegin puts in place.
            m_counter->setMultiplier(1);
            m_counter->setAccelerate(true);
            m_counter->set(m_indTotals[static_cast<size_t>(m_ind)], m_main->getWin());
            m_mode = MOVE_IND_WIN;
            break;
        case MOVE_IND_WIN: moveIndWinUpdate(); break;
        default: break;
    }
}

void myBonusGameVC::afterStep(int mode) {
    // The man stands still after a refused reply, which sets the mode to -1, and during FINISH.
    if (mode >= 0 && mode != FINISH) m_man->step();
}

void myBonusGameVC::onCountBegin() {
    // Box values are numbers of total bets, so a 10 at a bet of 50 is worth 500 credits.
    m_counter->setMultiplier(multiplier(m_main->getTotalBet()));
    m_counter->setAccelerate(false);
}

// Shows what is left of the value being counted; at 0 the text is cleared and a 12-frame pause is
// set.
void myBonusGameVC::onCounted(int64_t left) {
    if (left > 0) {
        prizeText(m_select).setText(std::to_string(left));
    } else {
        prizeText(m_select).setText("");
        m_delay = 12;
    }
}

void myBonusGameVC::onValueCounted(int object) {
    if (rt::Clip* c = back(object)) c->gotoAndStop("hide");
    if (rt::Clip* c = box(object)) c->gotoAndStop("hide");
}

// The pause is counted down on the steps before the one that leaves.
int myBonusGameVC::finishPause() const { return 61; }

// The flag is set by the main game when a super game is chained behind this one.
int myBonusGameVC::nextScreen() const { return m_main->secondBonus() ? IGameShell::SUPER : IGameShell::MAIN; }

}  // namespace app
