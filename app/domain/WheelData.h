#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/value/Value.h"

namespace app {

// The wheel of bonuses: its ten sector values, the wheel id, whether the next spin is free,
// the run's history and the store product of a paid spin. Refreshed in place, so that the
// wheel window and controller see new data.
class WheelData {
public:
    static constexpr size_t SECTORS = 10;

    explicit WheelData(const rt::Value& wheel);

    // Replaces every field from the "wheel" object; with null nothing changes.
    void refresh(const rt::Value& wheel);

    // Empty unless the server sent exactly ten values.
    const std::vector<int32_t>& getWheelValues() const { return mWheelValues; }
    int32_t getWheelId() const { return mWheelId; }
    // Only the JSON value true makes the next spin free.
    bool isFreeSpin() const { return mIsFreeSpin; }
    // The coins of each spin of the run; an entry not above 0 is a spin not yet made.
    const std::vector<int32_t>& getWheelHistory() const { return mWheelHistory; }
    const std::optional<std::string>& getPaymentName() const { return mPaymentName; }

private:
    std::vector<int32_t> mWheelValues;
    int32_t mWheelId = 0;
    bool mIsFreeSpin = false;
    std::vector<int32_t> mWheelHistory;
    std::optional<std::string> mPaymentName;
};

}  // namespace app
