#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/view/zantrova/lobby/ExternalSlotImage.h"
#include "runtime/display/DisplayObject.h"

namespace app {

class IOnChangeDownloadSlotImageState;
class IZantrovaApi;

// Makes the banners of the slot machines for the lobby: a plain picture for a compiled-in
// machine, a tile that shows whether its module is stored for any other. The module address
// of a machine comes from the lobby controller (none: no tiles for downloadable machines).
class SlotImagesManager {
public:
    using SlotsUrl = std::function<std::string(int32_t slotId)>;

    SlotImagesManager(IZantrovaApi* api, SlotsUrl slotsUrl);

    // Nothing for an id the slot host refuses (or without a host).
    rt::DisplayObjectPtr createSlotImage(int32_t slotId, IOnChangeDownloadSlotImageState* listener);
    bool isValidGameId(int32_t slotId) const;
    void setIsDownloaded(int32_t slotId, bool downloaded);
    const ExternalSlotImageFactory& factory() const { return *mExternalSlotImageFactory; }

private:
    IZantrovaApi* mZantrovaApi;
    std::shared_ptr<ExternalSlotImageFactory> mExternalSlotImageFactory;
    SlotsUrl mSlotsUrl;
};

}  // namespace app
