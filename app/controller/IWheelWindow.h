#pragma once
#include "app/controller/IPurchaseOrigin.h"

namespace app {

// What the wheel controller calls back on its window; the window is also the origin of a paid
// spin's purchase.
class IWheelWindow : public IPurchaseOrigin {
public:
    ~IWheelWindow() override = default;

    // Brings the screen to the record's state (no-op until the window is built or while busy).
    virtual void refreshDataFunction(bool animated) = 0;
    // A spin reply the wheel cannot stop on: the wheel stops, the record reloads and the error shows.
    virtual void onWheelError() = 0;
};

}  // namespace app
