/*
 * Keeps one channel's volume within 0 to 1 and passes changes and stops to its mixer. The mixer is
 * held weakly and checked before each use; without it the channel is silent and stop only clears
 * the playing flag.
 */
#include "runtime/sound/SoundChannel.h"

#include <algorithm>
#include <cmath>

#include "runtime/sound/SoundMixer.h"

namespace rt {

double SoundChannel::clampVolume(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

SoundChannel::SoundChannel(SoundMixer& mixer, SoundChannelId id, std::string name, double volume)
    : mixer_(&mixer), id_(id), name_(std::move(name)), volume_(clampVolume(volume)) {}

void SoundChannel::setVolume(double volume) {
    volume_ = clampVolume(volume);
    if (SoundMixer* mixer = mixer_.get(); playing_ && mixer) mixer->channelVolumeChanged(*this);
}

// A channel at 0.5 under a global volume of 0.5 gives 0.25.
double SoundChannel::effectiveVolume() const {
    const SoundMixer* mixer = mixer_.get();
    return mixer ? volume_ * mixer->volume() : 0;
}

void SoundChannel::stop() {
    if (!playing_) return;
    SoundMixer* mixer = mixer_.get();
    if (!mixer) {
        playing_ = false;
        return;
    }
    mixer->stopChannel(*this);
}

}  // namespace rt
