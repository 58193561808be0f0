#pragma once
#include <cstdint>
#include <memory>

#include "app/view/zantrova/lobby/IOnChangeDownloadSlotImageState.h"
#include "runtime/display/Sprite.h"
#include "runtime/kit/Button.h"

namespace app {

class IListEventListener;
class ListItemRenderer;
class SlotImagesManager;

// A slot tile of the menu: the machine's banner in a frame; a tap starts the machine. Made once
// per brand index; it tells the renderer that first made it (while that renderer lives) when its
// banner changes its download look.
class SlotImage : public rt::Button, public IOnChangeDownloadSlotImageState {
public:
    SlotImage(IListEventListener* listener, int32_t id, SlotImagesManager* manager,
              std::weak_ptr<ListItemRenderer> changeListener);
    const char* kind() const override { return "SlotImage"; }
    int32_t getSlotId() const { return mId; }
    void onBeginChangeSlotImageState() override;
    void onEndChangeSlotImageState() override;
    rt::Sprite& skin() { return *mSkin; }

protected:
    void onTriggered() override;

private:
    int32_t mId;
    IListEventListener* mOnClickListener;
    std::shared_ptr<rt::Sprite> mSkin;
    std::weak_ptr<ListItemRenderer> mChangeSlotStateListener;
};

}  // namespace app
