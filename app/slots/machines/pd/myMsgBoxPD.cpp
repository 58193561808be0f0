/*
 * Switches the message strip between scenes and centres the composed messages. setScene() first
 * hides the fields and icons, then shows the pieces of the new scene and lays out its row where it
 * has one; step() afterwards changes the look of the scenes that alternate. The layout methods
 * share one scheme: add up the widths, halve the free space, then place the pieces from left to
 * right. They need the texts and icon frames set first.
 */
#include "app/slots/machines/pd/myMsgBoxPD.h"

#include <cmath>

#include "runtime/clip/Clip.h"

namespace app {

myMsgBoxPD::myMsgBoxPD(rt::Clip* root) : MsgBoxFamily(root, MsgBoxStyle{true, false}) {
    rt::Clip* s = strip();
    // Entry 0 is clip el1; a missing clip keeps its place as null. The list must be filled before
    // setScene(), which hides the icons.
    for (uint32_t i = 1; i <= ICONS; ++i) m_icons.push_back(s ? s->childClip("el" + std::to_string(i)) : nullptr);
    setScene(NONE);
}

rt::Clip* myMsgBoxPD::icon(uint32_t i) const { return strip() && i < m_icons.size() ? m_icons[i] : nullptr; }

void myMsgBoxPD::setScene(uint32_t scene, uint32_t a, uint32_t b, uint32_t symbol, uint32_t count) {
    m_state = static_cast<int32_t>(scene);
    // The field's visibility is read before hideFields() and put back after it, so that call does
    // not decide it.
    const bool doubleShown = m_msgDoubleTo->getVisible();
    hideFields();
    m_msgDoubleTo->visible(doubleShown);
    m_msgDoubleTo->hide();
    if (rt::ClipNode* d = piece("doubleTo")) d->setVisible(false);
    for (uint32_t i = 0; i < ICONS; ++i)
        if (rt::Clip* c = icon(i)) c->gotoAndStop("hide");
    switch (scene) {
        case NONE:
        case WAIT: show("wait"); break;
        case PLAY:
            enterPlay();
            layoutPlayRow();
            break;
        case MOVE: showMove(); break;
        case WIN:
            enterWin(a, b);
            // Symbol 0 stands on frame 1, so symbol 2 shows frame 3. The three-argument form
            // passes count 0 and so gets a row without icons.
            for (uint32_t i = 0; i < count && i < ICONS; ++i)
                if (rt::Clip* c = icon(i)) c->gotoAndStop(static_cast<int>(symbol) + 1);
            layoutWinRow(count > ICONS ? ICONS : count);
            break;
        case TAKE_OR_RISK: show("take_or_risk"); break;
        case TAKE:
            show("take3");
            m_take = 3;
            break;
        case DOUBLE_TO:
            show("double_to");
            m_msgDoubleTo->setText(std::to_string(a) + "?");
            m_msgDoubleTo->visible(true);
            if (rt::ClipNode* d = piece("doubleTo")) d->setVisible(true);
            layoutDoubleRow();
            break;
        case BARREL: show("barrel"); break;
        case CHEST: show("chest"); break;
        default: break;  // DOUBLING and unknown scenes: nothing beyond the hiding
    }
    m_sleep = ENTRY_SLEEP;
    m_blink = true;
}

bool myMsgBoxPD::step() {
    switch (m_state) {
        case TAKE:
            // Entry leaves m_take at 3, so the steps show take3, take, take2 and then take3 again.
            show(m_take == 3 ? "take3" : m_take == 1 ? "take" : "take2");
            m_take = m_take == 3 ? 1 : m_take + 1;
            m_sleep = TAKE_SLEEP;
            return false;
        case DOUBLE_TO:
            show(m_blink ? "double_to" : "take_or_risk");
            if (m_blink) m_msgDoubleTo->show(0);
            else m_msgDoubleTo->hide();
            if (rt::ClipNode* d = piece("doubleTo")) d->setVisible(m_blink);
            return true;
        default: return MsgBoxFamily::step();
    }
}

void myMsgBoxPD::layoutPlayRow() {
    const double w = static_cast<double>(m_width);
    const double group = pieceWidth("play2") + drawnWidth(*m_msgPlayTo1) + pieceWidth("to") +
                         drawnWidth(*m_msgPlayTo2) + pieceWidth("credits");
    // With a strip of 400 and a row of 251 the rest is 149, and the row starts at 74, a whole
    // number.
    const double left = std::floor((w - group) / 2);
    if (rt::ClipNode* p = piece("play2")) p->setX(left);
    const double afterLow = placeField(*m_msgPlayTo1, left + pieceWidth("play2"));
    placeField(*m_msgPlayTo11, left + pieceWidth("play2"));
    if (rt::ClipNode* p = piece("to")) p->setX(afterLow);
    const double afterHigh = placeField(*m_msgPlayTo2, afterLow + pieceWidth("to"));
    placeField(*m_msgPlayTo21, afterLow + pieceWidth("to"));
    if (rt::ClipNode* p = piece("credits")) p->setX(afterHigh);
}

void myMsgBoxPD::layoutWinRow(uint32_t count) {
    const double w = static_cast<double>(m_width);
    const double iconWidth = icon(0) ? std::floor(icon(0)->width()) : 0;
    const double group = pieceWidth("line") + pieceWidth("colon") + pieceWidth("equals") +
                         static_cast<double>(count) * iconWidth + drawnWidth(*m_msgWin1) + drawnWidth(*m_msgWin2);
    const double left = std::floor((w - group) / 2);
    if (rt::ClipNode* p = piece("line")) p->setX(left);
    const double afterLine = placeField(*m_msgWin1, left + pieceWidth("line"));
    const rt::Clip* cell = m_msgWin1->clip() ? m_msgWin1->clip()->childClip("num1") : nullptr;
    // The colon's x takes one num1 cell off the line number's end and adds the drawn width: an end
    // of 100, a cell of 12 and a drawn width of 24 give 112.
    const double origin = afterLine - (cell ? cell->width() : 0);
    const double colon = origin + drawnWidth(*m_msgWin1);
    if (rt::ClipNode* p = piece("colon")) p->setX(colon);
    double x = colon + pieceWidth("colon");
    for (uint32_t i = 0; i < count; ++i) {
        if (rt::Clip* c = icon(i)) {
            c->setX(x);
            x += std::floor(c->width());
        }
    }
    if (rt::ClipNode* p = piece("equals")) p->setX(x);
    placeField(*m_msgWin2, x + pieceWidth("equals"));
}

void myMsgBoxPD::layoutDoubleRow() {
    const double w = static_cast<double>(m_width);
    // DOUBLE_GAP counts in the total and again before the field, so the gap is centred along with
    // the text.
    const double left = std::floor((w - (pieceWidth("doubleTo") + drawnWidth(*m_msgDoubleTo) + DOUBLE_GAP)) / 2);
    if (rt::ClipNode* p = piece("doubleTo")) p->setX(left);
    placeField(*m_msgDoubleTo, left + pieceWidth("doubleTo") + DOUBLE_GAP);
}

void myMsgBoxPD::remove() {
    // The icons are plain pointers to the strip's child clips, so they are dropped before the
    // family's teardown; icon() then returns null.
    m_icons.clear();
    MsgBoxFamily::remove();
}

}  // namespace app
