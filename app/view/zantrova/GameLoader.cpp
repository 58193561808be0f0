/*
 * Plays a machine's sounds by sending channel clips inside its "blue_screen" to the frame label
 * named after the sound, and lets go of the button panel when the machine leaves the display.
 */
#include "app/view/zantrova/GameLoader.h"

#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/core/Trace.h"

namespace app {

GameLoader::GameLoader(std::shared_ptr<const rt::ArtSymbol> symbol, std::string name, rt::SoundMixer* mixer)
    : IZantrovaGame(std::move(symbol), std::move(name), mixer), m_main(this) {}

void GameLoader::playSound(const std::string& name, double volume) {
    if (m_buttons && m_buttons->triggered(QuibloButtons::SOUND)) return;
    rt::Clip* blue = childClip("blue_screen");
    if (!blue) {
        rt::traceWarning("slots", "game loader without blue_screen: no sound '" + name + "'");
        return;
    }
    rt::Clip* channel = blue->childClip(volume == 1 ? "sound" : "soundVolume");
    if (!channel) return;
    if (volume != 1) {
        m_sound = volume;
        channel->setSoundVolume(m_sound);
    }
    // The stop at "none" makes the next jump a change of frame even when the same sound is asked
    // for twice running.
    channel->gotoAndStop("none");
    channel->gotoAndStop(name);
}

void GameLoader::remove() {
    m_main = nullptr;
    if (m_buttons) {
        m_buttons->disableAll();
        m_buttons->remove();
        m_buttons = nullptr;
    }
    m_sound = 1;
}

}  // namespace app
