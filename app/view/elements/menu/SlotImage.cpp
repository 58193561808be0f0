/*
 * Builds a slot tile's skin from a banner and a frame, and passes taps to the list listener by
 * slot id. The skin is kept flattened while its look is stable: a banner change unflattens it at
 * the start and flattens it again at the end, and both steps are passed on to the renderer.
 */
#include "app/view/elements/menu/SlotImage.h"

#include <algorithm>
#include <cmath>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/Tournament.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/elements/menu/IListEventListener.h"
#include "app/view/elements/menu/ListItemRenderer.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/zantrova/lobby/ExternalSlotImage.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/TiledRowsLayout.h"

namespace app {

SlotImage::SlotImage(IListEventListener* listener, int32_t id, SlotImagesManager* manager,
                     std::weak_ptr<ListItemRenderer> changeListener)
    : mId(id), mOnClickListener(listener), mChangeSlotStateListener(std::move(changeListener)) {
    setName("slot" + std::to_string(id));
    mSkin = std::make_shared<rt::Sprite>();
    mSkin->setName("skin");
    if (manager && manager->isValidGameId(id)) {
        // The banner may be null; the frame is still added, after the banner so that it draws on
        // top. An invalid id or a null manager leaves the skin empty.
        if (rt::DisplayObjectPtr pic = manager->createSlotImage(id, this)) {
            pic->setPosition(3, 3);
            mSkin->addChild(pic);
        }
        auto frame =
            std::make_shared<rt::Scale9Image>(Assets::getInstance().getSlotFrameTexture(), rt::Rect(6, 6, 1, 1));
        frame->setSize(204, 154);
        frame->setName("frame");
        mSkin->addChild(frame);
    }
    mSkin->flatten();
    setDefaultSkin(mSkin);
}

void SlotImage::onTriggered() {
    rt::Button::onTriggered();
    if (mOnClickListener) mOnClickListener->onClickSlot(mId);
}

void SlotImage::onBeginChangeSlotImageState() {
    // Flattened content would keep showing the old banner, so this comes before the change.
    mSkin->unflatten();
    // The renderer may have been recycled or released since: reach it only while it is alive.
    if (auto r = mChangeSlotStateListener.lock(); r && !r->isDisposed()) r->onBeginChangeSlotImageState();
}

void SlotImage::onEndChangeSlotImageState() {
    // Off stage the skin stays unflattened, but the renderer is told either way.
    if (isOnStage()) mSkin->flatten();
    if (auto r = mChangeSlotStateListener.lock(); r && !r->isDisposed()) r->onEndChangeSlotImageState();
}

}  // namespace app
