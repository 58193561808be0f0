/*
 * Drives the message strip through the frame labels of one clip and seven digit fields. setScene
 * hides the fields, shows the scene's frame, places its numbers and arms a sleep; update counts
 * that sleep down and then lets step change the look by m_blink. setData only fills the fields of
 * PLAY; they are centred when PLAY is next entered, so the data should come before the scene. WAIT
 * turns into PLAY by itself at its first step.
 */
#include "app/slots/frame/MsgBoxFamily.h"

#include <cmath>

#include "app/slots/frame/MathLine.h"
#include "runtime/clip/Clip.h"

namespace app {

MsgBoxFamily::MsgBoxFamily(rt::Clip* root, MsgBoxStyle style) : m_style(style) {
    m_clip = root ? root->childClip("msgbox") : nullptr;
    rt::Clip* s = strip();
    // The myText is made even when the strip or the child is missing, because the scene code
    // dereferences the fields without a check.
    auto field = [&](const char* name, uint32_t cells) {
        return std::make_unique<myText>(s ? s->childClip(name) : nullptr, cells, myText::RIGHT);
    };
    m_msgPlayTo1 = field("textMsgPlay1", PLAY_CELLS);
    m_msgPlayTo11 = field("textMsgPlay11", PLAY_CELLS);
    m_msgPlayTo2 = field("textMsgPlay2", PLAY_CELLS);
    m_msgPlayTo21 = field("textMsgPlay21", PLAY_CELLS);
    m_msgWin1 = field("textMsgWin1", LINE_CELLS);
    m_msgWin2 = field("textMsgWin2", WIN_CELLS);
    m_msgDoubleTo = field("textMsgDoubleTo", DOUBLE_CELLS);
    // Measured once, so the rows of each scene are centred on the same width. The lower bound of 0
    // keeps a negative value out of the unsigned conversion.
    if (s) m_width = static_cast<uint32_t>(std::max(0.0, std::floor(s->width())));
    setScene(NONE);
}

MsgBoxFamily::~MsgBoxFamily() = default;

rt::Clip* MsgBoxFamily::strip() const { return m_clip.get(); }

rt::ClipNode* MsgBoxFamily::piece(const char* name) const {
    rt::Clip* s = strip();
    return s ? s->getChildByName(name) : nullptr;
}

std::string MsgBoxFamily::label() const {
    rt::Clip* s = strip();
    return s ? s->currentLabel() : std::string();
}

const myText* MsgBoxFamily::field(const std::string& name) const {
    if (name == "textMsgPlay1") return m_msgPlayTo1.get();
    if (name == "textMsgPlay11") return m_msgPlayTo11.get();
    if (name == "textMsgPlay2") return m_msgPlayTo2.get();
    if (name == "textMsgPlay21") return m_msgPlayTo21.get();
    if (name == "textMsgWin1") return m_msgWin1.get();
    if (name == "textMsgWin2") return m_msgWin2.get();
    if (name == "textMsgDoubleTo") return m_msgDoubleTo.get();
    return nullptr;
}

void MsgBoxFamily::show(const char* label) {
    if (rt::Clip* s = strip()) s->gotoAndStop(label);
}

// A missing piece counts as 0 wide, so the rest of its row is centred without it.
double MsgBoxFamily::pieceWidth(const char* name) const {
    const rt::ClipNode* p = piece(name);
    return p ? std::floor(p->width()) : 0.0;
}

namespace {

// num1 stands for the field's other cells: its width is taken as the width of each digit.
rt::Clip* cell(const myText& field) {
    rt::Clip* c = field.clip();
    return c ? c->childClip("num1") : nullptr;
}

}  // namespace

// Leading blanks are the padding of a right-aligned field and do not count: "  7" with cells 10
// wide gives 10, an empty field 0.
double MsgBoxFamily::drawnWidth(const myText& field) const {
    const rt::Clip* c = cell(field);
    if (!c) return 0;
    const std::string shown = field.shown();
    const size_t first = shown.find_first_not_of(' ');
    const size_t drawn = first == std::string::npos ? 0 : shown.size() - first;
    return std::floor(static_cast<double>(drawn) * c->width());
}

// With left 100, cells 10 wide and "45" shown, the origin is 100 + 20 - 10 = 110 and the returned
// right edge 120. Without the clip or its cell, left comes back unchanged, so the next word closes
// up.
double MsgBoxFamily::placeField(myText& field, double left) const {
    rt::Clip* f = field.clip();
    rt::Clip* c = cell(field);
    if (!f || !c) return left;
    // The origin is the left edge of the rightmost cell; the digits run leftwards from it.
    const double origin = left + drawnWidth(field) - c->width();
    f->setX(origin - c->x());
    return origin + c->width();
}

void MsgBoxFamily::hideFields() {
    for (auto* f :
         {&m_msgPlayTo1, &m_msgPlayTo11, &m_msgPlayTo2, &m_msgPlayTo21, &m_msgWin1, &m_msgWin2, &m_msgDoubleTo})
        (*f)->visible(false);
}

void MsgBoxFamily::setScene(uint32_t scene, uint32_t a, uint32_t b) {
    m_state = static_cast<int32_t>(scene);
    // Each scene makes its own fields visible again; without this, the numbers of the scene before
    // would stay on the strip.
    hideFields();
    switch (scene) {
        case NONE:
        case WAIT: show("wait"); break;
        case PLAY:
            enterPlay();
            layoutPlay();
            break;
        case MOVE: showMove(); break;
        case WIN:
            enterWin(a, b);
            layoutWin();
            break;
        case TAKE_OR_RISK: show("take_or_risk"); break;
        case TAKE: show("take"); break;
        case DOUBLE_TO:
            // The look shown at entry counts as step 0 of the cycle, so stepDouble goes on from 1.
            m_wait = 1;
            show("double_to");
            layoutDouble(std::to_string(a) + "?");
            break;
        case DOUBLING:
            if (m_style.doublingShowsAmount) {
                show("double_to");
                layoutDouble(std::to_string(a));
            } else {
                show("wait");
            }
            break;
        default: break;
    }
    m_sleep = ENTRY_SLEEP;
    m_blink = true;
}

void MsgBoxFamily::enterPlay() {
    show("play");
    m_msgPlayTo1->show(0);
    m_msgPlayTo2->show(0);
    for (auto* f : {&m_msgPlayTo1, &m_msgPlayTo11, &m_msgPlayTo2, &m_msgPlayTo21}) (*f)->visible(true);
}

void MsgBoxFamily::enterWin(uint32_t line, uint32_t win) {
    show("win");
    m_msgWin1->setText(std::to_string(line));
    m_msgWin2->setText(std::to_string(win));
    m_msgWin1->visible(true);
    m_msgWin2->visible(true);
}

// Both fields of a pair carry the same text from setData and the same place from layoutPlay, so
// the change of look does not move the number. update flips m_blink before the step, so the first
// step after entry shows the second pair.
void MsgBoxFamily::stepPlay() {
    auto& first = m_blink ? m_msgPlayTo1 : m_msgPlayTo11;
    auto& second = m_blink ? m_msgPlayTo2 : m_msgPlayTo21;
    auto& firstOff = m_blink ? m_msgPlayTo11 : m_msgPlayTo1;
    auto& secondOff = m_blink ? m_msgPlayTo21 : m_msgPlayTo2;
    first->show(0);
    second->show(0);
    firstOff->hide();
    secondOff->hide();
}

void MsgBoxFamily::showMove() {
    // m_move is not reset by setScene, so the alternation carries on from spin to spin, starting
    // with "move".
    if (m_style.alternateMove) {
        show(m_move ? "move" : "move2");
        m_move = !m_move;
    } else {
        show("move");
    }
}

// Two rows, each centred as a whole: play2, low number, to; then high number, credits. With a
// strip of 200, play2 60 wide, a number of 10 and to of 30, the row starts at 50, the number at
// 110 and to at 120.
void MsgBoxFamily::layoutPlay() {
    rt::ClipNode* play2 = piece("play2");
    rt::ClipNode* to = piece("to");
    rt::ClipNode* credits = piece("credits");
    const double w = static_cast<double>(m_width);
    double left = std::floor((w - (pieceWidth("play2") + drawnWidth(*m_msgPlayTo1) + pieceWidth("to"))) / 2);
    if (play2) play2->setX(left);
    const double afterLow = placeField(*m_msgPlayTo1, left + pieceWidth("play2"));
    placeField(*m_msgPlayTo11, left + pieceWidth("play2"));
    if (to) to->setX(afterLow);
    left = std::floor((w - (drawnWidth(*m_msgPlayTo2) + pieceWidth("credits"))) / 2);
    const double afterHigh = placeField(*m_msgPlayTo2, left);
    placeField(*m_msgPlayTo21, left);
    if (credits) credits->setX(afterHigh);
}

// Runs after enterWin, because the widths come from the digits just set. The line number is
// centred together with its word, the win on its own.
void MsgBoxFamily::layoutWin() {
    const double w = static_cast<double>(m_width);
    const double left = std::floor((w - (pieceWidth("line") + drawnWidth(*m_msgWin1))) / 2);
    if (rt::ClipNode* line = piece("line")) line->setX(left);
    placeField(*m_msgWin1, left + pieceWidth("line"));
    placeField(*m_msgWin2, std::floor((w - drawnWidth(*m_msgWin2)) / 2));
}

void MsgBoxFamily::layoutDouble(const std::string& amount) {
    m_msgDoubleTo->setText(amount);
    m_msgDoubleTo->visible(true);
    const double w = static_cast<double>(m_width);
    if (rt::ClipNode* d = piece("doubleTo")) d->setX(std::floor((w - pieceWidth("doubleTo")) / 2));
    // The width includes the "?" when the amount has one; the whole is then moved DOUBLE_GAP to
    // the right of the centre.
    placeField(*m_msgDoubleTo, std::floor((w - drawnWidth(*m_msgDoubleTo)) / 2) + DOUBLE_GAP);
}

void MsgBoxFamily::setData(const std::string& text) {
    const auto f = MathLine::fields(text);
    const std::string low = f.empty() ? std::string() : f[0];
    std::string high;
    // The high value is the second field times nine, so "1 25" shows 1 and 225. A missing or
    // non-numeric second field leaves the high number blank.
    if (f.size() > 1 && MathLine::isDecimalInteger(f[1])) high = std::to_string(MathLine::toWhole(f[1]) * 9);
    m_msgPlayTo1->setText(low);
    m_msgPlayTo11->setText(low);
    m_msgPlayTo2->setText(high);
    m_msgPlayTo21->setText(high);
}

void MsgBoxFamily::update() {
    // The count runs down to -1: after a step sets 30, the next 31 updates only count and the 32nd
    // steps.
    if (m_sleep >= 0) {
        --m_sleep;
        return;
    }
    m_blink = !m_blink;
    if (step()) m_sleep = STEP_SLEEP;
}

// Scenes without a case here, such as MOVE and WIN, keep the look of their entry.
bool MsgBoxFamily::step() {
    switch (m_state) {
        case WAIT: setScene(PLAY); break;
        case PLAY: stepPlay(); break;
        case TAKE_OR_RISK: show(m_blink ? "take_or_risk" : "take_or_risk2"); break;
        case TAKE: show(m_blink ? "take" : "take2"); break;
        case DOUBLE_TO: stepDouble(); break;
        case DOUBLING:
            if (m_style.doublingShowsAmount) show("double_to");
            break;
        default: break;
    }
    return true;
}

// The position of the clip tor carries the timing: x is the number of steps that show the amount,
// y the number that show the question. With x 3 and y 2, steps 0 to 2 show the amount, 3 and 4 the
// question, and then the count wraps. Without tor, each look lasts one step.
void MsgBoxFamily::stepDouble() {
    const rt::ClipNode* tor = piece("tor");
    const int32_t x = tor ? static_cast<int32_t>(std::floor(tor->x())) : 1;
    const int32_t length = tor ? static_cast<int32_t>(std::floor(tor->x() + tor->y())) : 2;
    if (m_wait < x) {
        show("double_to");
        m_msgDoubleTo->show(0);
    } else {
        show("take_or_risk");
        m_msgDoubleTo->hide();
    }
    ++m_wait;
    if (m_wait >= length) m_wait = 0;
}

void MsgBoxFamily::remove() {
    for (auto* f :
         {&m_msgPlayTo1, &m_msgPlayTo11, &m_msgPlayTo2, &m_msgPlayTo21, &m_msgWin1, &m_msgWin2, &m_msgDoubleTo})
        if (*f) (*f)->remove();
    // From here on strip() is null, so show and piece do nothing. The field objects stay, as
    // setScene still dereferences them.
    m_clip.reset();
}

}  // namespace app
