#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/IHelpScreen.h"
#include "app/slots/etc/QuibloTimer.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;

// PLACEHOLDER for OT's help pages, until they are built: keeps the pay data of "HELP"; on entry
// it enables only START, stops all sounds 50 ms later, and returns to the main screen when
// START is released. It shows no pages.
class myHelpOT : public IHelpScreen {
public:
    myHelpOT(rt::Clip* clip, IGameShell* shell);

    void setData(const std::string& text) override { m_data = text; }
    void reset() override;
    void update() override;
    void remove() override;

    const std::string& data() const { return m_data; }

private:
    rt::Clip* m_clip;
    IGameShell* m_shell;
    std::string m_data;
    std::unique_ptr<QuibloTimer> m_soundTimer;
    bool m_startHeld = false;
};

}  // namespace app
