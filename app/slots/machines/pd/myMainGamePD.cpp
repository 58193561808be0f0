/*
 * Drives the two figures and the symbol effects around the reels. spinStarted() clears the last
 * spin's cells, showLineItem() collects new ones from each line item's mask, and onOffer() and
 * onOfferEnd() start and stop their animation. The mascot's next idle sequence depends on the
 * label it last played, with m_noAction deciding on yawns; the mouse turns fuse changes into its
 * suffix and sequences. Reactions to a spin or a win go in as queries beside the running sequence.
 */
#include "app/slots/machines/pd/myMainGamePD.h"

#include <cmath>

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/machines/pd/MainPD.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

bool isOneOf(const std::string& label, std::initializer_list<const char*> labels) {
    for (const char* l : labels)
        if (label == l) return true;
    return false;
}

// Amounts are 64-bit but the strip takes 32-bit numbers: -1 becomes 0 and 5000000000 becomes
// 4294967295 instead of wrapping.
uint32_t clampScene(int64_t v) { return v < 0 ? 0 : v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v); }

}  // namespace

MainGameFamily::Values myMainGamePD::pdValues() {
    Values v;
    v.gap = 0;
    v.bonusAnnouncement = 260;
    v.lineMasks = true;
    return v;
}

myMainGamePD::myMainGamePD(rt::Clip* screen, IGameShell* shell) : MainGameFamily(screen, shell, pdValues()) {
    rt::Random* r = shell ? shell->context().random : nullptr;
    m_pellidor = std::make_unique<myAnimation>(clip("pellidor"), r);
    m_mouse = std::make_unique<myAnimation>(clip("mouse"), r);
}

// In a destructor the call binds to this class's remove(), which ends with the family's.
myMainGamePD::~myMainGamePD() { remove(); }

void myMainGamePD::remove() {
    m_animElements.clear();
    if (m_pellidor) m_pellidor->remove();
    if (m_mouse) m_mouse->remove();
    MainGameFamily::remove();
}

double myMainGamePD::random() const {
    rt::Random* r = shell() ? shell()->context().random : nullptr;
    // Without a random source the result is 0.0, so the choices below become fixed: chSm1 and,
    // where it is drawn, wipe.
    return r ? r->nextDouble() : 0.0;
}

void myMainGamePD::go(const char* name, const char* label, bool play) {
    if (rt::Clip* c = clip(name)) {
        if (play) c->gotoAndPlay(label);
        else c->gotoAndStop(label);
    }
}

void myMainGamePD::setWin(int64_t value) {
    if (value == 0) shell()->setWin(std::string());
    else showWin(value);
}

void myMainGamePD::showWin(int64_t value) {
    if (value < 100000) shell()->setWin(std::to_string(value) + " ");
    else shell()->setWin(value);
}

void myMainGamePD::resetMascot() {
    shell()->setCredit(shell()->getCredit());
    m_mouse->setSuffix(shell()->getFuse() != 0 ? "U" : "");
    m_mouse->setSequence("up").play();
    m_pellidor->setSequence("init").clearQuery().play();
    go("gear", "play", false);
    go("carbon", "loop", true);
    m_noAction = 0;
}

void myMainGamePD::updateAnimation() {
    // While the reels turn the mascot only counts its idle time from zero.
    if (mode() == ROTATE) {
        m_noAction = 0;
        return;
    }
    ++m_noAction;
    // A running or waiting sequence is left alone; a new one is chosen only at its real end.
    if (!m_pellidor->realEnd() || m_pellidor->wait()) return;
    rt::Clip* c = m_pellidor->animation();
    const std::string label = c ? c->currentLabel() : "";
    // After take, bam or wipe the mascot does not take again. The idle tests run from the larger
    // limit down, since 7201 also exceeds 2700; at exactly 2700 there is no yawn yet.
    if (isOneOf(label, {"take", "bam", "wipe"})) m_pellidor->setSequence("_wait_:120,_wait_:120,check,_wait_:120");
    else if (m_noAction > YAWN_TWICE) m_pellidor->setSequence("yawn,take,_wait_:120,blink,_wait_:120,yawn");
    else if (m_noAction > YAWN) m_pellidor->setSequence("take,_wait_:120,blink,_wait_:120,yawn");
    else m_pellidor->setSequence("take,_wait_:120,blink,_wait_:120");
    m_pellidor->play();
}

void myMainGamePD::afterUpdate() {
    m_pellidor->update();
    if (m_mouse->realEnd() && !m_mouse->wait()) {
        rt::Clip* c = m_mouse->animation();
        if (c && c->currentLabel() == "down") {
            m_mouse->setSequence("umbrella").play();
            m_mouse->setQuery("up");
            if (shell()) shell()->playSound("main_mouse");
        } else {
            m_mouse->setSequence("_wait_:120,blink,scratch,_wait_:120").play();
        }
    }
    m_mouse->update();
}

void myMainGamePD::onFuse() {
    const bool fuse = shell()->getFuse() != 0;
    rt::Clip* c = m_mouse->animation();
    // When the fuse is lost, down and umbrellaU are cut short with up, while other labels continue
    // in the plain look.
    if (!fuse && m_mouse->suffix() == "U") {
        m_mouse->setSuffix("");
        const std::string label = c ? c->currentLabel() : "";
        if (!c || label == "down" || label == "umbrellaU") {
            m_mouse->setSequence("up").play();
            return;
        }
        // The same moment of the plain look: as far into the plain label as into the fuse's.
        const int frame = c->currentFrame();
        // Jumping to the label's start reveals how far in the mouse was: at frame 57 with a label
        // starting at 50 the offset is 7, and a plain label starting at 20 resumes at 27. A label
        // without the final U returns to frame 57.
        c->gotoAndPlay(label);
        const int offset = frame - c->currentFrame();
        if (!label.empty() && label.back() == 'U') {
            c->gotoAndPlay(label.substr(0, label.size() - 1));
            c->gotoAndPlay(c->currentFrame() + offset);
        } else {
            c->gotoAndPlay(frame);
        }
    } else if (fuse && m_mouse->suffix() != "U") {
        // The suffix is plain while down starts, because afterUpdate() looks for the bare label; U
        // is set afterwards for the sequences that follow.
        m_mouse->setSuffix("");
        m_mouse->clearQuery().setSequence("down").play();
        m_mouse->setSuffix("U");
    }
}

void myMainGamePD::showLineItem(const std::vector<std::string>& item, size_t token, int64_t line, int64_t amount) {
    const int64_t symbol = MathLine::toWhole(item[1]);
    // An item without a mask names no cells.
    const std::string mask = item.size() > 4 ? item[4] : std::string();
    uint32_t count = 0;
    // A mask of 12-0- gives the cells "0,1", "1,2" and "3,0" and a count of 3; characters past the
    // fifth are ignored.
    for (size_t r = 0; r < 5 && r < mask.size(); ++r) {
        if (mask[r] == '-') continue;
        m_animElements.push_back(std::to_string(r) + "," + mask[r]);
        ++count;
    }
    m_lineWon = true;
    if (auto* pd = dynamic_cast<MainPD*>(shell()))
        pd->setMsgBox(IMsgBox::WIN, clampScene(line), clampScene(amount), clampScene(symbol), count);
    else shell()->setMsgBox(IMsgBox::WIN, clampScene(line), clampScene(amount));
    if (token == 5) m_pellidor->addQuery(random() < 0.5 ? "chSm1" : "chSm2");
}

void myMainGamePD::mascotItemsShown() {
    if (bonusWait().empty()) return;
    if (!m_lineWon) m_pellidor->addQuery(random() < 0.5 ? "chSm1" : "chSm2");
    m_pellidor->addQuery("smile");
}

void myMainGamePD::spinStarted() {
    m_animElements.clear();
    m_lineWon = false;
    go("gear", "play", true);
    go("carbon", "play", true);
    rt::Clip* c = m_pellidor->animation();
    const std::string label = c ? c->currentLabel() : "";
    // From take or bam, a draw of 0.2 gives floor 0 and wipe, 0.5 gives 1 and bam, so wipe comes
    // about one time in three; wipe itself is followed by bam.
    if (!isOneOf(label, {"take", "bam", "wipe"})) m_pellidor->setQuery("take,bam");
    else if (label == "wipe") m_pellidor->setQuery("bam");
    else m_pellidor->setQuery(std::floor(random() * 3) == 0 ? "wipe" : "bam");
}

void myMainGamePD::onReelsStopped() {
    go("gear", "play", false);
    go("carbon", "loop", true);
}

void myMainGamePD::onOffer() {
    for (const std::string& cell : m_animElements) {
        // Reel and row are single characters with the comma at index 1, so "3,1" means reel 3, row
        // 1; ANIMATED_SYMBOL + 1 makes the label play3.
        const int reel = cell[0] - '0';
        const int row = cell[2] - '0';
        if (myRail* r = rail(reel)) r->animateOneElement(row, "play" + std::to_string(ANIMATED_SYMBOL + 1));
    }
}

void myMainGamePD::onOfferEnd() {
    for (int i = 0; i < 5; ++i)
        if (myRail* r = rail(i)) r->stopAnimateElement(ANIMATED_SYMBOL);
}

}  // namespace app
