/*
 * Turns started sounds into 16-bit mono samples and keeps them queued on an SDL device. Starting a
 * channel loads its file through a cache, where it is held as float samples at kRate, and adds a
 * voice that shares them. A loop timer calls the feeding step, which measures what the device
 * still holds and has the mixer make up the difference. The mixer advances the voices, so playback
 * position and end reports follow the samples produced, not a clock. Without a device the timer is
 * not started and a caller drives the mixer directly.
 */
#include "runtime/window/SdlAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/core/Trace.h"
#include "runtime/sound/Sound.h"
#include "runtime/window/SdlLibrary.h"
#include "runtime/window/SdlWindow.h"

namespace rt {

namespace {

constexpr const char* kAudioTrace = "sound";
constexpr size_t kMaxWavBytes = 64u * 1024u * 1024u;

// The caller must have checked that four bytes exist from at on. Going through uint8_t keeps bytes
// of 0x80 and above from being sign-extended into the higher bits.
uint32_t le32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

uint16_t le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

}  // namespace

// Walks the chunks first and judges the format afterwards, so the format and data chunks may come
// in either order. Channels are then averaged, and the result is resampled if the rate differs.
std::optional<std::vector<float>> SdlAudio::decodeWav(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::string_view data;
    bool haveFormat = false, haveData = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = le32(b, at + 4);
        at += 8;
        // Cannot underflow, as the loop condition left room for the 8 header bytes. A chunk that
        // claims more than the remaining bytes rejects the whole input.
        if (size > b.size() - at) return std::nullopt;
        if (id == "fmt " && size >= 16) {
            format = le16(b, at);
            channels = le16(b, at + 2);
            rate = le32(b, at + 4);
            bits = le16(b, at + 14);
            haveFormat = true;
        } else if (id == "data") {
            data = b.substr(at, size);
            haveData = true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at += size + (size & 1u);
    }
    if (!haveFormat || !haveData || format != 1 || channels < 1 || channels > 8 || rate < 1000 || rate > 192000 ||
        (bits != 8 && bits != 16))
        return std::nullopt;
    // For 16-bit stereo this is 2 * 2 = 4 bytes. The division below drops an incomplete last
    // frame.
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8u);
    const size_t frames = data.size() / frameBytes;
    std::vector<float> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (size_t c = 0; c < channels; ++c) {
            const size_t p = f * frameBytes + c * (bits / 8u);
            // 16-bit samples are signed, 8-bit ones unsigned around 128: 0 becomes -1, 128 becomes
            // 0 and 255 about 0.992.
            sum += bits == 16 ? static_cast<float>(static_cast<int16_t>(le16(data, p))) / 32768.0f
                              : (static_cast<float>(static_cast<uint8_t>(data[p])) - 128.0f) / 128.0f;
        }
        mono[f] = sum / static_cast<float>(channels);
    }
    if (rate == static_cast<uint32_t>(kRate)) return mono;
    // To the device's rate, straight between neighbours.
    const double step = static_cast<double>(rate) / kRate;
    // At 22050 Hz the step is 0.5, so 100 frames become 200. The last one reads position 99.5,
    // where frame 99 has no right neighbour and is used for both ends.
    const auto outFrames = static_cast<size_t>(std::floor(static_cast<double>(frames) / step));
    std::vector<float> out(outFrames);
    for (size_t i = 0; i < outFrames; ++i) {
        const double src = static_cast<double>(i) * step;
        const auto j = static_cast<size_t>(src);
        const auto t = static_cast<float>(src - static_cast<double>(j));
        const float a = mono[j], c = j + 1 < frames ? mono[j + 1] : a;
        out[i] = a + (c - a) * t;
    }
    return out;
}

std::unique_ptr<SdlAudio> SdlAudio::open(EventLoop& loop, std::vector<std::filesystem::path> roots,
                                         std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlAudio> {
        if (error) *error = why;
        return nullptr;
    };
    const SystemLibraryLeaks ignored;
    std::string why;
    const SdlLibrary* sdl = SdlLibrary::load(&why);
    if (sdl == nullptr) return fail(why);
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(sdl->GetError());
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr;  // samples are queued from the loop
    SDL_AudioSpec have{};
    // The final 0 allows no deviation from the wanted format: SDL converts if the hardware
    // differs, so the queue can be counted as mono 16-bit at kRate.
    const SDL_AudioDeviceID dev = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        // Fetched before the subsystem is shut down, since later SDL calls may replace the error
        // text.
        why = sdl->GetError();
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    // SDL opens devices paused; queued samples would not play without this.
    sdl->PauseAudioDevice(dev, 0);
    return std::unique_ptr<SdlAudio>(new SdlAudio(loop, sdl, std::move(roots), dev));
}

SdlAudio::SdlAudio(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

SdlAudio::SdlAudio(EventLoop& loop, const SdlLibrary* sdl, std::vector<std::filesystem::path> roots, uint32_t device)
    : sdl_(sdl), device_(device), roots_(std::move(roots)) {
    feeder_ = Timer::every(loop, kFeedMs, [this] { feed(); });
}

// Undoes open in reverse order. Without a device sdl_ is null and must not be touched.
SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        const SystemLibraryLeaks ignored;
        sdl_->CloseAudioDevice(device_);
        sdl_->QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Failures are cached as null too, so a bad name is searched and warned about once, and a file
// that appears later is not noticed.
std::shared_ptr<const std::vector<float>> SdlAudio::load(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = cache_.find(file);
    if (it != cache_.end()) return it->second;
    std::shared_ptr<const std::vector<float>> pcm;
    std::vector<std::filesystem::path> candidates;
    const std::filesystem::path f(file);
    if (f.is_absolute()) candidates.push_back(f);
    else
        for (const auto& r : roots_) candidates.push_back(r / f);
    bool found = false;
    for (const auto& p : candidates) {
        std::error_code ec;
        // On an error file_size returns the largest value, so such a file is skipped as well.
        if (!std::filesystem::is_regular_file(p, ec) || std::filesystem::file_size(p, ec) > kMaxWavBytes) continue;
        found = true;
        std::ifstream in(p, std::ios::binary);
        std::ostringstream buf;
        buf << in.rdbuf();
        if (auto samples = decodeWav(buf.str())) {
            pcm = std::make_shared<const std::vector<float>>(std::move(*samples));
            break;
        }
        // The search goes on: a readable file of the same name below a later root can still be
        // used.
        traceWarning(kAudioTrace, "sound file " + p.string() + " is no WAV this player reads; it is silent");
    }
    if (!found) traceWarning(kAudioTrace, "sound file " + file + " not found; it is silent");
    cache_[file] = pcm;
    return pcm;
}

void SdlAudio::start(SoundChannelId id, const Sound& sound, double volume, int timesToPlay) {
    Voice v;
    v.id = id;
    v.pcm = load(sound.file);
    // Without samples the stated duration sets the length: 500 ms gives 22050 silent frames.
    v.length = v.pcm ? v.pcm->size() : static_cast<size_t>(std::max(0.0, sound.durationMs) * kRate / 1000);
    v.volume = std::clamp(volume, 0.0, 1.0);
    v.timesLeft = std::max(0, timesToPlay);
    voices_.push_back(std::move(v));
}

// Removes the voices without reporting them as ended; an unknown id does nothing.
void SdlAudio::stop(SoundChannelId id) {
    std::erase_if(voices_, [&](const Voice& v) { return v.id == id; });
}

void SdlAudio::setVolume(SoundChannelId id, double volume) {
    for (Voice& v : voices_) {
        if (v.id == id) v.volume = std::clamp(volume, 0.0, 1.0);
    }
}

std::vector<int16_t> SdlAudio::mix(size_t frames) {
    std::vector<float> acc(frames, 0.0f);
    std::vector<SoundChannelId> ended;
    for (Voice& v : voices_) {
        size_t i = 0;
        while (i < frames) {
            // Must come before the copying: with a length of 0 the position would never advance
            // and the loop would not finish. Decoded sound with no frames ends at once, whatever
            // its play count.
            if (v.length == 0) {
                if (!v.pcm) break;  // silent until stopped
                ended.push_back(v.id);
                break;
            }
            // Up to the end of the buffer or of this play, whichever is nearer. With length 100,
            // position 80 and 50 frames wanted, 20 are taken, then 30 from the start.
            const size_t n = std::min(frames - i, v.length - v.pos);
            if (v.pcm) {
                const auto vol = static_cast<float>(v.volume);
                for (size_t k = 0; k < n; ++k) acc[i + k] += (*v.pcm)[v.pos + k] * vol;
            }
            i += n;
            v.pos += n;
            if (v.pos >= v.length) {
                v.pos = 0;
                // 1 marks the last play, higher counts go down by one, and 0 matches neither test
                // and so repeats until stopped.
                if (v.timesLeft == 1) {
                    ended.push_back(v.id);
                    break;
                }
                if (v.timesLeft > 1) --v.timesLeft;
            }
        }
    }
    // Done before the reports, so that a handler restarting the same id does not lose its new
    // voice.
    std::erase_if(voices_, [&](const Voice& v) { return std::find(ended.begin(), ended.end(), v.id) != ended.end(); });
    // The upper clamp makes full scale 32767; a plain 1.0 would give 32768, which int16_t cannot
    // hold.
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(acc[i], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    // Reported after the mix: the mixer may start or stop channels in its handlers.
    for (SoundChannelId id : ended) reportEnded(id);
    return out;
}

void SdlAudio::feed() {
    if (device_ == 0) return;
    const size_t queued = sdl_->GetQueuedAudioSize(device_) / sizeof(int16_t);
    // 44100 * 70 / 1000 = 3087 frames; with 2000 still queued, 1087 are mixed.
    const auto target = static_cast<size_t>(kRate) * kQueuedMs / 1000;
    if (queued >= target) return;
    const std::vector<int16_t> chunk = mix(target - queued);
    // SDL copies the samples, so the local buffer may go away.
    sdl_->QueueAudio(device_, chunk.data(), static_cast<Uint32>(chunk.size() * sizeof(int16_t)));
}

}  // namespace rt
