/*
 * Runs a paged help screen: it fills text displays from one math reply, turns pages from on-screen
 * buttons or the machine's panel, and hands control back to the main screen. The constructor binds
 * clips to displays in a fixed order, which setData() later relies on when it addresses them by
 * index. reset() is the entry step, going to page 1 and preparing the panel, after which update()
 * polls that panel once per call. Both input paths meet in turn(), and showPage() then makes the
 * clips and texts match m_page. remove() ends the object's use, since it empties the displays and
 * drops the shell.
 */
#include "app/slots/frame/HelpFamily.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/MathLine.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

using B = QuibloButtons;

// For each pay display, the field of its first text; the second text's is twelve further on.
constexpr std::array<int, HelpFamily::PAYS> kPayField = {3, 4,  4,  5,  5,  6,  7,  7,  8,  8,
                                                         9, 10, 10, 11, 11, 12, 13, 13, 14, 14};

}  // namespace

HelpFamily::HelpFamily(rt::Clip* clip, IGameShell* shell, HelpStyle style)
    : m_style(std::move(style)), m_clip(clip), m_main(shell) {
    const std::pair<const char*, int> buttons[] = {{"prevButton", -1}, {"exitButton", 0}, {"nextButton", 1}};
    for (const auto& [name, delta] : buttons) {
        rt::Clip* c = child(name);
        if (!c) continue;
        // A structured binding cannot be captured by a lambda before C++20, so the step is copied
        // into a plain local.
        const int d = delta;
        m_hooks.emplace_back(c, c->addEventListener(rt::ClipNode::CLICK, [this, d](rt::Event&) {
            if (!m_main) return;
            m_main->playSound("button_click", 0.2);
            if (d == 0) exit();
            else turn(d, true);
        }));
    }
    for (int i = 1; i <= 4; ++i)
        m_playTo.push_back(
            std::make_unique<myText>(screenChild("textPlayTo" + std::to_string(i)), PLAY_TO_CELLS, myText::CENTER));
    // Must follow the four texts above: setData() writes this one at index 4.
    if (m_style.winUpTo)
        m_playTo.push_back(std::make_unique<myText>(screenChild("textWinUpTo"), WIN_UP_TO_CELLS, myText::RIGHT));
    for (int i = 1; i <= PAYS; ++i)
        m_pays.push_back(
            std::make_unique<myText>(screenChild("textWin" + std::to_string(i)), PAY_CELLS, myText::RIGHT));
    if (m_main) {
        m_timer = std::make_unique<QuibloTimer>(SOUND_STOP_MS, 1, &m_main->context().loop);
        m_timer->addEventListener(QuibloTimer::TIMER, [this](rt::Event&) {
            if (m_main) m_main->stopAllSounds();
        });
        for (const auto& [name, list] : m_style.decorations) {
            auto a = std::make_unique<myAnimation>(child(name.c_str()), m_main->context().random, list, false, true);
            a->play();
            m_decorations.push_back(std::move(a));
        }
    }
}

HelpFamily::~HelpFamily() = default;

rt::Clip* HelpFamily::child(const char* name) const {
    if (!m_clip) return nullptr;
    rt::Clip* c = m_clip->childClip(name);
    if (!c) rt::traceWarning("slots", std::string("help pages without ") + name);
    return c;
}

// A missing "screen" clip is already reported by child(), so the second warning is kept for a
// missing text inside it.
rt::Clip* HelpFamily::screenChild(const std::string& name) const {
    rt::Clip* s = child("screen");
    rt::Clip* c = s ? s->childClip(name) : nullptr;
    if (s && !c) rt::traceWarning("slots", "help screen without " + name);
    return c;
}

// Counts from 1 and gives null outside the range; 5 is the win-up-to text when the style has one.
const myText* HelpFamily::playTo(int i) const {
    return i >= 1 && i <= static_cast<int>(m_playTo.size()) ? m_playTo[static_cast<size_t>(i - 1)].get() : nullptr;
}

const myText* HelpFamily::pay(int i) const {
    return i >= 1 && i <= static_cast<int>(m_pays.size()) ? m_pays[static_cast<size_t>(i - 1)].get() : nullptr;
}

// Needs the displays, so it must not be called after remove().
void HelpFamily::setData(const std::string& text) {
    const auto f = MathLine::fields(text);
    // A field the reply lacks shows blank, never a read past its end.
    auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
    const std::string high = at(1);
    m_playTo[0]->setText(at(0));
    // The value for nine lines: a field 1 of "5" shows "45" here, "9" in the next display and "5"
    // in the fourth. Text that is not a whole number leaves this display blank.
    m_playTo[1]->setText(MathLine::isDecimalInteger(high) ? std::to_string(MathLine::toWhole(high) * 9)
                                                          : std::string());
    m_playTo[2]->setText("9");
    m_playTo[3]->setText(high);
    if (m_style.winUpTo) m_playTo[4]->setText(at(2));
    for (int i = 0; i < PAYS; ++i) {
        // The third display (i = 2) takes field 4 as its first text and field 16 as its second.
        const auto field = static_cast<size_t>(kPayField[static_cast<size_t>(i)]);
        m_pays[static_cast<size_t>(i)]->setText(at(field));
        m_pays[static_cast<size_t>(i)]->setText2(at(field + 12));
    }
}

void HelpFamily::reset() {
    if (!m_main) return;
    // The count must exceed START, so that the panel has a button at that index.
    if (B* b = m_main->buttons(); b && b->buttonCount() > B::START) {
        b->resetAllNames();
        b->disableAll();
        for (uint32_t id : {B::LINE1, B::LINE9, B::START}) b->enable(id);
    }
    m_page = 1;
    showPage();
    // A timer still running from an earlier entry is left alone, so coming back does not postpone
    // the sound stop.
    if (m_timer && !m_timer->running()) {
        m_timer->reset();
        m_timer->start();
    }
}

void HelpFamily::showPage() {
    for (const char* name : {"page", "screen"})
        if (rt::Clip* c = child(name)) c->gotoAndStop(m_page);
    // Pages 2 and 3 share the same pay displays, with the first text on page 2 and the second on
    // page 3.
    if (m_page == 2 || m_page == 3)
        for (auto& p : m_pays) p->show(m_page == 2 ? 0 : 1);
    for (int i = 0; i < 4; ++i) m_playTo[static_cast<size_t>(i)]->visible(m_page == 1);
}

void HelpFamily::turn(int delta, bool clicked) {
    // A mouse click has already played this sound in its handler, so only panel turns may play it
    // here.
    if (!clicked && m_style.clickOnTurn && m_main) m_main->playSound("button_click", 0.2);
    m_page += delta;
    // Pages wrap both ways: with three pages, going back from 1 gives 0 and then 3, and going on
    // from 3 gives 4 and then 1.
    if (m_page < 1) m_page = m_style.pages;
    if (m_page > m_style.pages) m_page = 1;
    showPage();
}

void HelpFamily::prevPage() { turn(-1, false); }

void HelpFamily::nextPage() { turn(1, false); }

void HelpFamily::exit() {
    if (m_main) m_main->setGame(IGameShell::MAIN);
}

void HelpFamily::update() {
    if (!m_main) return;
    B* b = m_main->buttons();
    if (b && b->buttonCount() > B::START) {
        // The help is left when START is released, not when it is pressed.
        if (b->clicked(B::START)) {
            m_startHeld = true;
        } else if (m_startHeld) {
            m_startHeld = false;
            m_main->setGame(IGameShell::MAIN);
            // The screen has been switched, so paging and decorations are skipped for this call.
            return;
        }
        // LINE1 wins when both buttons are held.
        const int delta = b->clicked(B::LINE1) ? -1 : b->clicked(B::LINE9) ? 1 : 0;
        if (delta == 0) {
            // Releasing the buttons clears the wait, so the next press turns at once.
            m_delay = 0;
        } else if (m_delay > 0) {
            --m_delay;
        } else {
            turn(delta, false);
            // A held button repeats: if this were 10, ten calls would count down and the eleventh
            // would turn again.
            m_delay = REPEAT_FRAMES;
        }
    }
    for (auto& d : m_decorations) d->update();
}

// The click handlers capture this object, so they are taken off while the clip is still held.
// Clearing m_main last makes later calls to update(), reset() and exit() do nothing.
void HelpFamily::remove() {
    if (m_clip) {
        for (auto& [c, id] : m_hooks) c->removeEventListener(id);
    }
    m_hooks.clear();
    for (auto& p : m_playTo) p->remove();
    for (auto& p : m_pays) p->remove();
    m_playTo.clear();
    m_pays.clear();
    for (auto& d : m_decorations) d->remove();
    m_decorations.clear();
    m_timer.reset();
    m_clip.reset();
    m_main = nullptr;
}

}  // namespace app
