#pragma once
#include <functional>

#include "runtime/value/Value.h"

namespace app {

class WheelData;

// What the wheel controller uses of the lobby controller.
class IWheelGameController {
public:
    using SpinReply = std::function<void(const rt::Value& reply)>;
    using WheelCallback = std::function<void(const WheelData& wheel)>;

    virtual ~IWheelGameController() = default;

    // The lobby's wheel record, null when the server sent none.
    virtual const WheelData* getCurrentWheelData() const = 0;
    // Posts "wheel_data_spin"; the reply is null unless it was complete.
    virtual void getWheelSpinResult(SpinReply callback) = 0;
    // Posts "wheel_data_get"; the callback gets the refilled record of a reply that carries one.
    virtual void getWheelData(WheelCallback callback) = 0;
    // Forgets the stored schedule of local notifications.
    virtual void clearNotificationSchedule() = 0;
};

}  // namespace app
