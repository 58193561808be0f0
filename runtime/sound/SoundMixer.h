#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/sound/SoundBackend.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundRegistry.h"

namespace rt {

// The application's sound output: the registry of sounds, the channels that play, and the
// global volume. A global volume of 0 is the mute switch: every channel, the clips' frame
// sounds included, is then heard at 0 and comes back at its own volume when the global volume
// returns. Without a backend channels still start, stop and end, but nothing is heard.
class SoundMixer {
public:
    SoundMixer();
    explicit SoundMixer(std::unique_ptr<SoundBackend> backend);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    SoundRegistry& sounds() { return registry_; }
    const SoundRegistry& sounds() const { return registry_; }

    void setBackend(std::unique_ptr<SoundBackend> backend);
    SoundBackend* backend() const { return backend_.get(); }

    // Global volume, 0 to 1 (values outside are clamped, NaN reads as 0).
    void setVolume(double volume);
    double volume() const { return volume_; }
    bool isMuted() const { return volume_ <= 0; }

    // Starts a registered sound; an unknown name plays nothing (a trace line) and gives null.
    // timesToPlay 0 repeats until stopped.
    std::shared_ptr<SoundChannel> play(std::string_view name, double volume = 1, int timesToPlay = 1);
    // Starts this sound, registered or not (an art frame's own sound).
    std::shared_ptr<SoundChannel> play(const Sound& sound, double volume = 1, int timesToPlay = 1);
    // Stops every channel that plays.
    void stopAll();
    std::vector<std::shared_ptr<SoundChannel>> playing() const { return channels_; }
    size_t playingCount() const { return channels_.size(); }

    // A backend's report that a channel ended by itself.
    void channelEnded(SoundChannelId id);

    std::weak_ptr<bool> lifeToken() const { return life_.token(); }

private:
    friend class SoundChannel;
    void stopChannel(SoundChannel& channel);
    void channelVolumeChanged(const SoundChannel& channel);
    void attachBackend();

    SoundRegistry registry_;
    std::unique_ptr<SoundBackend> backend_;
    std::vector<std::shared_ptr<SoundChannel>> channels_;
    double volume_ = 1;
    SoundChannelId nextId_ = 1;
    Life life_;
};

}  // namespace rt
