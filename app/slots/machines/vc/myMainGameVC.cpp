/*
 * Adds the key meter, the bonus announcements and the idle man to the family's main game.
 * spinStarted counts the locks, itemsShown starts the meter or an announcement, and
 * presentationUpdate counts it down and then either lets the spin go on or opens the bonus or
 * super screen. m_bonus says whether a presentation is running and m_meter tells the meter from an
 * announcement, so both are set together.
 */
#include "app/slots/machines/vc/myMainGameVC.h"

#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/machines/vc/myManVC.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"

namespace app {

myMainGameVC::myMainGameVC(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, Values{}) {
    m_man = std::make_unique<myManVC>(this->clip("man"), shell ? shell->context().random : nullptr);
}

// remove() may already have run by then, so it has to bear a second call.
myMainGameVC::~myMainGameVC() { remove(); }

void myMainGameVC::remove() {
    if (m_man) m_man->remove();
    MainGameFamily::remove();
}

// The answer arrives through onMath and is kept in m_keyLvl for the meter.
void myMainGameVC::startRails(const std::string& text) {
    if (shell()) shell()->send("GETK");
    MainGameFamily::startRails(text);
}

// m_keyLvl and m_superKey are left alone because they carry over from one spin to the next.
void myMainGameVC::clearPresentation() {
    m_bonus = NONE;
    m_wait = 0;
    m_meter = false;
    m_pause = 0;
    m_item = 0;
    m_locks = 0;
}

void myMainGameVC::spinStarted() {
    clearPresentation();
    const auto& strips = elements();
    for (size_t r = 0; r < 5 && r < strips.size(); ++r) {
        const auto& strip = strips[r];
        // Takes the last three entries of a strip, 17 to 19 out of 20, or the whole strip if it is
        // shorter.
        for (size_t k = strip.size() > 3 ? strip.size() - 3 : 0; k < strip.size(); ++k)
            m_locks += MathLine::toWhole(strip[k]) == 0;
    }
}

void myMainGameVC::onMath(const std::string& command, const std::string& text) {
    if (command == "GETK") {
        m_keyLvl = text;
        return;
    }
    MainGameFamily::onMath(command, text);
}

// A reset can cut an announcement or the meter short; what it leaves would run on the next spin.
void myMainGameVC::resetMascot() {
    clearPresentation();
    m_man->reset();
    if (rt::Clip* key = clip("msgKey")) key->gotoAndStop("hide");
}

void myMainGameVC::updateAnimation() { m_man->step(); }

void myMainGameVC::wakeUp() { m_man->wakeUp(); }

// A second line win doesn't restart a toast already under way; mascotItemsShown lowers it later.
void myMainGameVC::mascotLineWin() {
    if (m_man->label() != "manToastUp") m_man->play("manToastUp");
}

void myMainGameVC::mascotItemsShown() {
    if (m_man->label() == "manToastUp") m_man->play("manToastDown");
}

void myMainGameVC::animate(int symbol) {
    for (int r = 0; r < 5; ++r)
        if (myRail* rail = this->rail(r)) rail->animateElement(symbol);
}

void myMainGameVC::stopAnimations() {
    for (int r = 0; r < 5; ++r) {
        if (myRail* rail = this->rail(r)) {
            rail->stopAnimateElement(0);
            rail->stopAnimateElement(1);
        }
    }
}

// The meter goes before any bonus item. Its end sets m_locks to 0, so the next call gets past it
// to the announcement. False means there is nothing to present.
bool myMainGameVC::itemsShown() {
    if (rt::Clip* key = clip("msgKey")) key->gotoAndStop("hide");
    if (m_locks == 2) {
        keyMeter();
        return true;
    }
    if (!bonusWait().empty()) {
        announce();
        return true;
    }
    return false;
}

// Level "3" plays "key3" for 80 frames. The first "+" plays "key9" for 135 and sets m_superKey, so
// a "+" at the next meter plays "key+"; any other level clears it again.
void myMainGameVC::keyMeter() {
    std::string label = "key" + m_keyLvl;
    const char* sound = "key_up";
    m_wait = METER;
    m_pause = METER_PAUSE;
    if (m_keyLvl == "+") {
        label = m_superKey ? "key+" : "key9";
        sound = m_superKey ? "key_max" : "key_full";
        m_wait = m_superKey ? METER : METER_FULL;
        m_pause = METER_PAUSE_KEY;
        m_superKey = 1;
    } else {
        m_superKey = 0;
    }
    if (rt::Clip* key = clip("msgKey")) key->gotoAndPlay(label);
    shell()->playSound(sound);
    shell()->setMsgBox(IMsgBox::NONE);
    animate(0);
    // Needed even for the meter, because presentationUpdate does nothing while m_bonus is NONE.
    m_bonus = KEY_OR_SUPER;
    m_meter = true;
}

// Only types 0 and 1 exist; any other first item is announced and played as the bonus game,
// so the presentation always ends.
void myMainGameVC::announce() {
    m_item = 0;
    if (bonusWait().front() == "0") {
        m_wait = SUPER_ANNOUNCEMENT;
        animate(0);
        shell()->playSound("bonus_key");
        m_bonus = KEY_OR_SUPER;
    } else {
        m_wait = BONUS_ANNOUNCEMENT;
        animate(1);
        shell()->playSound("bonus_music");
        m_bonus = BONUS_GAME;
    }
    m_meter = false;
}

// Returns true while it has used the step. The man is moved from here during the countdown.
bool myMainGameVC::presentationUpdate() {
    if (m_bonus == NONE || !shell()) return false;
    if (m_wait > 0) {
        --m_wait;
        updateAnimation();
        return true;
    }
    stopAnimations();
    if (m_meter) {
        m_locks = 0;
        m_bonus = NONE;
        m_meter = false;
        setDelay(m_pause);
        return true;
    }
    const auto& items = bonusWait();
    // Items "1", "0" give 240 frames, then 186 more for the chained super game. m_bonus keeps its
    // value meanwhile, so the bonus game still opens first.
    if (m_item + 1 < items.size() && items[m_item + 1] == "0") {
        ++m_item;
        animate(0);
        shell()->playSound("bonus_key");
        m_wait = CHAINED_ANNOUNCEMENT;
        shell()->setSecondBonus(true);
        return true;
    }
    const int screen = m_bonus == BONUS_GAME ? IGameShell::BONUS : IGameShell::SUPER;
    m_bonus = NONE;
    setMode(TAKE);
    shell()->setGame(screen);
    return true;
}

}  // namespace app
