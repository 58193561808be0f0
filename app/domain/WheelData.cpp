#include "app/domain/WheelData.h"

#include "app/domain/ResponseValues.h"

namespace app {

namespace {

std::vector<int32_t> wholeNumbers(const rt::Value& list) {
    std::vector<int32_t> out;
    if (const auto* items = list.list()) {
        out.reserve(items->size());
        for (const auto& item : *items) out.push_back(ResponseValues::toInt(item));
    }
    return out;
}

}  // namespace

WheelData::WheelData(const rt::Value& wheel) { refresh(wheel); }

void WheelData::refresh(const rt::Value& wheel) {
    if (!ResponseValues::isPresent(wheel)) return;
    const rt::Value& values = wheel.get("wheel_data");
    mWheelValues = values.isList() && values.size() == SECTORS ? wholeNumbers(values) : std::vector<int32_t>{};
    mWheelId = ResponseValues::toInt(wheel.get("wheel_id"));
    const rt::Value& spinFree = wheel.get("wheel_spin_free");
    mIsFreeSpin = spinFree.isBool() && spinFree.asBool();
    mWheelHistory = wholeNumbers(wheel.get("wheel_history"));
    mPaymentName = ResponseValues::toOptionalText(wheel.get("wheel_pay_id"));
}

}  // namespace app
