#pragma once
#include <cstdint>
#include <optional>

#include "runtime/value/Value.h"

namespace app {

// The common timed bonus: the seconds until it can be collected.
class CommonBonus {
public:
    explicit CommonBonus(int32_t leftTime_) : leftTime(leftTime_) {}

    // From a reply's "user.bonus_common" object: its "time", and "bonus_time" where the reply
    // has it (else 0). None when "time" is missing or not a number, so that the caller keeps
    // the bonus it has.
    static std::optional<CommonBonus> createFromResponse(const rt::Value& bonusCommon);

    int32_t leftTime = 0;   // 0 when the bonus is ready
    int32_t bonusTime = 0;  // the init reply's "bonus_time"
};

}  // namespace app
