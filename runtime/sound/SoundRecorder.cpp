/*
 * Logs the backend calls as entries and mirrors the running channels in active_. With a loop,
 * start() also sets a timer that stands for the sound running out: it logs an End entry and
 * reports the end to the handler. stop() cancels that timer, so a stopped channel gets no End
 * entry later.
 */
#include "runtime/sound/SoundRecorder.h"

namespace rt {

SoundRecorder::SoundRecorder(const Clock& clock) : clock_(clock) {}

SoundRecorder::SoundRecorder(EventLoop& loop) : clock_(loop.clock()), loop_(&loop) {}

SoundRecorder::~SoundRecorder() {
    if (loop_ == nullptr) return;
    // The timer callbacks capture this, so none may fire after destruction.
    for (const auto& [id, timer] : endTimers_) loop_->cancel(timer);
}

void SoundRecorder::record(Kind kind, SoundChannelId id, const std::string& name, double volume,
                           const std::string& file) {
    entries_.push_back(Entry{kind, id, name, volume, clock_.monotonicUs() / 1000, file});
}

void SoundRecorder::start(SoundChannelId id, const Sound& sound, double volume, int timesToPlay) {
    record(Kind::Play, id, sound.name, volume, sound.file);
    active_[id] = entries_.back();
    // An endless sound (0 plays) or one without a known length gets no timer and runs until
    // stop().
    if (loop_ == nullptr || sound.durationMs <= 0 || timesToPlay <= 0) return;
    // A sound of 1500 ms played twice ends after 3000 ms.
    const double lengthMs = sound.durationMs * timesToPlay;
    endTimers_[id] = loop_->callLater(lengthMs, [this, id] {
        endTimers_.erase(id);
        auto it = active_.find(id);
        if (it == active_.end()) return;
        // Copied because erasing the entry destroys the name it holds.
        const std::string name = it->second.name;
        const double vol = it->second.volume;
        active_.erase(it);
        record(Kind::End, id, name, vol);
        // Comes last, since the handler may call back into start() or stop().
        reportEnded(id);
    });
}

void SoundRecorder::stop(SoundChannelId id) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    record(Kind::Stop, id, it->second.name, it->second.volume);
    active_.erase(it);
    auto t = endTimers_.find(id);
    if (t != endTimers_.end()) {
        if (loop_ != nullptr) loop_->cancel(t->second);
        endTimers_.erase(t);
    }
}

void SoundRecorder::setVolume(SoundChannelId id, double volume) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    // Kept current so that a later Stop or End entry carries the volume last set.
    it->second.volume = volume;
    record(Kind::Volume, id, it->second.name, volume);
}

std::vector<SoundRecorder::Entry> SoundRecorder::entries(Kind kind) const {
    std::vector<Entry> out;
    for (const auto& e : entries_) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

size_t SoundRecorder::playCount(std::string_view name) const {
    size_t n = 0;
    for (const auto& e : entries_) {
        if (e.kind == Kind::Play && (name.empty() || e.name == name)) ++n;
    }
    return n;
}

std::vector<std::string> SoundRecorder::playedNames() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.kind == Kind::Play) out.push_back(e.name);
    }
    return out;
}

}  // namespace rt
