/*
 * Gives the pick games their common tools: static helpers that read the reply, prepare the shell's
 * panel and move clips, and an object that holds click and hover subscriptions. The helpers accept
 * a missing shell, panel or clip and then do nothing or return a neutral value. Listeners last as
 * long as their subscriptions stay in the two lists, so replacing or dropping a list ends them.
 */
#include "app/slots/frame/BonusPicks.h"

#include <algorithm>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/MathLine.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

std::optional<std::vector<int64_t>> BonusPicks::readValues(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::vector<int64_t> out;
    for (const std::string& f : MathLine::fields(text)) {
        // One bad field rejects the whole reply: "12 0 7" gives three values, "12 x 7" gives none,
        // so a game is not played on part of a result.
        if (f.empty() || f.size() > 9 || !MathLine::isDecimalInteger(f) || f[0] == '-') return std::nullopt;
        out.push_back(MathLine::toWhole(f));
    }
    return out;
}

bool BonusPicks::takeValues(IGameShell* shell, const std::string& command, const std::string& text,
                            std::vector<int64_t>& values, int& mode) {
    auto read = readValues(text);
    if (!read) {
        // The mode is stopped before error() runs, since that call may switch screens. `values`
        // keeps its former content.
        mode = -1;
        if (shell) shell->error(command);
        return false;
    }
    values = std::move(*read);
    return true;
}

int64_t BonusPicks::valueAt(const std::vector<int64_t>& values, int step) {
    return step >= 0 && static_cast<size_t>(step) < values.size() ? values[static_cast<size_t>(step)] : 0;
}

QuibloButtons* BonusPicks::panel(IGameShell* shell) {
    QuibloButtons* b = shell ? shell->buttons() : nullptr;
    // The count must exceed START for that button's index to exist.
    return b && b->buttonCount() > QuibloButtons::START ? b : nullptr;
}

void BonusPicks::namePicks(IGameShell* shell, const char* word) {
    QuibloButtons* b = panel(shell);
    if (!b) return;
    b->disableAll();
    b->resetAllNames();
    const uint32_t ids[] = {QuibloButtons::LINE1, QuibloButtons::LINE3, QuibloButtons::LINE5, QuibloButtons::LINE7,
                            QuibloButtons::LINE9};
    for (uint32_t i = 0; i < 5; ++i) b->setName(ids[i], word, std::to_string(i + 1));
}

void BonusPicks::offerClosed(IGameShell* shell, const std::vector<bool>& closed) {
    QuibloButtons* b = panel(shell);
    // panel() gives null for a null shell, so the shell can be used once b is known to be set.
    if (!b || shell->autoPlay()) return;
    for (size_t i = 0; i < closed.size(); ++i)
        if (closed[i]) b->enable(static_cast<uint32_t>(i));
}

uint32_t BonusPicks::totalBet(IGameShell* shell) {
    // A negative bet becomes 0 and one too large for 32 bits becomes the largest value, instead of
    // wrapping in the cast.
    return shell ? static_cast<uint32_t>(std::clamp<int64_t>(shell->getTotalBet(), 0, UINT32_MAX)) : 1;
}

void BonusPicks::go(rt::Clip* clip, const char* label, bool play) {
    if (!clip) return;
    if (play) clip->gotoAndPlay(label);
    else clip->gotoAndStop(label);
}

bool BonusPicks::at(const rt::Clip* clip, const char* label) { return clip && clip->currentLabel() == label; }

// Start with -1 to include the first value: for 0 4 0 that gives 1, and going on from 1 gives 3,
// the size.
int BonusPicks::nextWon(const std::vector<int64_t>& values, int step) {
    do {
        ++step;
    } while (step < static_cast<int>(values.size()) && values[static_cast<size_t>(step)] == 0);
    return step;
}

std::string BonusPicks::idleQueue(IGameShell* shell, const std::string& drive, const std::string& scratch) {
    rt::Random* r = shell ? shell->context().random : nullptr;
    if (!r || r->nextInt(0, 1) == 0) return drive + ",_wait_:120";
    std::string q;
    const int64_t more = r->nextInt(0, 2);
    for (int64_t k = 0; k <= more; ++k) q += scratch + ",";
    // A draw of 1 for `more` gives two scratches, then the drive label and the shorter pause.
    return q + drive + ",_wait_:60";
}

void BonusPicks::listen(const std::vector<rt::Clip*>& clips, std::function<void(int)> onClick) {
    // This drops the hover listeners as well, so listenHover() has to come after listen().
    remove();
    for (size_t i = 0; i < clips.size(); ++i) {
        rt::Clip* c = clips[i];
        if (!c) continue;
        // Null clips are skipped but still take up a number, so the index matches the object.
        const int index = static_cast<int>(i);
        m_listened.push_back(rt::listen(*c, rt::ClipNode::CLICK, [onClick, index](rt::Event&) { onClick(index); }));
    }
}

void BonusPicks::listenHover(const std::vector<rt::Clip*>& clips, std::function<void(int, bool)> onHover) {
    removeHover();
    for (size_t i = 0; i < clips.size(); ++i) {
        rt::Clip* c = clips[i];
        if (!c) continue;
        const int index = static_cast<int>(i);
        m_hovered.push_back(
            rt::listen(*c, rt::ClipNode::MOUSE_OVER, [onHover, index](rt::Event&) { onHover(index, true); }));
        m_hovered.push_back(
            rt::listen(*c, rt::ClipNode::MOUSE_OUT, [onHover, index](rt::Event&) { onHover(index, false); }));
    }
}

void BonusPicks::removeHover() { drop(m_hovered); }

void BonusPicks::drop(std::vector<rt::Subscription>& list) {
    // Taken out first, so that the list is empty while the listeners go.
    std::vector<rt::Subscription> going;
    going.swap(list);
}

void BonusPicks::remove() {
    drop(m_listened);
    drop(m_hovered);
}

}  // namespace app
