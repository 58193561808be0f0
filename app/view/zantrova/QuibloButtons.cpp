/*
 * Wraps the button clips of a machine's screen in a list indexed by button id, through which the
 * machine and the lobby work the buttons. createButtons fills the list, puts the machine at the
 * lobby's game area, draws a frame round it if there are patterns, and listens for added credit;
 * after remove() the panel can be wrapped again. While the list is empty, calls by id change no
 * button and queries give false. A timer and m_firstShow decide when the logo changes to its demo
 * label.
 */
#include "app/view/zantrova/QuibloButtons.h"

#include <cmath>

#include "app/view/zantrova/GameArea.h"
#include "app/view/zantrova/GameLoader.h"
#include "app/view/zantrova/IZantrovaGame.h"
#include "app/view/zantrova/QuibloButtonsScreen.h"
#include "app/view/zantrova/QuibloPatterns.h"
#include "app/view/zantrova/SlotsTrace.h"
#include "runtime/clip/ClipText.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {}  // namespace

// The position in this list is the button id, so moving a name would change which clip an id
// stands for.
const char* const QuibloButtons::CLIP_NAMES[13] = {
    "L1Button",  "L3Button",    "L5Button",       "L7Button",    "L9Button",         "helpButton", "maxButton",
    "betButton", "startButton", "autoPlayButton", "soundButton", "fullscreenButton", "exitButton"};

// The frame as drawn for the first framed machine of the run: its picture and where it stands.
struct QuibloButtons::FrameImage {
    std::shared_ptr<const rt::ArtSymbol> picture;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Static and not cleared by remove(): a frame drawn for a later machine, in this panel or another,
// takes the size and place worked out for the first.
std::shared_ptr<QuibloButtons::FrameImage> QuibloButtons::m_frame_bitmap;

void QuibloButtons::forgetFrameImageForTests() { m_frame_bitmap.reset(); }

QuibloButtons::QuibloButtons(IZantrovaButtonChangeListener* listener, rt::EventLoop* loop)
    : m_loop(loop), mButtonChangeListener(listener) {
    reset();
}

QuibloButtons::~QuibloButtons() = default;

// Drops the buttons without calling their remove(), and makes a new timer, because createButtons
// adds a TIMER listener at each call and the old timer would still hold the earlier one.
void QuibloButtons::reset() {
    m_buttons.clear();
    m_timerForLabel = std::make_unique<QuibloTimer>(LABEL_TIME_MS, 1, m_loop);
}

QuibloButtons* QuibloButtons::createButtons(QuibloButtonsScreen* screen, IZantrovaGame* game,
                                            QuibloPatterns* patterns) {
    if (!m_buttons.empty()) {
        // Wrapping again without a reset would shift every id.
        rt::traceWarning(kSlotsTrace, "panel wrapped again without a reset; the old buttons are removed");
        for (auto& b : m_buttons) b->remove();
        m_buttons.clear();
    }
    m_parent = screen;
    IZantrovaGame* soundGame = game;
    if (!soundGame && screen) soundGame = dynamic_cast<IZantrovaGame*>(screen->parent());
    if (patterns) m_patterns = patterns;

    for (uint32_t id = 0; id < 12; ++id) {
        rt::Clip* clip = screen ? screen->childClip(CLIP_NAMES[id]) : nullptr;
        if (!clip) rt::traceWarning(kSlotsTrace, std::string("button screen without ") + CLIP_NAMES[id]);
        // A missing clip still gets its button, with a null clip; a gap would move every later id
        // down by one.
        m_buttons.push_back(std::make_unique<QuibloButton>(id, clip, soundGame, mButtonChangeListener));
    }
    // Exit comes last and is optional, so a screen without it has 12 buttons and the other ids
    // stay as they are.
    if (rt::Clip* exitClip = screen ? screen->childClip(CLIP_NAMES[EXIT]) : nullptr) {
        m_buttons.push_back(std::make_unique<QuibloButton>(EXIT, exitClip, soundGame, mButtonChangeListener));
        checkBox(EXIT);
    }
    checkBox(SOUND);
    autoCheckBox(AUTOPLAY);
    checkBox(FULLSCREEN);
    disableAll();
    // disableAll stops at START, so autoplay needs a call of its own.
    disable(AUTOPLAY);

    rt::Clip* placed = game;
    if (!placed && screen) placed = screen->parent();
    if (screen) {
        // A child named "game" wins over both the argument and the parent as the clip to be placed
        // and listened to.
        if (rt::Clip* inner = screen->childClip("game")) placed = inner;
    }
    m_gameListener.reset();
    m_game = placed;
    addGameClip();

    m_timerForLabel->addEventListener(QuibloTimer::TIMER, [this](rt::Event&) { labelTimer(); });
    if (m_game) {
        m_gameListener =
            rt::listen(*m_game.get(), IZantrovaGame::CREDIT_ADDED_EVENT, [this](rt::Event&) { onCreditAdded(); });
    }
    return this;
}

void QuibloButtons::addGameClip() {
    if (!m_game) return;
    const GameArea area = GameArea::current();
    // Place and scale are set first, because drawFrame works out the ring from them.
    m_game->setPosition(area.x, area.y);
    m_game->setScaleX(area.scale);
    m_game->setScaleY(area.scale);
    if (m_patterns) drawFrame();
}

void QuibloButtons::drawFrame() {
    if (!m_parent || !m_game) return;
    // If the last frame drawn is still a child of this screen, it stays as it is and no second one
    // is added.
    if (m_frameInScreen && m_frameInScreen->parent() == m_parent.get()) return;
    if (!m_patterns->hasFramePieces()) return;
    const auto& V = m_patterns->patLineV();
    const auto& H = m_patterns->patLineH();
    const auto& C1 = m_patterns->patCorner1();
    const auto& C2 = m_patterns->patCorner2();
    const auto& C3 = m_patterns->patCorner3();
    const auto& C4 = m_patterns->patCorner4();
    const double vw = QuibloPatterns::widthOf(V), vh = QuibloPatterns::heightOf(V);
    const double hw = QuibloPatterns::widthOf(H), hh = QuibloPatterns::heightOf(H);

    if (!m_frame_bitmap) {
        double w = 0, h = 0;
        if (dynamic_cast<GameLoader*>(m_game.get())) {
            w = GameLoader::FRAME_WIDTH;
            h = GameLoader::FRAME_HEIGHT;
        } else {
            const rt::ClipNode* blue = m_game->getChildByName("blue_screen");
            if (!blue) {
                rt::traceWarning(kSlotsTrace, "machine without blue_screen: no frame drawn");
                return;
            }
            // The ring goes round the scaled blue_screen: at 600 x 400, scale 1.5 and edges 10
            // thick, it is 900 + 20 by 600 + 20, that is 920 x 620.
            w = blue->width() * m_game->scaleX() + 2 * vw;
            h = blue->height() * m_game->scaleY() + 2 * hh;
        }
        w = std::floor(w);
        h = std::floor(h);
        auto pic = std::make_shared<rt::ArtSymbol>();
        pic->name = "QuibloFrame";
        pic->frames = 1;
        pic->labelOn.assign(2, std::string());
        pic->labelInForce.assign(2, std::string());
        pic->stops.assign(2, true);
        // No bounds of its own: only the ring's pieces take touches, so the machine inside the
        // frame still gets its clicks.
        auto piece = [&](const char* name, const QuibloPatterns::Bitmap& b, double px, double py, double sx,
                         double sy) {
            rt::ArtChild c;
            c.name = name;
            c.symbolName = b->name;
            c.symbol = b;
            c.placement.x = px;
            c.placement.y = py;
            c.placement.scaleX = sx;
            c.placement.scaleY = sy;
            pic->nodeCount += b->nodeCount;
            pic->depth = std::max(pic->depth, b->depth + 1);
            pic->children.push_back(std::move(c));
        };
        const auto W = [](const QuibloPatterns::Bitmap& b) { return QuibloPatterns::widthOf(b); };
        const auto Hh = [](const QuibloPatterns::Bitmap& b) { return QuibloPatterns::heightOf(b); };
        piece("corner1", C1, 0, 0, 1, 1);
        piece("corner2", C2, w - W(C2), 0, 1, 1);
        piece("corner3", C3, 0, h - Hh(C3), 1, 1);
        piece("corner4", C4, w - W(C4), h - Hh(C4), 1, 1);
        // Each edge is stretched once to run from the end of one corner to the start of the next.
        piece("top", H, W(C1), 0, (w - W(C1) - W(C2)) / hw, 1);
        // With w = 920, corners 20 wide and an edge piece 40 wide, the stretch is (920 - 20 - 20)
        // / 40 = 22.
        piece("bottom", H, W(C3), h - hh, (w - W(C3) - W(C4)) / hw, 1);
        piece("left", V, 0, Hh(C1), 1, (h - Hh(C1) - Hh(C3)) / vh);
        piece("right", V, w - vw, Hh(C2), 1, (h - Hh(C2) - Hh(C4)) / vh);
        auto image = std::make_shared<FrameImage>();
        image->picture = std::move(pic);
        // The ring starts one edge's thickness to the left of the machine and one above it.
        image->x = m_game->x() - vw;
        image->y = m_game->y() - hh;
        image->width = w;
        image->height = h;
        m_frame_bitmap = std::move(image);
    }
    auto clip = std::make_unique<rt::Clip>(m_frame_bitmap->picture, "frame");
    clip->setPosition(m_frame_bitmap->x, m_frame_bitmap->y);
    rt::Clip* frame = clip.get();
    // Index 1 is just above the screen's lowest child; an empty screen can take only index 0.
    m_parent->addChildAt(std::move(clip), std::min<size_t>(1, m_parent->numChildren()));
    m_frameInScreen = frame;
    if (rt::ClipNode* mask = m_parent->gameMask()) {
        mask->setPosition(frame->x(), frame->y());
        mask->setWidth(m_frame_bitmap->width * m_parent->scaleX());
        mask->setHeight(m_frame_bitmap->height * m_parent->scaleY());
    }
}

rt::Clip* QuibloButtons::frameImage() const {
    if (!m_frameInScreen || !m_frameInScreen->parent()) return nullptr;
    return m_frameInScreen.get();
}

rt::Clip* QuibloButtons::gameClip() const { return m_game.get(); }

// Lets go of the buttons and of both clips but keeps the patterns, m_firstShow and the change
// listener for a later createButtons. The credit listener goes first, before the reference to the
// clip it listens to.
void QuibloButtons::remove() {
    m_gameListener.reset();
    // A running label timer no longer reaches the panel.
    if (m_timerForLabel) m_timerForLabel->removeAllEventListeners();
    // createButtons and disableAllExlude use the timer without a null test, so a new one takes its
    // place at once.
    m_timerForLabel = std::make_unique<QuibloTimer>(LABEL_TIME_MS, 1, m_loop);
    for (auto& b : m_buttons) b->remove();
    m_buttons.clear();
    m_parent.reset();
    m_game.reset();
}

void QuibloButtons::setKeys(const std::string&, const std::string&) {}

// Looks up a button for the calls below: an id past the end is traced with the caller's name and
// gives null, which they turn into no action or false.
QuibloButton* QuibloButtons::at(uint32_t id, const char* op) const {
    if (id < m_buttons.size()) return m_buttons[id].get();
    rt::traceWarning(kSlotsTrace, std::string("panel ") + op + ": no button " + std::to_string(id));
    return nullptr;
}

const QuibloButton* QuibloButtons::button(uint32_t id) const {
    return id < m_buttons.size() ? m_buttons[id].get() : nullptr;
}

void QuibloButtons::setName(uint32_t id, const std::optional<std::string>& label,
                            const std::optional<std::string>& number) {
    if (auto* b = at(id, "setName")) b->_setName(label, number);
}

void QuibloButtons::resetName(uint32_t id) {
    if (auto* b = at(id, "resetName")) b->_resetName();
}

void QuibloButtons::resetAllNames() {
    for (uint32_t id = 0; id <= START && id < m_buttons.size(); ++id) m_buttons[id]->_resetName();
}

void QuibloButtons::press(uint32_t id) {
    auto* b = at(id, "press");
    if (!b || b->_reallyClicked()) return;
    b->_over();
    b->_press();
}

void QuibloButtons::release(uint32_t id) {
    if (id >= m_buttons.size()) return;
    m_buttons[id]->_release();
    m_buttons[id]->_out();
}

bool QuibloButtons::read(uint32_t id) {
    auto* b = at(id, "read");
    return b && b->_read();
}

bool QuibloButtons::clicked(uint32_t id) const {
    auto* b = at(id, "clicked");
    return b && b->_clicked();
}

bool QuibloButtons::reallyClicked(uint32_t id) const {
    auto* b = at(id, "reallyClicked");
    return b && b->_reallyClicked();
}

void QuibloButtons::checkBox(uint32_t id) {
    if (auto* b = at(id, "checkBox")) b->_checkBox(true);
}

void QuibloButtons::autoCheckBox(uint32_t id) {
    if (auto* b = at(id, "autoCheckBox")) b->_autoCheckBox(true);
}

bool QuibloButtons::triggered(uint32_t id) const {
    auto* b = at(id, "triggered");
    return b && b->_triggered();
}

void QuibloButtons::reverse(uint32_t id) {
    // An auto toggle reports its reversal too: recovery reverses autoplay, and the lobby's mark
    // must follow the machine.
    if (auto* b = at(id, "reverse")) {
        b->_reverse();
        b->reportToggle();
    }
}

bool QuibloButtons::isEnabled(uint32_t id) const {
    auto* b = at(id, "isEnabled");
    return b && b->_enabled();
}

void QuibloButtons::enable(uint32_t id) {
    if (auto* b = at(id, "enable")) b->_enable(true);
}

void QuibloButtons::disable(uint32_t id) {
    if (auto* b = at(id, "disable")) b->_disable();
}

// Goes one id further than disableAll, which leaves AUTOPLAY as it is; SOUND and FULLSCREEN are
// touched by neither.
void QuibloButtons::enableAll() {
    for (uint32_t id = LINE1; id <= AUTOPLAY; ++id) enable(id);
}

void QuibloButtons::disableAll() {
    for (uint32_t id = LINE1; id <= START; ++id) disable(id);
}

void QuibloButtons::disableAllExlude(uint32_t keep) {
    for (uint32_t id = LINE1; id <= START; ++id) {
        if (id != keep) disable(id);
    }
    // Only keeping HELP goes on to the logo and FULLSCREEN; with START as keep, the ids from LINE1
    // up to the one before START are disabled and the call ends here.
    if (keep != HELP) return;
    rt::Clip* logo = m_parent ? m_parent->logo() : nullptr;
    if (logo && logo->currentLabel() == "zantrova") {
        // The first time, the demo label waits for the timer; afterwards it comes at once. A timer
        // already running is not started again.
        if (m_firstShow) {
            if (!m_timerForLabel->running()) m_timerForLabel->start();
        } else {
            showDemo();
        }
    }
    enable(FULLSCREEN);
}

void QuibloButtons::showDemo() {
    rt::Clip* logo = m_parent ? m_parent->logo() : nullptr;
    if (!logo) return;
    logo->gotoAndStop("demo");
    if (rt::ClipText* label = logo->childText("label")) label->setText("DEMO");
}

void QuibloButtons::labelTimer() {
    showDemo();
    enable(FULLSCREEN);
    m_firstShow = false;
}

void QuibloButtons::onCreditAdded() {
    // Credit stops a waiting demo label, and it also uses up the first showing, so the next one
    // comes without a wait.
    if (m_timerForLabel) m_timerForLabel->stop();
    m_firstShow = false;
}

bool QuibloButtons::isAutoPlay() const { return AUTOPLAY < m_buttons.size() && m_buttons[AUTOPLAY]->_triggered(); }

bool QuibloButtons::isMute() const { return SOUND < m_buttons.size() && m_buttons[SOUND]->_triggered(); }

void QuibloButtons::setAutoPlay(bool on) {
    // The state is set by a press, which flips it, so nothing is pressed when it already stands
    // right; an extra press would turn it the wrong way.
    if (AUTOPLAY >= m_buttons.size() || m_buttons[AUTOPLAY]->_triggered() == on) return;
    m_buttons[AUTOPLAY]->_press();
}

void QuibloButtons::setMute(bool on) {
    if (SOUND >= m_buttons.size() || m_buttons[SOUND]->_triggered() == on) return;
    m_buttons[SOUND]->_press();
}

}  // namespace app
