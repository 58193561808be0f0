#pragma once
#include <cstdint>
#include <functional>

#include "runtime/sound/Sound.h"

namespace rt {

using SoundChannelId = uint64_t;

// What makes channels heard. The mixer tells it every start, stop and volume change with the
// effective volume (channel volume times the global volume); a backend reports a channel that
// ended by itself through the end handler.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // timesToPlay 0 means until stopped.
    virtual void start(SoundChannelId id, const Sound& sound, double volume, int timesToPlay) = 0;
    virtual void stop(SoundChannelId id) = 0;
    virtual void setVolume(SoundChannelId id, double volume) = 0;

    void setEndHandler(std::function<void(SoundChannelId)> handler) { onEnded_ = std::move(handler); }

protected:
    void reportEnded(SoundChannelId id) {
        if (onEnded_) onEnded_(id);
    }

private:
    std::function<void(SoundChannelId)> onEnded_;
};

}  // namespace rt
