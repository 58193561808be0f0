#pragma once
#include <cstdint>

namespace rt {

// Source of time for everything on the loop. Timers and frames read monotonicUs(); texts that
// show a wall time (log lines, stored timestamps) read wallMs().
class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds on a monotonic scale with an arbitrary origin.
    virtual int64_t monotonicUs() const = 0;
    // Milliseconds since 1970-01-01 UTC.
    virtual int64_t wallMs() const = 0;
    // A manual clock only moves when told; the loop then never sleeps for a timer.
    virtual bool isManual() const { return false; }
    double monotonicMs() const { return static_cast<double>(monotonicUs()) / 1000.0; }
};

class SystemClock final : public Clock {
public:
    int64_t monotonicUs() const override;
    int64_t wallMs() const override;
};

// Deterministic clock for tests: starts at the given wall time and moves only by advance().
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t wallStartMs = 1'700'000'000'000) : wallStartMs_(wallStartMs) {}
    int64_t monotonicUs() const override { return nowUs_; }
    int64_t wallMs() const override { return wallStartMs_ + nowUs_ / 1000; }
    bool isManual() const override { return true; }
    void advanceUs(int64_t us) { nowUs_ += us < 0 ? 0 : us; }
    void advanceMs(double ms) { advanceUs(static_cast<int64_t>(ms * 1000.0)); }
    void setUs(int64_t us) {
        if (us > nowUs_) nowUs_ = us;
    }

private:
    int64_t wallStartMs_;
    int64_t nowUs_ = 0;
};

}  // namespace rt
