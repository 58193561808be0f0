/*
 * Mirrors the "wheel" object; construction and later updates share refresh, so a null object at
 * construction leaves the defaults.
 */
#include "app/domain/WheelData.h"

#include "app/domain/ResponseValues.h"

namespace app {

namespace {}  // namespace

WheelData::WheelData(const rt::Value& wheel) { refresh(wheel); }

void WheelData::refresh(const rt::Value& wheel) {
    if (!ResponseValues::isPresent(wheel)) return;
    const rt::Value& values = wheel.get("wheel_data");
    // All or nothing: nine or eleven values give an empty list, never a partly filled wheel.
    mWheelValues =
        values.isList() && values.size() == SECTORS ? ResponseValues::toIntList(values) : std::vector<int32_t>{};
    mWheelId = ResponseValues::toInt(wheel.get("wheel_id"));
    const rt::Value& spinFree = wheel.get("wheel_spin_free");
    mIsFreeSpin = spinFree.isBool() && spinFree.asBool();
    mWheelHistory = ResponseValues::toIntList(wheel.get("wheel_history"));
    // Stays none when missing, distinct from an empty text.
    mPaymentName = ResponseValues::toOptionalText(wheel.get("wheel_pay_id"));
}

}  // namespace app
