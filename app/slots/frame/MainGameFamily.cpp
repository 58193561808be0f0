/*
 * Drives one reel game as a state machine stepped once per frame by update(). A normal round runs
 * INIT, WAIT, ROTATE, SHOW_WIN, TAKE_OR_RISK, TAKE, MOVE_WIN, FINISH and back to INIT; a spin
 * without a win goes from SHOW_WIN straight to FINISH, and a bonus leaves for its own screen with
 * TAKE set for the return. Requests go out as text lines through the shell, and the replies come
 * back through onMath(), setRails() and startRails(), which check them before acting. The parsed
 * spin reply stays in m_elements, where the win display later reads it item by item. Several
 * states share m_delay as their frame countdown, so each sets it before handing over. Shell calls
 * and events can end in remove(), which is why alive() is tested again after many of them.
 */
#include "app/slots/frame/MainGameFamily.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/slots/frame/MathLine.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

using B = QuibloButtons;

// The text split at every separator; one allocation for the list, none per field that fits a
// short string.
std::vector<std::string> splitAt(std::string_view text, char sep) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), sep)) + 1);
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(sep, start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // The last field is added before this return, so the list has at least one entry: empty
        // text gives one empty string and "1:2:" gives "1", "2" and "". Callers rely on this when
        // they read item[0] unchecked.
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// The first N blank-separated fields of a reply as views into it; the count of fields in all.
template <size_t N>
size_t viewFields(std::string_view text, std::array<std::string_view, N>& out) {
    size_t n = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(' ', start);
        // Fields past the Nth are counted but not stored, so a caller can tell a long reply from a
        // short one. The views point into the text and must not outlive it.
        if (n < N) out[n] = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++n;
        if (end == std::string_view::npos) return n;
        start = end + 1;
    }
}

bool isNumber(std::string_view s) { return MathLine::isDecimalInteger(s); }

// The sign is looked at only after the number test has passed; "-0" is refused too.
bool isUnsigned(std::string_view s) { return isNumber(s) && s[0] != '-'; }

// The first N fields of a reply when there are so many and each is a number (a whole number
// without sign where asked), else none.
template <size_t N>
std::optional<std::array<std::string_view, N>> numberFields(std::string_view text, bool unsignedOnly) {
    std::array<std::string_view, N> f;
    // With too few fields the tail of the array would hold empty views, so the reply is refused
    // here. Extra fields are accepted and left unchecked.
    if (viewFields(text, f) < N) return std::nullopt;
    for (const auto& v : f) {
        if (unsignedOnly ? !isUnsigned(v) : !isNumber(v)) return std::nullopt;
    }
    return f;
}

// Clamps to the range a message scene can take: -5 becomes 0 and 5000000000 becomes 4294967295,
// where a bare cast would wrap round.
uint32_t toScene(int64_t v) {
    return v < 0                                      ? 0
           : v > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                      : static_cast<uint32_t>(v);
}

}  // namespace

MainGameFamily::MainGameFamily(rt::Clip* screen, IGameShell* shell, const Values& memberValues)
    : m_values(memberValues), m_clip(screen), m_main(shell) {
    const Values& v = values();
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        std::function<void()> onStop;
        // Only the fifth rail gets the callback, so its stop counts as the end of the spin.
        // startRails() tests the same rail to see whether the reels still turn.
        if (k == 5) onStop = [this] { onAllRailStop(); };
        // Each rail gets the blink clips on both its sides: rail 1 takes blink1 and blink2, rail 5
        // takes blink5 and blink6, so neighbours share one.
        m_rails[static_cast<size_t>(k - 1)] =
            std::make_unique<myRail>(clip(("rail" + n).c_str()), v.speeds[static_cast<size_t>(k - 1)],
                                     v.times[static_cast<size_t>(k - 1)], clip(("blink" + n).c_str()),
                                     clip(("blink" + std::to_string(k + 1)).c_str()), m_main, std::move(onStop), v.gap);
    }
    rt::Clip* lines = clip("lines");
    for (int i = 1; i <= 9; ++i) {
        // Missing art is stored as null rather than left out, so line n stays at index n - 1 in
        // both lists.
        m_lines.push_back(lines ? lines->childClip("line" + std::to_string(i)) : nullptr);
        m_nums.push_back(clip(("num" + std::to_string(i)).c_str()));
    }
    m_winCells = WinCells(clip("winCells"));
    m_counter = std::make_unique<myCounter>(m_main);
    m_counter->setAccelerate(true);
    m_counter->setSounds("move_num_0", "move_num_1", "move_num_2", "move_num_3");
    m_counter->reset();
    // Comes last because it walks the line and marker lists and hides the win cells filled in
    // above.
    resetLines();
}

MainGameFamily::~MainGameFamily() { remove(); }

// False after remove(), which clears both members. A method that has called the shell tests this
// before it touches m_main again.
bool MainGameFamily::alive() const { return m_main && m_clip; }

// Null when the screen is gone, so callers test the result before use.
rt::Clip* MainGameFamily::clip(const char* name) const {
    const rt::Clip* screen = m_clip.get();
    return screen != nullptr ? m_named.clip(*screen, name) : nullptr;
}

QuibloButtons* MainGameFamily::panel() const {
    QuibloButtons* b = m_main ? m_main->buttons() : nullptr;
    // A panel with too few buttons counts as none, so callers can use ids up to FULLSCREEN without
    // a range check of their own.
    return b && b->buttonCount() > B::FULLSCREEN ? b : nullptr;
}

void MainGameFamily::event(const char* type) {
    if (m_main) m_main->dispatchEvent(type);
}

void MainGameFamily::sound(const std::string& label) {
    if (m_main) m_main->playSound(label);
}

void MainGameFamily::scene(uint32_t s, uint32_t a, uint32_t b) {
    if (m_main) m_main->setMsgBox(s, a, b);
}

void MainGameFamily::disableButtons() {
    if (QuibloButtons* b = panel()) {
        for (uint32_t id = B::LINE1; id <= B::START; ++id) b->disable(id);
    }
}

void MainGameFamily::captions() {
    if (QuibloButtons* b = panel()) b->resetAllNames();
}

// The rails go first because the fifth one's callback captures this object. The clip and shell
// pointers are cleared at the end, after which alive() is false and the entry points that test it
// do nothing.
void MainGameFamily::remove() {
    for (auto& r : m_rails) {
        if (r) r->remove();
        r.reset();
    }
    if (m_counter) m_counter->remove();
    m_counter.reset();
    m_lines.clear();
    m_nums.clear();
    m_winCells.remove();
    m_elements.clear();
    m_winLines.clear();
    m_bonusWait.clear();
    m_clip.reset();
    m_main = nullptr;
}

// ---------------------------------------------------------------- screen entry

void MainGameFamily::reset() {
    if (!alive()) return;
    m_wait = 0;
    m_needPlay = false;
    notice("none", false);
    m_show = false;
    m_maxBetPressed = false;
    const int64_t win = m_main->getWin();
    // Only an empty win field restarts the round. With a win standing the mode is kept: a return
    // from the bonus or risk game goes on in TAKE, and a return from the help pages finds the
    // TAKE_OR_RISK offer still open.
    if (win == 0) {
        m_mode = INIT;
        m_win = false;
    }
    // Captions and buttons go to a plain base state first; the branches below then enable and
    // rename only what the current mode needs. Done later, this would wipe the RISK and TAKE
    // captions.
    captions();
    disableButtons();
    if (m_mode == INIT) {
        resetLines();
        checkButtons();
        // checkButtons() can raise an event to the host, after which the shell may no longer be
        // there.
        if (!alive()) return;
    } else if (m_mode == TAKE_OR_RISK && !m_main->autoPlay()) {
        if (QuibloButtons* b = panel()) {
            b->enable(B::HELP);
            b->enable(B::BET);
            b->enable(B::START);
            b->setName(B::BET, "RISK");
        }
        if (m_dance) sound("big_win_music");
    }
    if (win > 0) {
        showWin(win);
        if (QuibloButtons* b = panel()) b->setName(B::START, "TAKE");
    }
    resetMascot();
    // With the countdown at zero, the next blinking notice changes at once instead of waiting out
    // an old pause.
    m_sleep = 0;
}

void MainGameFamily::setRailsMotionBlur(bool on) {
    for (auto& r : m_rails) {
        if (r) r->setMotionBlur(on);
    }
}

void MainGameFamily::resetRails() {
    for (auto& r : m_rails) {
        if (r) r->reset();
    }
}

void MainGameFamily::setRails(const std::string& text) {
    if (!alive()) return;
    const auto f = numberFields<15>(text, true);
    if (!f) {
        m_main->error("GTRE");
        return;
    }
    for (size_t r = 0; r < 5; ++r) {
        for (size_t k = 0; k < 3; ++k) {
            // The fields run reel by reel, three to a reel: the second reel (r = 1) and its third
            // row (k = 2) read field 5. Rows are numbered from 1 on the rail.
            if (m_rails[r]) m_rails[r]->setElementNum(static_cast<uint32_t>(k + 1), (*f)[3 * r + k]);
        }
    }
}

// ---------------------------------------------------------------- the spin

void MainGameFamily::startRails(const std::string& text) {
    if (!alive()) return;
    // Only the reply to this game's own "ROTA" spins the reels: one that nobody asked for, or a
    // second one while they turn, would take the bet again and lose the spin under way.
    const bool turning = m_rails[4] && !m_rails[4]->stopped();
    // waitUpdate() sets ROTATE when it sends the request, and onAllRailStop() leaves it, so a late
    // reply is refused as well.
    if (m_mode != ROTATE || turning) {
        rt::traceWarning("slots", "a spin reply that no spin asked for; ignored");
        return;
    }
    // Checked whole before anything moves: a reply the reels cannot play resets the session.
    std::vector<std::vector<std::string>> tokens;
    tokens.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ' ')) + 1);
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(' ', start);
        tokens.push_back(splitAt(
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start), ':'));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    bool ok = tokens.size() >= 5;
    for (size_t r = 0; ok && r < 5; ++r) {
        for (const auto& s : tokens[r]) ok = ok && isUnsigned(s);
    }
    for (size_t i = 5; ok && i < tokens.size(); ++i) {
        const auto& item = tokens[i];
        if (item[0] == "L") {
            ok = item.size() >= 4 && isNumber(item[2]) && isUnsigned(item[3]);
            // The number is converted only after the size and format tests have passed, since
            // item[2] may not exist otherwise. The range test that follows is what lets
            // showWinUpdate() index m_lines with line - 1.
            const int64_t line = ok ? MathLine::toWhole(item[2]) : 0;
            ok = ok && line >= 1 && line <= 9;
            if (values().lineMasks && item.size() >= 5)
                ok = ok && item[4].size() == 5 && item[4].find_first_not_of("-012") == std::string::npos;
        }
    }
    if (!ok) {
        m_main->error("ROTA");
        return;
    }
    sound("main_start");
    sound("reel_rotation");
    // The order matters: resetLines() puts the lines in play on frame 2 and sets the number
    // markers, then hideLines() moves the lines alone to frame 3. Swapped, the lines would show
    // during the spin.
    resetLines();
    hideLines();
    m_elements = std::move(tokens);
    m_bonusWait.clear();
    m_winLines.clear();
    for (size_t r = 0; r < 5; ++r) {
        if (!m_rails[r]) continue;
        m_rails[r]->setRail(m_elements[r]);
        m_rails[r]->start();
    }
    disableButtons();
    scene(IMsgBox::MOVE);
    // The stake comes off the displayed credit at once, without waiting for the server; a later
    // "GALL" reply overwrites the figure.
    m_main->setCredit(m_main->getCredit() - m_main->getTotalBet());
    spinStarted();
}

void MainGameFamily::onAllRailStop() {
    onReelsStopped();
    // Starts the item counter afresh; the first result item waits firstItem frames after the reels
    // stand.
    m_lineShow = 0;
    m_delay = values().firstItem;
    m_mode = SHOW_WIN;
}

void MainGameFamily::update() {
    if (!alive()) return;
    switch (m_mode) {
        case INIT:
            m_main->send("GALL");
            m_main->send("CKHC");
            captions();
            // Set in the same frame as the requests, because a "CKHC" reply of "0" brings up the
            // credit limit only while the mode is WAIT.
            m_mode = WAIT;
            break;
        case WAIT: waitUpdate(); break;
        case ROTATE:
            updateAnimation();
            for (auto& r : m_rails) {
                // A rail's update can call back into this object through onAllRailStop(), so
                // liveness is tested before each rail, not once for the loop.
                if (r && alive()) r->update();
            }
            break;
        case SHOW_WIN: showWinUpdate(); break;
        case TAKE_OR_RISK: takeOrRiskUpdate(); break;
        case MOVE_WIN: moveWinUpdate(); break;
        case TAKE: startTake(); break;
        case FINISH: finishUpdate(); break;
        case CREDIT_LIMIT: creditLimitBlink(); break;
        default: break;
    }
    if (alive()) afterUpdate();
}

void MainGameFamily::waitUpdate() {
    if (m_main->needShowGame()) {
        m_main->setGame(IGameShell::GAME);
        return;
    }
    updateAnimation();
    // A max-bet request is out: no input is read until its "SMXB" reply clears the flag in
    // onMath().
    if (m_maxBetPressed) return;
    checkButtons();
    if (!alive() || m_mode != WAIT) return;
    // The automatic spin after a max bet is held back for the frames needPlay() put in m_delay.
    if (m_needPlay && m_delay > 0) {
        --m_delay;
        return;
    }
    QuibloButtons* b = panel();
    const bool start = b && b->clicked(B::START);
    if (m_canPlay && (start || m_needPlay || m_main->autoPlay())) {
        wakeUp();
        event("spinBeginEvent");
        if (!alive()) return;
        disableButtons();
        if (values().clearNoticeOnSpin) notice("none", false);
        // Sent ahead of "ROTA" so the state is asked for first. m_win is cleared below, which lets
        // setLines() accept the line count of that reply.
        if (values().stateBeforeSpin) m_main->send("GALL");
        else m_main->setLines(m_main->getLines());
        m_main->send("ROTA");
        m_mode = ROTATE;
        m_maxBetPressed = m_needPlay = m_dance = m_win = false;
        m_bonus = 0;
        return;
    }
    // finishUpdate() sets m_win after each round, so this clean-up runs once back in WAIT: the won
    // markers blink until m_delay is used up, then lines and message return to rest. A new spin
    // above skips it.
    if (m_win) {
        if (m_delay > 0) {
            --m_delay;
            animateNums();
        } else {
            resetLines();
            if (!values().stateBeforeSpin) m_main->setLines(m_main->getLines());
            scene(IMsgBox::WAIT);
            m_win = false;
        }
    }
    if (!b) return;
    // Runs from the highest button down, so with several clicked the largest line count wins. The
    // count is 1 + 2 * id: id 3 selects 7 lines.
    for (int id = static_cast<int>(B::LINE9); id >= static_cast<int>(B::LINE1); --id) {
        const auto uid = static_cast<uint32_t>(id);
        if (b->clicked(uid)) {
            const int64_t n = 1 + 2 * id;
            if (m_main->getLines() != n) {
                m_main->send("SETL " + std::to_string(n));
                m_main->setLines(n);
            }
            if (b->read(uid)) {
                wakeUp();
                sound("main_line_" + std::to_string(n));
            }
            showLines();
            return;
        }
        // The first button found not clicked ends the line preview of the previous frame; a lower
        // one that is clicked then brings it back through showLines() in the same pass.
        if (m_showLine) {
            resetLines();
            m_showLine = false;
        }
    }
    if (b->clicked(B::HELP)) {
        m_main->setGame(IGameShell::HELP);
        return;
    }
    if (b->clicked(B::BET)) {
        // Repeats the bet step while the button stays clicked. With betRepeatFirst at 10, the
        // first request goes out at once, ten frames count down and the second goes out on the
        // eleventh; later ones are spaced by betRepeat. Letting go clears both members below.
        if (m_delayBet > 0) {
            --m_delayBet;
        } else {
            wakeUp();
            m_main->send("NBET");
            if (!m_betRepeated) {
                sound("main_bet");
                m_delayBet = values().betRepeatFirst;
                m_betRepeated = true;
            } else {
                sound("main_bet_fix");
                m_delayBet = values().betRepeat;
            }
        }
        return;
    }
    m_betRepeated = false;
    m_delayBet = 0;
    if (b->read(B::MAXBET) && b->isEnabled(B::MAXBET) && !m_maxBetPressed) {
        m_maxBetPressed = true;
        sound("main_max_bet");
        m_main->send("SMXB");
    }
}

void MainGameFamily::notice(const char* label, bool restart) {
    rt::Clip* limit = clip("msgLimit");
    if (!limit) return;
    if (restart) limit->gotoAndPlay(label);
    else limit->gotoAndStop(label);
}

// Decides from credit, bet and lines whether a spin is possible, stores that in m_canPlay for
// waitUpdate(), and sets buttons and notices to match. It runs on every waiting frame, so events
// are raised only on a change.
void MainGameFamily::checkButtons() {
    const int64_t bet = m_main->getBet();
    const int64_t credit = m_main->getCredit();
    const int64_t total = m_main->getTotalBet();
    const int64_t lines = m_main->getLines();
    const bool autoPlay = m_main->autoPlay();
    QuibloButtons* b = panel();
    rt::Clip* limit = clip("msgLimit");
    const std::string shown = limit ? limit->currentLabel() : "";
    if (credit < total) {
        // The event marks the step from playable to not playable; without the test it would be
        // raised on each frame spent short of credit.
        if (m_canPlay) {
            m_canPlay = false;
            event("lowCreditEvent");
            if (!alive()) return;
        }
        m_canPlay = false;
        if (credit == 0) {
            if (b) {
                if (autoPlay) {
                    disableButtons();
                } else {
                    b->disableAllExlude(B::HELP);
                    b->enable(B::HELP);
                }
            }
            if (m_sleep > 0) {
                --m_sleep;
            } else {
                notice(m_show ? "add_credit" : "none", false);
                m_sleep = m_show ? values().noticeShown : values().noticeBlank;
                m_show = !m_show;
            }
            return;
        }
        if ((b && b->reallyClicked(B::START)) || autoPlay) {
            // Tells which change would help. With m_minBet 1 and 9 lines, credit 12 still covers
            // the lowest bet, so the bet should change; credit 5 does not, so the lines should.
            if (credit >= m_minBet * lines) {
                if (shown != "change_bet") event("needChangeBetEvent");
                notice("change_bet", true);
            } else {
                if (shown != "change_lines") event("needChangeLinesEvent");
                notice("change_lines", true);
            }
            if (!alive()) return;
        }
    } else {
        m_canPlay = true;
    }
    if (credit > 0 && shown == "add_credit") notice("none", true);
    if (!b) return;
    if (autoPlay) {
        disableButtons();
        return;
    }
    for (uint32_t id = B::LINE1; id <= B::LINE9; ++id) {
        const int64_t n = 1 + 2 * static_cast<int64_t>(id);
        // Line counts the credit cannot cover at this bet are blocked: at bet 5 and credit 30, 7
        // lines cost 35 and are disabled while 5 lines cost 25 and stay. One line is always
        // offered.
        if (id != B::LINE1 && n * bet > credit) b->disable(id);
        else b->enable(id);
    }
    b->enable(B::HELP);
    if (m_canPlay) {
        for (uint32_t id : {B::START, B::BET, B::MAXBET, B::AUTOPLAY}) b->enable(id);
    } else {
        b->disable(B::START);
        // BET stays usable while the lowest bet is affordable on these lines, so the player can
        // get back to a playable stake.
        if (credit >= m_minBet * lines) b->enable(B::BET);
        else b->disable(B::BET);
        b->disable(B::MAXBET);
        b->disable(B::AUTOPLAY);
    }
    b->enable(B::FULLSCREEN);
}

void MainGameFamily::showWinUpdate() {
    // A hook that returns true takes the whole frame and holds everything below, including the
    // countdown.
    if (presentationUpdate()) return;
    if (m_delay > 0) {
        --m_delay;
        return;
    }
    // Second phase of a bonus: the announcement runs for m_wait frames before the screen changes.
    // TAKE is set before the switch, so the round resumes by paying out what the bonus left in the
    // win field.
    if (m_bonus) {
        if (!values().announceOnce) {
            updateAnimation();
            for (auto& r : m_rails) {
                if (r) r->animateElement(0);
            }
        }
        if (m_wait > 0) {
            --m_wait;
            return;
        }
        for (auto& r : m_rails) {
            if (r) r->stopAnimateElement(0);
        }
        m_bonus = 0;
        m_mode = TAKE;
        m_main->setGame(IGameShell::BONUS);
        return;
    }
    // Result items follow the five reel strips, so item 0 is at index 5. One item is handled per
    // pass, with itemPause frames between them.
    const size_t at = 5 + static_cast<size_t>(m_lineShow);
    if (at < m_elements.size()) {
        const auto& item = m_elements[at];
        if (item[0] == "L") {
            const int64_t line = MathLine::toWhole(item[2]);
            const int64_t amount = MathLine::toWhole(item[3]);
            if (rt::Clip* l = m_lines[static_cast<size_t>(line - 1)]) {
                l->gotoAndStop(1);
                l->setVisible(true);
            }
            const int64_t before = m_main->getWin();
            // Adds without overflow: amounts were checked to carry no minus sign, so the
            // subtraction cannot wrap, and a sum that would pass the maximum stops there.
            setWin(before > std::numeric_limits<int64_t>::max() - amount ? std::numeric_limits<int64_t>::max()
                                                                         : before + amount);
            m_win = true;
            m_winCells.show(item, [this](int reel, int row) {
                const rt::Clip* c =
                    m_rails[static_cast<size_t>(reel)] ? m_rails[static_cast<size_t>(reel)]->clipAt(row) : nullptr;
                // Only a cell standing still on a symbol's own frame tells its symbol.
                return c && c->currentFrame() <= 9 ? myRail::symbolOf(c) : -1;
            });
            mascotLineWin();
            showLineItem(item, at, line, amount);
            sound("main_win_line_" + std::to_string(m_lineShow + 1));
            m_winLines.push_back(static_cast<int>(line - 1));
        } else if (item[0] == "B") {
            // An item without an argument is stored as an empty string, because it is the list not
            // being empty that starts the bonus.
            m_bonusWait.push_back(item.size() > 1 ? item[1] : "");
        }
        ++m_lineShow;
        m_delay = values().itemPause;
        return;
    }
    mascotItemsShown();
    m_main->setSecondBonus(false);
    if (itemsShown()) return;
    // A bonus comes before the take-or-risk offer; line wins already shown stay in the win field
    // and are taken after it.
    if (!m_bonusWait.empty()) {
        m_wait = values().bonusAnnouncement;
        for (auto& r : m_rails) {
            if (r) r->animateElement(0);
        }
        sound("bonus_music");
        m_bonus = 1;
        return;
    }
    if (m_win) {
        QuibloButtons* b = panel();
        // Under autoplay no choice is offered and no big-win music starts; takeOrRiskUpdate()
        // takes the win on its next pass.
        if (!m_main->autoPlay()) {
            if (b) {
                b->enable(B::HELP);
                b->enable(B::BET);
                b->enable(B::START);
                b->setName(B::BET, "RISK");
            }
            const int64_t total = m_main->getTotalBet();
            // With bigWin at 10 and a total bet of 18, the music starts from a win of 180.
            if (m_main->getWin() >= values().bigWin * total) {
                m_dance = true;
                sound("big_win_music");
            }
            onOffer();
        }
        if (b) b->setName(B::START, "TAKE");
        m_delayNums = 0;
        m_mode = TAKE_OR_RISK;
        scene(IMsgBox::TAKE_OR_RISK);
        return;
    }
    finish();
    m_main->send("FING");
    event("spinCompleteEvent");
}

void MainGameFamily::takeOrRiskUpdate() {
    updateAnimation();
    QuibloButtons* b = panel();
    if ((b && b->clicked(B::START)) || m_main->autoPlay()) {
        onOfferEnd();
        m_mode = TAKE;
        if (m_dance) m_main->stopAllSounds();
        return;
    }
    if (b && b->clicked(B::HELP)) {
        m_main->setGame(IGameShell::HELP);
        return;
    }
    if (b && b->clicked(B::BET)) {
        onOfferEnd();
        m_main->setGame(IGameShell::RISK);
        m_mode = TAKE;
        return;
    }
    animateNums();
}

void MainGameFamily::startTake() {
    if (values().stopSoundsOnBigTake && m_dance) m_main->stopAllSounds();
    // The win is the source and the credit the target of the count. The server is told of the take
    // straight away, while the display catches up over the following frames.
    m_counter->set(m_main->getWin(), m_main->getCredit());
    m_mode = MOVE_WIN;
    disableButtons();
    scene(IMsgBox::TAKE);
    m_main->send("TAKE");
    event("spinCompleteEvent");
    if (!alive()) return;
    if (QuibloButtons* b = panel()) b->resetName(B::BET);
}

void MainGameFamily::moveWinUpdate() {
    updateAnimation();
    animateNums();
    if (m_counter->update()) {
        // Zero is left out because setWin() ignores it; the field is emptied with an empty string
        // once the count is done.
        if (m_counter->src() != 0) setWin(m_counter->src());
        m_main->setCredit(m_counter->dst());
    }
    if (m_counter->src() <= 0) {
        m_main->setWin(std::string());
        finish();
        m_main->send("GETC");
        // Must follow finish(), which reads the flag to choose its message. Set here, it makes
        // finishUpdate() leave the lines up for the cleanup pause.
        m_win = true;
    }
}

void MainGameFamily::finish() {
    m_mode = FINISH;
    m_delay = finishPause();
    if (m_win) scene(IMsgBox::NONE);
}

void MainGameFamily::finishUpdate() {
    animateNums();
    if (m_delay > 0) {
        --m_delay;
        return;
    }
    rt::Clip* line1 = m_lines.empty() ? nullptr : m_lines[0];
    // After a lost spin the first line is still on the hidden frame 3, so the lines are restored
    // at once. Otherwise they stay until waitUpdate() has counted off the cleanup frames.
    if (line1 && line1->currentFrame() != 2 && !m_win) {
        resetLines();
        m_main->setLines(m_main->getLines());
    } else {
        m_delay = values().cleanup;
    }
    m_win = true;
    m_mode = INIT;
}

// ---------------------------------------------------------------- credit limit

void MainGameFamily::creditLimit() {
    if (!alive()) return;
    m_main->setLines(m_main->getLines());
    scene(IMsgBox::WAIT);
    disableButtons();
    hideLines();
    // Makes the first blink step fall on the next frame rather than after a leftover pause.
    m_sleep = 0;
    if (values().creditLimitShowsFirst) m_show = true;
    m_mode = CREDIT_LIMIT;
}

void MainGameFamily::creditLimitBlink() {
    if (m_sleep > 0) {
        --m_sleep;
        return;
    }
    notice(m_show ? "credit_limit" : "none", false);
    m_sleep = m_show ? values().noticeShown : values().noticeBlank;
    m_show = !m_show;
}

// Only asks for a spin: waitUpdate() starts it after maxBetSpin frames, and only if checkButtons()
// finds the credit sufficient.
void MainGameFamily::needPlay() {
    m_delay = values().maxBetSpin;
    m_needPlay = true;
}

// ---------------------------------------------------------------- line display

void MainGameFamily::resetLines() {
    const int64_t lines = m_main ? m_main->getLines() : 9;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        rt::Clip* num = m_nums[i];
        if (num && num->hasLabel("show")) num->gotoAndStop("show");
        const bool inPlay = static_cast<int64_t>(i + 1) <= lines;
        // Line clips rest on frame 2 in play and 3 out of play, their markers on 1 and 2. With 5
        // lines, indexes 0 to 4 are in play. finishUpdate() tests for this frame 2.
        if (m_lines[i]) m_lines[i]->gotoAndStop(inPlay ? 2 : 3);
        if (num) num->gotoAndStop(inPlay ? 1 : 2);
    }
    m_winCells.hide();
    m_winLines.clear();
}

void MainGameFamily::hideLines() {
    for (rt::Clip* l : m_lines) {
        if (l) l->gotoAndStop(3);
    }
}

void MainGameFamily::showLines() {
    m_showLine = true;
    const int64_t lines = m_main->getLines();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const bool inPlay = static_cast<int64_t>(i + 1) <= lines;
        // Unlike resetLines(), this uses frame 1 for lines in play and leaves the win cells and
        // the list of won lines alone.
        if (m_lines[i]) m_lines[i]->gotoAndStop(inPlay ? 1 : 3);
        if (m_nums[i]) m_nums[i]->gotoAndStop(inPlay ? 1 : 2);
    }
}

void MainGameFamily::animateNums() {
    if (m_delayNums > 0) {
        --m_delayNums;
        return;
    }
    if (m_winLines.empty()) return;
    for (int i : m_winLines) {
        if (i < 0 || static_cast<size_t>(i) >= m_nums.size() || !m_nums[static_cast<size_t>(i)]) continue;
        rt::Clip* n = m_nums[static_cast<size_t>(i)];
        // Flips each won line's marker between its two frames; the countdown above sets the pace
        // and is restarted once per flip.
        n->gotoAndStop(n->currentFrame() == 1 ? 2 : 1);
    }
    m_delayNums = values().markerBlink;
}

void MainGameFamily::setWin(int64_t value) {
    // A zero is dropped, so a state reply without a win does not overwrite the field.
    if (value != 0) showWin(value);
}

void MainGameFamily::showWin(int64_t value) { m_main->setWin(value); }

void MainGameFamily::showLineItem(const std::vector<std::string>&, size_t, int64_t line, int64_t amount) {
    scene(IMsgBox::WIN, toScene(line), toScene(amount));
}

void MainGameFamily::setLines(int64_t n) {
    // While won lines are on display the count from a reply is not applied, as it would change the
    // lines under them.
    if (!m_win) m_main->setLines(n);
}

// ---------------------------------------------------------------- replies

void MainGameFamily::onMath(const std::string& command, const std::string& text) {
    if (!alive()) return;
    if (command == "CKHC") {
        // Only a waiting game is stopped by the limit; the same reply during a spin or a win
        // changes nothing.
        if (text == "0" && m_mode == WAIT) {
            creditLimit();
            event("creditLimitEvent");
        } else if (m_mode == CREDIT_LIMIT) {
            m_mode = WAIT;
        }
    } else if (command == "SMXB") {
        if (text == "1") needPlay();
        // Cleared on a refusal as well, or waitUpdate() would go on ignoring input.
        m_maxBetPressed = false;
    } else if (command == "GALL") {
        // Five numbers are needed, and signs are allowed. The first is checked but not used; the
        // others are credit, win, bet and lines.
        const auto f = numberFields<5>(text, false);
        if (!f) {
            m_main->error("GALL");
            return;
        }
        m_main->setCredit(MathLine::toWhole((*f)[1]));
        setWin(MathLine::toWhole((*f)[2]));
        m_main->setBet(MathLine::toWhole((*f)[3]));
        setLines(MathLine::toWhole((*f)[4]));
        resetLines();
    } else if (command == "GETF") {
        onFuse();
    } else if (command == "HELP") {
        const auto f = numberFields<1>(text, true);
        if (!f) {
            m_main->error("HELP");
            return;
        }
        // The first field is the lowest bet per line, which checkButtons() multiplies by the line
        // count.
        m_minBet = MathLine::toWhole((*f)[0]);
    }
}

}  // namespace app
