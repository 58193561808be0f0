#include "assets/generator/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <numbers>

namespace assetgen {

namespace {

constexpr double kRate = Synth::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

enum class Wave { Sine, Square, Triangle };

double semis(double n) { return std::pow(2.0, n / 12.0); }

// A fixed-seed generator (xorshift32), so that the noise is the same on every run and build.
class Noise {
public:
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_ = 0x9E3779B9u;
};

// The sound being made, in seconds and linear amplitude.
class Buffer {
public:
    explicit Buffer(int ms) : s_(static_cast<size_t>(kRate * ms / 1000.0)) {}

    double length() const { return static_cast<double>(s_.size()) / kRate; }
    std::vector<double>& samples() { return s_; }

    // A tone from f0 sliding to f1, starting at `at` for `dur` seconds: a short attack, then an
    // exponential decay whose time constant is `decay` seconds (0: held, with a short release).
    void tone(double at, double dur, double f0, double f1, double amp, double decay, Wave wave = Wave::Sine,
              double vibrato = 0) {
        double phase = 0;
        forSpan(at, dur, [&](size_t i, double t) {
            const double f = f0 + (f1 - f0) * (t / dur) + vibrato * std::sin(kTwoPi * 6.0 * t) * f0;
            phase += kTwoPi * f / kRate;
            s_[i] += amp * envelope(t, dur, decay) * shape(wave, phase);
        });
    }
    // A struck metal: a few inharmonic partials that die at their own rates.
    void bell(double at, double f, double amp, double decay) {
        static constexpr double partials[][2] = {{1.0, 1.0}, {2.76, 0.5}, {5.4, 0.25}, {8.93, 0.12}};
        for (const auto& p : partials)
            tone(at, std::min(length() - at, decay * 6.0), f * p[0], f * p[0], amp * p[1], decay / p[0]);
    }
    // Noise through a one-pole low-pass whose corner slides from c0 to c1 Hz, with the part
    // below `highPass` Hz taken away.
    void noise(double at, double dur, double amp, double decay, double c0, double c1, double highPass = 0) {
        Noise gen;
        double low = 0, slow = 0;
        const double slowPole = 1.0 - std::exp(-kTwoPi * std::max(1.0, highPass) / kRate);
        forSpan(at, dur, [&](size_t i, double t) {
            const double corner = c0 + (c1 - c0) * (t / dur);
            low += (1.0 - std::exp(-kTwoPi * corner / kRate)) * (gen.next() - low);
            slow += slowPole * (low - slow);
            s_[i] += amp * envelope(t, dur, decay) * (highPass > 0 ? low - slow : low);
        });
    }
    // A held note with a soft attack and release, for tunes and chords.
    void note(double at, double dur, double f, double amp, Wave wave = Wave::Square) {
        tone(at, dur, f, f, amp, 0, wave);
    }
    void chord(double at, double dur, double root, std::initializer_list<double> steps, double amp,
               Wave wave = Wave::Square) {
        for (double st : steps) note(at, dur, root * semis(st), amp, wave);
    }

private:
    static double shape(Wave wave, double phase) {
        switch (wave) {
            case Wave::Sine: return std::sin(phase);
            case Wave::Square:
                // The first odd harmonics only: a reed's hollow colour without aliasing.
                return (std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7) *
                       0.8;
            case Wave::Triangle: return std::sin(phase) - std::sin(3 * phase) / 9 + std::sin(5 * phase) / 25;
        }
        return 0;
    }
    static double envelope(double t, double dur, double decay) {
        const double attack = 0.004, release = std::min(0.03, dur / 4);
        double e = t < attack ? t / attack : 1.0;
        if (decay > 0) e *= std::exp(-(t - std::min(t, attack)) / decay);
        if (dur - t < release) e *= (dur - t) / release;
        return e;
    }
    void forSpan(double at, double dur, const std::function<void(size_t, double)>& f) {
        const auto first = static_cast<size_t>(std::max(0.0, at) * kRate);
        const size_t last = std::min(s_.size(), static_cast<size_t>((at + dur) * kRate));
        for (size_t i = first; i < last; ++i) f(i, static_cast<double>(i) / kRate - at);
    }

    std::vector<double> s_;
};

using Recipe = std::function<void(Buffer&, double f, int step)>;

// A tune of `count` notes picked from a major scale by `variant`, over a bass on the root,
// ending on a held chord.
void tune(Buffer& b, double f, int variant, int count) {
    static constexpr int scale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
    static constexpr int walks[][8] = {{0, 2, 4, 7, 4, 5, 7, 9}, {4, 2, 0, 4, 7, 6, 5, 7}, {0, 4, 2, 5, 4, 7, 6, 9}};
    const auto& walk = walks[static_cast<size_t>(variant) % 3];
    const double tail = b.length() * 0.3;
    const double beat = (b.length() - tail) / count;
    for (int i = 0; i < count; ++i) {
        const double at = beat * i;
        const double pitch = f * semis(scale[static_cast<size_t>(walk[static_cast<size_t>(i) % 8])]);
        b.note(at, beat * 0.9, pitch, 0.35);
        if (i % 2 == 0) b.note(at, beat * 1.8, f / 2 * semis(i % 4 == 0 ? 0 : 7), 0.25, Wave::Triangle);
    }
    b.chord(b.length() - tail, tail, f * 2, {0, 4, 7}, 0.22);
    b.note(b.length() - tail, tail, f / 2, 0.3, Wave::Triangle);
}

const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> all = {
        // A button: a dry tick of noise and a short high ping.
        {"click",
         [](Buffer& b, double f, int) {
             b.noise(0, 0.012, 0.6, 0.003, 6000, 3000, 1500);
             b.tone(0, 0.04, f, f * 0.9, 0.5, 0.01);
         }},
        // A short pitched beep, a semitone higher for each step (the line and bet buttons).
        {"blip",
         [](Buffer& b, double f, int step) {
             const double p = f * semis(step);
             b.tone(0, b.length(), p, p * 1.06, 0.5, b.length() / 3, Wave::Triangle);
             b.tone(0, b.length(), p * 2, p * 2.1, 0.15, b.length() / 5);
         }},
        // A handle pulled and the reels let go: a clunk under a rising rush of air.
        {"whoosh",
         [](Buffer& b, double f, int) {
             b.noise(0, b.length(), 0.7, b.length() / 2, 400, 5000, 200);
             b.tone(0, 0.08, f, f * 0.5, 0.6, 0.03);
         }},
        // Reels running, made to loop: a clatter of `step` ticks a second, pitched about `f`, over a
        // low hum, both whole numbers of periods long, so the end runs on into the start without a seam.
        {"spinloop",
         [](Buffer& b, double f, int step) {
             const int ticks = std::max(1, static_cast<int>(std::lround(b.length() * std::max(1, step))));
             const double period = b.length() / ticks;
             for (int i = 0; i < ticks; ++i) {
                 b.noise(period * i, period * 0.6, 0.35, period * 0.15, 3000, 1200, 400);
                 b.tone(period * i, period * 0.5, f * (1 + 0.13 * (i % 3)), f * 0.8, 0.2, period * 0.1);
             }
             const double hum = std::round(b.length() * 55.0) / b.length();
             auto& s = b.samples();
             for (size_t i = 0; i < s.size(); ++i)
                 s[i] += 0.12 * std::sin(kTwoPi * hum * static_cast<double>(i) / kRate);
         }},
        // Something heavy landing: a falling low tone and a knock.
        {"thud",
         [](Buffer& b, double f, int) {
             b.tone(0, b.length(), f, f * 0.55, 0.8, b.length() / 4);
             b.noise(0, 0.03, 0.5, 0.008, 2500, 800);
         }},
        // Coins dropping one after another onto a pile, each a small bell of its own pitch.
        {"coins",
         [](Buffer& b, double f, int step) {
             static constexpr double pitches[] = {1.0, 1.19, 0.94, 1.33, 1.06, 1.26, 0.89, 1.12};
             const int count = std::max(3, step);
             const double gap = b.length() * 0.7 / count;
             for (int i = 0; i < count; ++i)
                 b.bell(gap * i + (i % 2) * gap * 0.2, f * pitches[static_cast<size_t>(i) % 8], 0.35, 0.06);
         }},
        // A line's win: two bright bells a fifth apart, pitched up two semitones for each line
        // shown before it, so that a run of line wins climbs.
        {"chime",
         [](Buffer& b, double f, int step) {
             const double p = f * semis(2.0 * std::max(0, step - 1));
             b.bell(0, p, 0.45, b.length() / 3);
             b.bell(b.length() * 0.35, p * 1.5, 0.4, b.length() / 3);
             if (step > 5) b.bell(b.length() * 0.6, p * 2, 0.25, b.length() / 4);
         }},
        // The count-up's tick: a very short high bell, its pitch turned a little by the step.
        {"tick", [](Buffer& b, double f, int step) { b.bell(0, f * semis(step * 2.0), 0.5, 0.012); }},
        // A card turned over: two flaps of air and a snap.
        {"flip",
         [](Buffer& b, double, int) {
             b.noise(0, 0.05, 0.6, 0.015, 5000, 2000, 800);
             b.noise(0.045, 0.05, 0.5, 0.015, 4000, 1500, 800);
             b.noise(0.09, 0.02, 0.7, 0.004, 8000, 4000, 2000);
         }},
        // Rising: a tone that glides up an octave (a raise, a key's step, an indicator filling).
        {"rise",
         [](Buffer& b, double f, int step) {
             b.tone(0, b.length(), f * semis(step), f * 2 * semis(step), 0.5, b.length() / 2, Wave::Triangle);
             b.tone(0, b.length(), f * 1.5 * semis(step), f * 3 * semis(step), 0.15, b.length() / 3);
         }},
        // Something lost: a falling "wah-wah" of three notes, a semitone apart, the last one long.
        {"lose",
         [](Buffer& b, double f, int) {
             const double part = b.length() / 4;
             for (int i = 0; i < 3; ++i)
                 b.tone(part * i, part * 0.95, f * semis(-i), f * semis(-i - 0.3), 0.4, 0, Wave::Square, 0.01);
             b.tone(part * 3, part, f * semis(-3), f * semis(-5), 0.4, part, Wave::Square, 0.02);
         }},
        // A short winning tune with its bass, ending on a chord (bonus music, a won pick).
        {"jingle",
         [](Buffer& b, double f, int step) { tune(b, f, step, std::max(4, static_cast<int>(b.length() * 5))); }},
        // Brass: three rising chords and the tonic held long (a bonus or super game won).
        {"fanfare",
         [](Buffer& b, double f, int step) {
             const double part = b.length() / 6;
             static constexpr double roots[][3] = {{0, 5, 7}, {0, 4, 7}, {-5, 0, 4}};
             const auto& r = roots[static_cast<size_t>(step) % 3];
             for (int i = 0; i < 3; ++i) b.chord(part * i, part * 0.9, f * semis(r[i]), {0, 4, 7}, 0.18);
             b.chord(part * 3, part * 3, f * 2, {0, 4, 7, 12}, 0.16);
             b.note(part * 3, part * 3, f / 2, 0.3, Wave::Triangle);
         }},
        // A big win: a tune, then a shower of coins over its closing chord.
        {"bigwin",
         [](Buffer& b, double f, int step) {
             tune(b, f, step, 16);
             for (int i = 0; i < 14; ++i) b.bell(b.length() * (0.55 + 0.03 * i), f * 4 * semis(i % 5 * 2), 0.15, 0.05);
         }},
        // Hissing foam or a fizzing fuse: bright noise dying slowly.
        {"hiss", [](Buffer& b, double, int) { b.noise(0, b.length(), 0.6, b.length() / 2.5, 9000, 6000, 2500); }},
        // A blast: dark noise with a long tail over a falling low tone.
        {"boom",
         [](Buffer& b, double f, int) {
             b.noise(0, b.length(), 1.0, b.length() / 4, 1500, 200);
             b.tone(0, b.length(), f, f * 0.4, 0.6, b.length() / 3);
         }},
        // Chewing: a few soft bursts of dark noise.
        {"munch",
         [](Buffer& b, double f, int) {
             for (int i = 0; i < 4; ++i) {
                 b.noise(b.length() * i / 4.5, b.length() / 7, 0.7, b.length() / 20, 1800, 600, 150);
                 b.tone(b.length() * i / 4.5, b.length() / 9, f, f * 0.8, 0.3, b.length() / 30);
             }
         }},
        // A mouse: quick chirps gliding up.
        {"squeak",
         [](Buffer& b, double f, int step) {
             const int n = std::max(2, step);
             for (int i = 0; i < n; ++i)
                 b.tone(b.length() * i / n, b.length() / n * 0.7, f, f * 1.4, 0.4, 0, Wave::Sine, 0.02);
         }},
        // A clock: tick and tock, four a second.
        {"ticktock",
         [](Buffer& b, double f, int) {
             const int n = std::max(2, static_cast<int>(b.length() * 4));
             for (int i = 0; i < n; ++i) {
                 const double p = i % 2 == 0 ? f : f * 0.75;
                 b.bell(b.length() * i / n, p, 0.45, 0.01);
                 b.noise(b.length() * i / n, 0.01, 0.3, 0.003, 6000, 3000, 1500);
             }
         }},
        // A key or a lock: metal clicks, then the bolt's ring.
        {"metal",
         [](Buffer& b, double f, int step) {
             const int clicks = std::max(1, step);
             for (int i = 0; i < clicks; ++i) {
                 b.noise(b.length() * 0.12 * i, 0.015, 0.6, 0.004, 7000, 3000, 2000);
                 b.bell(b.length() * 0.12 * i, f * 2.3, 0.2, 0.01);
             }
             b.bell(b.length() * 0.12 * clicks, f, 0.5, b.length() / 5);
         }},
        // A car's horn, twice, then a short winning tune.
        {"horn",
         [](Buffer& b, double f, int step) {
             for (int i = 0; i < 2; ++i) {
                 b.note(0.25 * i, 0.18, f, 0.3);
                 b.note(0.25 * i, 0.18, f * semis(4), 0.3);
             }
             Buffer rest(static_cast<int>((b.length() - 0.5) * 1000));
             tune(rest, f * 2, step, 6);
             auto& s = b.samples();
             const auto from = static_cast<size_t>(0.5 * kRate);
             for (size_t i = 0; i < rest.samples().size() && from + i < s.size(); ++i) s[from + i] += rest.samples()[i];
         }},
        // Sparkles: a quick run of high bells up a major chord.
        {"sparkle",
         [](Buffer& b, double f, int) {
             static constexpr int steps[] = {0, 4, 7, 12, 16, 19, 24};
             for (size_t i = 0; i < 7; ++i)
                 b.bell(b.length() * 0.09 * static_cast<double>(i), f * semis(steps[i]), 0.35, 0.08);
         }},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& Synth::kinds() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [kind, recipe] : recipes()) n.push_back(kind);
        return n;
    }();
    return names;
}

bool Synth::accepts(const std::string& kind, double frequency, int ms) {
    return recipes().count(kind) != 0 && ms >= 10 && ms <= 10000 && frequency > 20 && frequency < 8000;
}

std::vector<int16_t> Synth::make(const std::string& kind, double frequency, int step, int ms) {
    if (!accepts(kind, frequency, ms)) return {};
    const auto it = recipes().find(kind);
    Buffer b(ms);
    it->second(b, frequency, step);
    double peak = 0, energy = 0;
    for (double v : b.samples()) {
        peak = std::max(peak, std::fabs(v));
        energy += v * v;
    }
    if (!(peak > 1e-6)) return {};
    // As loud as the others on average, but never past the peak level.
    const double rms = std::sqrt(energy / static_cast<double>(b.samples().size()));
    const double gain = std::min(kPeak / peak, kLoudness / rms);
    std::vector<int16_t> out;
    out.reserve(b.samples().size());
    for (double v : b.samples()) out.push_back(static_cast<int16_t>(std::lround(v * gain * 32767.0)));
    return out;
}

}  // namespace assetgen
