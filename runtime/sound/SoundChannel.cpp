#include "runtime/sound/SoundChannel.h"

#include <algorithm>
#include <cmath>

#include "runtime/sound/SoundMixer.h"

namespace rt {

double SoundChannel::clampVolume(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

SoundChannel::SoundChannel(SoundMixer& mixer, SoundChannelId id, std::string name, double volume)
    : mixer_(&mixer), mixerAlive_(mixer.lifeToken()), id_(id), name_(std::move(name)), volume_(clampVolume(volume)) {}

void SoundChannel::setVolume(double volume) {
    volume_ = clampVolume(volume);
    if (playing_ && !mixerAlive_.expired()) mixer_->channelVolumeChanged(*this);
}

double SoundChannel::effectiveVolume() const {
    if (mixerAlive_.expired()) return 0;
    return volume_ * mixer_->volume();
}

void SoundChannel::stop() {
    if (!playing_) return;
    if (mixerAlive_.expired()) {
        playing_ = false;
        return;
    }
    mixer_->stopChannel(*this);
}

}  // namespace rt
