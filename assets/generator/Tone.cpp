/*
 * Computes short sounds sample by sample and stores them as WAV files. A sample is a sine, or a
 * mean of three, shaped by a quick rise and an exponential decay, then faded at the very end. The
 * result is plain 16-bit values, which writeWav puts behind a header whose sizes come from the
 * sample count.
 */
#include "assets/generator/Tone.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace assetgen {

namespace {

// Rises from 0 to 1 in 5 ms, then decays to about e^-4 (2%) once `length` more has passed.
// `length` must not be zero.
double envelope(double t, double length) {
    const double attack = 0.005;
    if (t < attack) return t / attack;
    return std::exp(-4.0 * (t - attack) / length);
}

// Shifting sends the low byte first whatever the machine's own byte order: 4410 in two bytes is 3A
// 11.
void writeLe(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// `ms` must not be negative, as it is cast to an unsigned size; 100 ms gives 2205 samples.
std::vector<int16_t> Tone::make(const std::string& kind, double frequency, int ms) {
    const size_t n = static_cast<size_t>(kSampleRate) * static_cast<size_t>(ms) / 1000;
    std::vector<int16_t> out(n, 0);
    const double length = ms / 1000.0;
    auto sine = [](double f, double t) { return std::sin(2.0 * std::numbers::pi * f * t); };
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double v = 0;
        if (kind == "tick") {
            v = sine(frequency, t) * envelope(t, length / 2.0);
        } else if (kind == "arpeggio") {
            static constexpr double steps[] = {1.0, 1.25, 1.5, 2.0};
            const double part = length / 4.0;
            // In 400 ms a note lasts 0.1 s, so t = 0.25 is note 2, 0.05 s into it, at 1.5 times
            // the base. The cap keeps rounding near the end from indexing past the four steps.
            const size_t k = std::min<size_t>(static_cast<size_t>(t / part), 3);
            const double local = t - part * static_cast<double>(k);
            v = sine(frequency * steps[k], t) * envelope(local, part);
        } else if (kind == "fanfare") {
            const double second = t < length / 2.0 ? 1.0 : 2.0;
            const double local = t < length / 2.0 ? t : t - length / 2.0;
            // Dividing by 3 keeps the chord within -1 to 1, so the scaling below fits 16 bits.
            v = (sine(frequency * second, t) + sine(frequency * second * 1.25, t) + sine(frequency * second * 1.5, t)) /
                3.0 * envelope(local, length / 2.0);
        } else {
            return {};
        }
        // Fade the last 5 ms so no file ends on a click.
        const double tail = length - t;
        if (tail < 0.005) v *= tail / 0.005;
        out[i] = static_cast<int16_t>(std::lround(v * 0.5 * 32767.0));
    }
    return out;
}

bool Tone::writeWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 36 header bytes plus the data.
    writeLe(out, 36 + dataBytes, 4);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    writeLe(out, 16, 4);  // fmt chunk size
    writeLe(out, 1, 2);   // PCM
    writeLe(out, 1, 2);   // mono
    writeLe(out, kSampleRate, 4);
    writeLe(out, kSampleRate * 2, 4);  // bytes per second
    writeLe(out, 2, 2);                // block align
    writeLe(out, 16, 2);               // bits per sample
    out.write("data", 4);
    writeLe(out, dataBytes, 4);
    for (int16_t s : samples) writeLe(out, static_cast<uint16_t>(s), 2);
    return static_cast<bool>(out);
}

}  // namespace assetgen
