#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Short generated sounds, written as 16-bit PCM mono WAV files.
class Tone {
public:
    static constexpr int kSampleRate = 22050;

    // "tick" (a decaying blip), "arpeggio" (four rising notes) or "fanfare" (a major chord and
    // its octave); empty for an unknown kind.
    static std::vector<int16_t> make(const std::string& kind, double frequency, int ms);
    static bool writeWav(const std::string& path, const std::vector<int16_t>& samples);
};

}  // namespace assetgen
