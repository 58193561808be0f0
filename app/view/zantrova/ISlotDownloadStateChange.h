#pragma once

namespace app {

// Told when a machine's module becomes stored or not.
class ISlotDownloadStateChange {
public:
    virtual ~ISlotDownloadStateChange() = default;
    virtual void onSlotDownloadStateChange(int id, bool downloaded) = 0;
};

}  // namespace app
