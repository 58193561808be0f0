/*
 * Tracks the channels that play and passes their starts, stops and volumes to a replaceable
 * backend. play() lists a channel before the backend hears of it. The channel leaves the list
 * through stopChannel() or stopAll() when the program ends it, or through channelEnded() when the
 * backend reports the end, and only the last sends SOUND_COMPLETE. The backend is given the
 * channel's own volume times the global one, so 0.5 and 0.5 give 0.25.
 */
#include "runtime/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Trace.h"

namespace rt {

SoundMixer::SoundMixer() = default;

SoundMixer::SoundMixer(std::unique_ptr<SoundBackend> backend) : backend_(std::move(backend)) { attachBackend(); }

SoundMixer::~SoundMixer() {
    if (backend_) backend_->setEndHandler({});
    // Callers may hold the pointers play() gave them longer than the mixer lives, so the channels
    // are marked as not playing.
    for (auto& c : channels_) c->playing_ = false;
}

void SoundMixer::setBackend(std::unique_ptr<SoundBackend> backend) {
    if (backend_) backend_->setEndHandler({});
    backend_ = std::move(backend);
    attachBackend();
}

void SoundMixer::attachBackend() {
    if (!backend_) return;
    backend_->setEndHandler(life_.bind([this](SoundChannelId id) { channelEnded(id); }));
}

void SoundMixer::setVolume(double volume) {
    volume = SoundChannel::clampVolume(volume);
    // Compared after clamping: 1.7 becomes 1, which equals the initial volume, so the backend gets
    // no calls.
    if (volume == volume_) return;
    volume_ = volume;
    if (!backend_) return;
    for (const auto& c : channels_) backend_->setVolume(c->id(), c->volume() * volume_);
}

std::shared_ptr<SoundChannel> SoundMixer::play(std::string_view name, double volume, int timesToPlay) {
    const Sound* sound = registry_.find(name);
    if (sound == nullptr) {
        traceWarning("sound", "no sound named '" + std::string(name) + "'");
        return nullptr;
    }
    return play(*sound, volume, timesToPlay);
}

std::shared_ptr<SoundChannel> SoundMixer::play(const Sound& sound, double volume, int timesToPlay) {
    // A negative count plays once, while 0 goes through unchanged and repeats.
    if (timesToPlay < 0) timesToPlay = 1;
    auto channel = std::make_shared<SoundChannel>(*this, nextId_++, sound.name, volume);
    channels_.push_back(channel);
    if (backend_) backend_->start(channel->id(), sound, channel->volume() * volume_, timesToPlay);
    return channel;
}

void SoundMixer::stopChannel(SoundChannel& channel) {
    auto it = std::find_if(channels_.begin(), channels_.end(),
                           [&](const std::shared_ptr<SoundChannel>& c) { return c.get() == &channel; });
    channel.playing_ = false;
    if (it == channels_.end()) return;
    // Keep the channel alive while the backend hears of it.
    std::shared_ptr<SoundChannel> keep = *it;
    channels_.erase(it);
    if (backend_) backend_->stop(keep->id());
}

void SoundMixer::stopAll() {
    std::vector<std::shared_ptr<SoundChannel>> all;
    // With the list emptied first, an end report that arrives during the loop finds no channel and
    // cannot disturb the iteration.
    all.swap(channels_);
    for (auto& c : all) {
        c->playing_ = false;
        if (backend_) backend_->stop(c->id());
    }
}

void SoundMixer::channelEnded(SoundChannelId id) {
    auto it = std::find_if(channels_.begin(), channels_.end(),
                           [&](const std::shared_ptr<SoundChannel>& c) { return c->id() == id; });
    if (it == channels_.end()) return;
    std::shared_ptr<SoundChannel> channel = *it;
    // The channel is off the list and marked as ended before listeners run, so a listener may
    // start or stop sounds.
    channels_.erase(it);
    channel->playing_ = false;
    channel->dispatchEventWith(SoundChannel::SOUND_COMPLETE);
}

void SoundMixer::channelVolumeChanged(const SoundChannel& channel) {
    if (backend_) backend_->setVolume(channel.id(), channel.volume() * volume_);
}

}  // namespace rt
