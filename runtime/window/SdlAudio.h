#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/sound/SoundBackend.h"

namespace rt {

struct SdlLibrary;

// The mixer's sounds heard through an SDL2 audio device: each channel's WAV (16- or 8-bit PCM,
// any rate, mono or stereo, made mono at the device's rate) at its effective volume, played the
// times asked (0: until stopped). Mixing runs on the loop: a timer keeps a short queue of
// samples filled on the device, so nothing runs on another thread. A sound without a readable
// file is silent but still ends after its length, as the recorder's would.
class SdlAudio final : public SoundBackend {
public:
    static constexpr int kRate = 44100;
    // Fed every kFeedMs, the device stays at least kQueuedMs - kFeedMs ahead: each feed is a
    // wake-up of the loop of its own.
    static constexpr int kFeedMs = 20;
    static constexpr int kQueuedMs = 70;  // what the device is kept ahead by

    // Nothing (and the reason) when no audio device opens. Sound files are looked up below the
    // roots in order (absolute paths as they are).
    static std::unique_ptr<SdlAudio> open(EventLoop& loop, std::vector<std::filesystem::path> roots,
                                          std::string* error = nullptr);
    // A mixer without a device (tests read mix()).
    explicit SdlAudio(std::vector<std::filesystem::path> roots);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void start(SoundChannelId id, const Sound& sound, double volume, int timesToPlay) override;
    void stop(SoundChannelId id) override;
    void setVolume(SoundChannelId id, double volume) override;

    // The next frames (mono, 16-bit) of every playing channel summed, clipped to the range;
    // channels that finish on the way are reported ended.
    std::vector<int16_t> mix(size_t frames);
    size_t voices() const { return voices_.size(); }

    // Mono samples at kRate from WAV bytes; nothing for anything else.
    static std::optional<std::vector<float>> decodeWav(std::string_view bytes);

private:
    SdlAudio(EventLoop& loop, const SdlLibrary* sdl, std::vector<std::filesystem::path> roots, uint32_t device);
    std::shared_ptr<const std::vector<float>> load(const std::string& file);
    void feed();

    struct Voice {
        SoundChannelId id = 0;
        std::shared_ptr<const std::vector<float>> pcm;  // null: silent for its length
        size_t length = 0;                              // frames of one play (0: endless silence)
        size_t pos = 0;
        double volume = 1;
        int timesLeft = 1;  // 0: until stopped
    };

    const SdlLibrary* sdl_ = nullptr;  // with a device only
    uint32_t device_ = 0;
    Timer feeder_;
    std::vector<std::filesystem::path> roots_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> cache_;
    std::vector<Voice> voices_;
};

}  // namespace rt
