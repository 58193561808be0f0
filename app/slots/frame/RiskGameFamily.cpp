/*
 * Runs the double-up rounds, in which the player picks one of four cards against the dealer's.
 * reset sends "RISK", and update then moves through INIT, OPEN_DEALER and WAIT_USER; a pick sends
 * "OPCA", whose reply asks for the win with "GETW". Replies only store data and set m_mathReady,
 * while the frame steps wait for that flag and their pause before showing anything. The modes
 * after the pick belong to stepRound, and endRound either starts the next round at INIT or returns
 * to the main game.
 */
#include "app/slots/frame/RiskGameFamily.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/slots/frame/MathLine.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {
using B = QuibloButtons;
}

RiskGameFamily::RiskGameFamily(rt::Clip* risk, IGameShell* shell, RiskStyle style) : m_main(shell), m_risk(risk) {
    for (int i = 0; i < 5; ++i) m_cards[static_cast<size_t>(i)] = clip(("card" + std::to_string(i + 1)).c_str());
    m_riskStep = std::make_unique<myText>(clip(style.roundClip), style.roundPlaces, style.roundAlign);
    // Card 0 is the dealer's and takes no clicks. A click at a wrong moment does no harm, since
    // openCard checks the mode; the listener ids are kept for remove.
    for (int i = 1; i <= 4; ++i) {
        rt::Clip* c = m_cards[static_cast<size_t>(i)];
        if (!c) continue;
        m_hooks.emplace_back(c, c->addEventListener(rt::ClipNode::CLICK, [this, i](rt::Event&) { openCard(i); }));
    }
}

RiskGameFamily::~RiskGameFamily() = default;

rt::Clip* RiskGameFamily::clip(const char* name) const {
    if (!m_risk) return nullptr;
    rt::Clip* c = m_risk->childClip(name);
    if (!c) rt::traceWarning("slots", std::string("risk screen without ") + name);
    return c;
}

std::string RiskGameFamily::label(const char* name) const {
    rt::Clip* c = clip(name);
    return c ? c->currentLabel() : std::string();
}

// The cards are children of the risk screen, so their stored pointers are given out only while
// m_risk is alive.
rt::Clip* RiskGameFamily::card(int i) const {
    if (i < 0 || i > 4 || !m_risk) return nullptr;
    return m_cards[static_cast<size_t>(i)];
}

// The code is read as hexadecimal and its last digit is the rank: "1b" gives 11. An empty code,
// one of more than 16 digits or one with another character gives 0.
int RiskGameFamily::rank(const std::string& code) {
    if (code.empty() || code.size() > 16) return 0;
    uint64_t v = 0;
    for (const char c : code) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return 0;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    return static_cast<int>(v & 0xF);
}

void RiskGameFamily::setWin(int64_t value) { m_main->setWin(value); }

void RiskGameFamily::onPick() { m_main->setMsgBox(IMsgBox::DOUBLING); }

void RiskGameFamily::sound(const char* label) { m_main->playSound(label, 1); }

void RiskGameFamily::showCard(int i, const std::string& code) {
    if (rt::Clip* c = card(i)) c->gotoAndStop("s" + code);
}

void RiskGameFamily::reset() {
    if (!m_main) return;
    if (B* b = m_main->buttons(); b && b->buttonCount() > B::START) {
        b->disableAll();
        b->resetAllNames();
        b->setName(B::BET, "RISK", "");
        b->setName(B::START, "TAKE", "");
        b->setName(B::LINE1, "DEALER", "");
        b->setName(B::LINE3, "CARD", "1");
        b->setName(B::LINE5, "CARD", "2");
        b->setName(B::LINE7, "CARD", "3");
        b->setName(B::LINE9, "CARD", "4");
    }
    const int64_t win = m_main->getWin();
    m_main->setInputWin(win);
    setWin(win);
    // Cleared before the command is sent, so that only the reply to this "RISK" can let openDealer
    // go on.
    m_mathReady = false;
    m_step = 1;
    m_mode = INIT;
    m_main->send("RISK");
    m_main->stopAllSounds();
    onReset();
    for (int i = 0; i < 5; ++i)
        if (rt::Clip* c = card(i)) c->gotoAndStop("wait");
    if (rt::Clip* p = clip("pick")) p->gotoAndStop(1);
}

void RiskGameFamily::update() {
    if (!m_main) return;
    switch (m_mode) {
        case INIT: init(); break;
        case OPEN_DEALER:
            idle();
            openDealer();
            break;
        case WAIT_USER:
            idle();
            waitUser();
            break;
        default: stepRound(); break;
    }
    // A step that led to remove() has cleared m_main, and afterStep must not run then.
    if (m_main) afterStep();
}

// Starts each round, not only the first: endRound comes back here with the dealer's card already
// known. The doubled win goes on offer, so a win of 50 is announced as 100.
void RiskGameFamily::init() {
    setWin(m_main->getWin());
    m_main->setMsgBox(IMsgBox::DOUBLE_TO, static_cast<uint32_t>(2 * m_main->getWin()));
    m_riskStep->setText(std::to_string(m_step));
    if (rt::Clip* p = clip("pick")) p->gotoAndStop(1);
    for (int i = 0; i < 5; ++i)
        if (rt::Clip* c = card(i)) c->gotoAndStop("wait");
    onInit();
    wait(DEALER_DELAY);
    m_mode = OPEN_DEALER;
}

// A delay of 3 gives false three times and true on the fourth call.
bool RiskGameFamily::counted() {
    if (m_delay > 0) {
        --m_delay;
        return false;
    }
    return true;
}

// Both conditions must hold: a quick reply does not shorten the pause, and a late one prolongs it.
bool RiskGameFamily::countedWithReply() {
    if (m_delay > 0 || !m_mathReady) {
        --m_delay;
        return false;
    }
    return true;
}

void RiskGameFamily::openDealer() {
    if (!countedWithReply()) return;
    // The buttons open only together with the dealer's card, so there is no pick before the card
    // to beat is known.
    if (B* b = m_main->buttons(); b && b->buttonCount() > B::START) {
        for (uint32_t id : {B::LINE3, B::LINE5, B::LINE7, B::LINE9, B::START}) b->enable(id);
    }
    sound("risk_open");
    showCard(0, m_dealerCard);
    m_mode = WAIT_USER;
}

void RiskGameFamily::waitUser() {
    B* b = m_main->buttons();
    if (!b || b->buttonCount() <= B::START) return;
    for (int i = 1; i <= 4; ++i) {
        if (b->clicked(static_cast<uint32_t>(i))) {
            openCard(i);
            break;
        }
    }
    // A pick has disabled START, so one update never both picks and takes.
    if (b->clicked(B::START)) {
        // Taking opens no card: the win stays as it stands and the server is told before the
        // screen changes.
        m_main->send("ENDR");
        m_main->setGame(IGameShell::MAIN);
    }
}

// Reached from the panel and from a click on a card. The first call leaves WAIT_USER, so a second
// pick in the same round returns at once.
void RiskGameFamily::openCard(int i) {
    if (!m_main || m_mode != WAIT_USER || i < 1 || i > 4) return;
    // Frame 1 of the clip is the look without a pick, so card 3 goes to frame 4.
    if (rt::Clip* p = clip("pick")) p->gotoAndStop(i + 1);
    m_select = i;
    m_mathReady = false;
    if (B* b = m_main->buttons(); b && b->buttonCount() > B::START) b->disableAll();
    m_main->send("OPCA " + std::to_string(i));
    onPick();
    wait(PICK_DELAY);
    m_mode = OPEN_CARD;
}

// The reveal needs two replies in a row: "OPCA" brings the cards but leaves m_mathReady unset, and
// only "GETW" sets it, after the win is stored. The outcome is therefore not read from an old win.
void RiskGameFamily::onMath(const std::string& command, const std::string& text) {
    if (!m_main) return;
    if (command == "RISK") {
        if (text.empty()) {
            m_main->error("RISK");
            return;
        }
        m_dealerCard = text;
        m_mathReady = true;
    } else if (command == "OPCA") {
        auto codes = MathLine::fields(text);
        // Without the chosen card and the three others the round cannot be shown; waiting
        // would leave the buttons disabled for good, so the session starts again.
        if (codes.size() < 5) {
            m_main->error("OPCA");
            return;
        }
        // Field 0 is the chosen card, fields 2 to 4 are the others, and a sixth field is the
        // dealer's card of the next round.
        m_opcaCards = std::move(codes);
        m_main->send("GETW");
        // Five fields mean that no further round follows, so the win is settled. With six, only a
        // chosen card above the dealer's changes it: 7 against 11 does, 7 against 7 is a Forward.
        m_winChanged = m_opcaCards.size() == 5 || rank(m_dealerCard) < rank(m_opcaCards[0]);
    } else if (command == "GETW") {
        // A win that does not read as a whole number counts as 0, and shows as 0.
        setWin(MathLine::isDecimalInteger(text) ? MathLine::toWhole(text) : 0);
        m_mathReady = true;
    }
}

RiskGameFamily::Outcome RiskGameFamily::outcome() const {
    if (!m_winChanged) return Outcome::Forward;
    return m_main && m_main->getWin() > 0 ? Outcome::Won : Outcome::Lost;
}

// True comes in the update that reveals the card. The caller must then set a new pause or mode, or
// the next update would reveal and sound again.
bool RiskGameFamily::revealStep(bool winSound, bool forwardSound) {
    if (!countedWithReply()) return false;
    sound("risk_open");
    if (winSound && outcome() == Outcome::Won) sound("risk_win");
    if (forwardSound && outcome() == Outcome::Forward) sound("risk_forward");
    revealChosen();
    return true;
}

const char* RiskGameFamily::byOutcome(Outcome o, const char* won, const char* lost, const char* forward) {
    switch (o) {
        case Outcome::Won: return won;
        case Outcome::Lost: return lost;
        case Outcome::Forward: return forward;
    }
    return forward;
}

// Without a random source the lower bound is returned, which is still within the range.
int64_t RiskGameFamily::draw(int64_t lo, int64_t hi) const {
    rt::Random* r = m_main ? m_main->context().random : nullptr;
    return r ? r->nextInt(lo, hi) : lo;
}

void RiskGameFamily::revealChosen() {
    if (!m_opcaCards.empty()) showCard(m_select, m_opcaCards[0]);
}

// The unpicked cards take fields 2 to 4 in ascending order: after a pick of card 2, cards 1, 3 and
// 4 get them. The bound on k keeps the next dealer's card, field 5, from being shown.
void RiskGameFamily::revealOthers() {
    size_t k = 2;
    for (int i = 1; i <= 4 && k < m_opcaCards.size() && k <= 4; ++i) {
        if (i == m_select) continue;
        showCard(i, m_opcaCards[k++]);
    }
}

void RiskGameFamily::showOthers(int frames, int next) {
    sound("risk_open");
    revealOthers();
    wait(frames);
    setMode(next);
}

// The closing part of a round that members can share: the other cards, a pause of prizeFrames,
// then the end. False means the mode is not one of these two and the caller has to handle it.
bool RiskGameFamily::stepOthersAndPrize(int prizeFrames) {
    switch (m_mode) {
        case SHOW_CARD:
            if (counted()) showOthers(prizeFrames, WAIT_PRIZE);
            return true;
        case WAIT_PRIZE:
            if (counted()) endRound();
            return true;
        default: return false;
    }
}

// Another round needs a win above 0 and a sixth field. A Forward repeats the same round number, as
// only a changed win raises m_step.
void RiskGameFamily::endRound() {
    if (m_main->getWin() > 0 && m_opcaCards.size() == 6) {
        if (m_winChanged) ++m_step;
        m_dealerCard = m_opcaCards[5];
        onNextRound();
        m_mode = INIT;
        return;
    }
    m_main->setGame(IGameShell::MAIN);
}

void RiskGameFamily::remove() {
    if (m_risk) {
        // The listeners hold a pointer to this object, so they come off before anything else is
        // let go; with the screen already gone, its cards are not touched.
        for (auto& [c, id] : m_hooks) c->removeEventListener(id);
    }
    m_hooks.clear();
    if (m_riskStep) m_riskStep->remove();
    m_riskStep.reset();
    m_cards = {};
    m_risk.reset();
    // A null m_main makes reset, update, openCard and onMath return at once, so a late reply or
    // click has no effect.
    m_main = nullptr;
}

}  // namespace app
