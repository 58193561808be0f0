#pragma once
#include <memory>
#include <string>

#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

class IZantrovaGame;

// The state of one slot panel button: enabled, held, a press waiting to be read, highlighted,
// its kind (plain, toggle, auto toggle) and its toggle state. Every change of its look goes
// through the one hook _setFrame.
class myButton {
public:
    // Moves the clip to its frame "dark". The game plays the click sound of every press.
    myButton(rt::Clip* button, IZantrovaGame* game);
    virtual ~myButton() = default;
    myButton(const myButton&) = delete;
    myButton& operator=(const myButton&) = delete;

    bool _clicked() const { return m_clicked && m_enabled; }
    bool _reallyClicked() const { return m_clicked; }
    bool _enabled() const { return m_enabled; }
    virtual void _enable(bool enabled);
    void _disable();
    void _checkBox(bool flag) { m_checkBox = flag; }
    void _autoCheckBox(bool flag) { m_autoCheckBox = flag; }
    bool isCheckBox() const { return m_checkBox; }
    bool isAutoCheckBox() const { return m_autoCheckBox; }
    bool _triggered() const { return m_reverse; }
    virtual void _press();
    void _release();
    void _over();
    void _out();
    void _reverse();
    bool _read();
    bool highlighted() const { return m_highlight; }
    virtual void _setFrame(const std::string& frame);
    // Forgets the clip and the game; the button is not used afterwards.
    virtual void remove();

protected:
    rt::Weak<rt::Clip> m_button;
    rt::Weak<IZantrovaGame> m_main;

private:
    bool m_highlight = false;
    bool m_enabled = true;
    bool m_clicked = false;
    bool m_read = false;
    bool m_checkBox = false;
    bool m_reverse = false;
    bool m_autoCheckBox = false;
};

}  // namespace app
