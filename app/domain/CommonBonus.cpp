/*
 * Builds the bonus around its "time": without a readable number there is no record, else the
 * seconds are clamped to 32 bits, sign kept, before the narrowing cast.
 */
#include "app/domain/CommonBonus.h"

#include <algorithm>
#include <limits>

#include "app/domain/ResponseValues.h"

namespace app {

std::optional<CommonBonus> CommonBonus::createFromResponse(const rt::Value& bonusCommon) {
    const auto time = ResponseValues::readWholeNumber(bonusCommon.get("time"));
    if (!time) return std::nullopt;
    CommonBonus bonus(static_cast<int32_t>(
        std::clamp<int64_t>(*time, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    bonus.bonusTime = ResponseValues::toInt(bonusCommon.get("bonus_time"));
    return bonus;
}

}  // namespace app
