#pragma once
#include <string>

#include "app/view/zantrova/IZantrovaGame.h"

namespace app {

// A base for a machine clip without a shell of its own: the panel frames it at 1000 x 640. It
// keeps the panel and plays sounds through the sound channels of its "blue_screen". A machine
// built on it adds setCrypt and init.
class GameLoader : public IZantrovaGame {
public:
    static constexpr double FRAME_WIDTH = 1000;
    static constexpr double FRAME_HEIGHT = 640;

    GameLoader(std::shared_ptr<const rt::ArtSymbol> symbol, std::string name, rt::SoundMixer* mixer = nullptr);

    void setButtons(QuibloButtons* panel) override { m_buttons = panel; }
    QuibloButtons* buttons() const { return m_buttons; }
    // Volume 1: the channel "sound" of blue_screen, sent to "none" and then to the name. Another
    // volume: the channel "soundVolume" at that volume.
    void playSound(const std::string& name, double volume = 1) override;
    void removedFromDisplay() override { remove(); }
    // Runs on removal from the display: disables and removes the panel, drops the rest.
    void remove();

    double soundSetting() const { return m_sound; }

protected:
    IZantrovaGame* m_main = nullptr;
    QuibloButtons* m_buttons = nullptr;
    double m_sound = 1;
};

}  // namespace app
