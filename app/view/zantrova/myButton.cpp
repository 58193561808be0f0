/*
 * Tracks one button's press, hover and toggle state. An enabled press is latched until _read takes
 * it once; a release or _out drops it unread.
 */
#include "app/view/zantrova/myButton.h"

#include "app/view/zantrova/IZantrovaGame.h"
#include "runtime/clip/Clip.h"

namespace app {

myButton::myButton(rt::Clip* button, IZantrovaGame* game) : m_button(button), m_main(game) {
    if (m_button) m_button->gotoAndStop("dark");
}

void myButton::_enable(bool enabled) {
    if (!m_enabled && enabled) _setFrame("up");
    m_enabled = enabled;
}

void myButton::_disable() {
    if (!m_enabled) return;
    _enable(false);
    _setFrame("dark");
}

// A disabled button still records the hold and plays the sound, but it latches nothing and does
// not toggle.
void myButton::_press() {
    m_clicked = true;
    if (m_enabled) {
        _setFrame("down");
        m_read = true;
        if (m_checkBox || m_autoCheckBox) m_reverse = !m_reverse;
    }
    if (m_main) m_main->playSound("button_click", 0.2);
}

void myButton::_release() {
    m_clicked = false;
    if (m_enabled) _setFrame("up");
    m_read = false;
}

// The highlight flag lets repeated calls set the frame once, until _out clears it.
void myButton::_over() {
    if (m_highlight) return;
    _setFrame("over");
    m_highlight = true;
}

void myButton::_out() {
    m_clicked = false;
    m_highlight = false;
    m_read = false;
}

void myButton::_reverse() {
    _setFrame("up");
    if (m_checkBox || m_autoCheckBox) m_reverse = !m_reverse;
}

bool myButton::_read() {
    const bool r = m_read;
    // Cleared on reading, so one press is reported once.
    m_read = false;
    return r;
}

void myButton::_setFrame(const std::string&) {}

void myButton::remove() {
    m_button.reset();
    m_main.reset();
}

}  // namespace app
