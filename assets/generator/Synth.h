#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The slot machines' sounds, computed: each kind is a small recipe of tones, bells and filtered
// noise that sounds like what it names (a click, a reel's thud, a win chime, a fanfare...).
// Same arguments, same samples: the noise comes from a fixed-seed generator of our own.
class Synth {
public:
    static constexpr int kSampleRate = 22050;
    // Every sound is scaled to this mean loudness (RMS, of full scale), or less where its
    // loudest sample would pass kPeak (about -2 dB): short blips and long tunes sound alike.
    static constexpr double kLoudness = 0.2;
    static constexpr double kPeak = 0.8;

    // The kinds a recipe may name, in the order the README describes them.
    static const std::vector<std::string>& kinds();

    // Whether make() takes these: a known kind, 20 to 8000 Hz, 10 to 10000 ms.
    static bool accepts(const std::string& kind, double frequency, int ms);

    // `ms` long; `frequency` is the kind's base pitch in Hz and `step` what grows with the
    // sound's place in a series (a line's number, a tick's variant, a tune's variant). Empty for an
    // unknown kind, a length outside 10 to 10000 ms or a result that would be silent.
    static std::vector<int16_t> make(const std::string& kind, double frequency, int step, int ms);
};

}  // namespace assetgen
