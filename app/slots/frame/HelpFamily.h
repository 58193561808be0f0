#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/etc/QuibloTimer.h"
#include "app/slots/frame/IHelpScreen.h"
#include "app/slots/frame/myAnimation.h"
#include "app/slots/frame/myText.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;

// How one machine's help pages differ from the others.
struct HelpStyle {
    int pages = 5;
    bool winUpTo = true;       // a `textWinUpTo` display
    bool clickOnTurn = false;  // every page turn clicks, also from LINE1 and LINE9
    // Idle decorations: a clip name and the label list it loops over.
    std::vector<std::pair<std::string, std::string>> decorations;
};

// A machine's help pages: `page` and `screen` turned together, the bet limits and pay values of
// the server's "HELP" reply on digit displays, left back to the main game when START is
// released or the exit button is clicked.
class HelpFamily : public IHelpScreen {
public:
    // Cells of our art's displays, sized for the server's range.
    static constexpr uint32_t PLAY_TO_CELLS = 3;
    static constexpr uint32_t WIN_UP_TO_CELLS = 6;
    static constexpr uint32_t PAY_CELLS = 4;
    static constexpr int PAYS = 20;
    static constexpr int REPEAT_FRAMES = 30;
    static constexpr double SOUND_STOP_MS = 50;

    HelpFamily(rt::Clip* clip, IGameShell* shell, HelpStyle style);
    ~HelpFamily() override;

    void setData(const std::string& text) override;
    void reset() override;
    void update() override;
    void remove() override;

    void prevPage();
    void nextPage();
    void exit();

    int page() const { return m_page; }
    int pages() const { return m_style.pages; }
    // textPlayTo1 to 4 (1 to 4), textWinUpTo (5).
    const myText* playTo(int i) const;
    // textWin1 to textWin20.
    const myText* pay(int i) const;

private:
    rt::Clip* child(const char* name) const;
    rt::Clip* screenChild(const std::string& name) const;
    void turn(int delta, bool clicked);
    void showPage();

    HelpStyle m_style;
    rt::Weak<rt::Clip> m_clip;
    IGameShell* m_main;
    int m_page = 0;
    bool m_startHeld = false;
    int m_delay = 0;
    std::vector<std::unique_ptr<myText>> m_playTo;
    std::vector<std::unique_ptr<myText>> m_pays;
    std::unique_ptr<QuibloTimer> m_timer;
    std::vector<std::unique_ptr<myAnimation>> m_decorations;
    std::vector<std::pair<rt::Clip*, rt::ListenerId>> m_hooks;
};

}  // namespace app
