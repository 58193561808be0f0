#pragma once

namespace app {

// The owner of a slot banner tile, told just before and just after the tile changes its look,
// so that cached drawings can be dropped and rebuilt.
class IOnChangeDownloadSlotImageState {
public:
    virtual ~IOnChangeDownloadSlotImageState() = default;
    virtual void onBeginChangeSlotImageState() = 0;
    virtual void onEndChangeSlotImageState() = 0;
};

}  // namespace app
