#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/sound/SoundBackend.h"

namespace rt {

// The backend until real playback exists, and what tests read: every start, stop, volume
// change and end, with the sound's name, the effective volume and the time. Made on a loop,
// it also ends channels of sounds with a known length when that time has passed (times the
// number of plays), as playback would.
class SoundRecorder final : public SoundBackend {
public:
    enum class Kind { Play, Stop, Volume, End };
    struct Entry {
        Kind kind;
        SoundChannelId channel;
        std::string name;
        double volume;     // effective volume at that moment
        int64_t timeMs;    // monotonic time of the clock
        std::string file;  // of the started sound
    };

    explicit SoundRecorder(const Clock& clock);
    explicit SoundRecorder(EventLoop& loop);
    ~SoundRecorder() override;
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    void start(SoundChannelId id, const Sound& sound, double volume, int timesToPlay) override;
    void stop(SoundChannelId id) override;
    void setVolume(SoundChannelId id, double volume) override;

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry> entries(Kind kind) const;
    // Starts of the named sound (every sound when the name is empty).
    size_t playCount(std::string_view name = {}) const;
    // Names of the started sounds, in order.
    std::vector<std::string> playedNames() const;
    // Channels that were started and have neither stopped nor ended, with their current volume.
    const std::map<SoundChannelId, Entry>& active() const { return active_; }
    void clear() { entries_.clear(); }

private:
    void record(Kind kind, SoundChannelId id, const std::string& name, double volume, const std::string& file = {});

    const Clock& clock_;
    EventLoop* loop_ = nullptr;
    std::vector<Entry> entries_;
    std::map<SoundChannelId, Entry> active_;
    std::map<SoundChannelId, TimerId> endTimers_;
};

}  // namespace rt
