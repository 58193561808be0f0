#pragma once
#include <memory>
#include <string>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/sound/SoundBackend.h"

namespace rt {

class SoundMixer;

// One playing of a sound, handed out by SoundMixer::play. Raises "soundComplete" when the sound
// ends by itself (not on stop()). Outlives its mixer safely: once the mixer is gone it is idle.
class SoundChannel : public EventDispatcher {
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    SoundChannelId id() const { return id_; }
    const std::string& soundName() const { return name_; }
    bool isPlaying() const { return playing_; }

    // The channel's own volume, 0 to 1.
    double volume() const { return volume_; }
    void setVolume(double volume);
    // A volume as channels and the mixer keep it: clamped to 0 to 1, NaN as 0.
    static double clampVolume(double v);
    // What is heard: the channel's volume times the mixer's global volume.
    double effectiveVolume() const;

    void stop();

    // Made by the mixer only.
    SoundChannel(SoundMixer& mixer, SoundChannelId id, std::string name, double volume);

private:
    friend class SoundMixer;

    Weak<SoundMixer> mixer_;
    SoundChannelId id_;
    std::string name_;
    double volume_;
    bool playing_ = true;
};

}  // namespace rt
