/*
 * Turns the data of one list entry into a page of slot or tournament tiles. Tiles come from a
 * cache shared between the renderers and are made on first need, so a page can be dropped and
 * built again without making its tiles anew. Slot pages are flattened once they are built; when a
 * tile's image is about to change, the begin and end callbacks open the page and flatten it again.
 */
#include "app/view/elements/menu/ListItemRenderer.h"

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
#include "app/view/elements/menu/PageRenderData.h"
#include "app/view/elements/menu/SlotPage.h"
#include "app/view/elements/menu/TournamentPage.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/zantrova/lobby/ExternalSlotImage.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/TiledRowsLayout.h"

namespace app {

ListItemRenderer::ListItemRenderer(std::shared_ptr<MenuTileCache> cache, IListEventListener* listener,
                                   SlotImagesManager* manager)
    : mTiles(std::move(cache)), mOnClickListener(listener), mSlotImageManager(manager) {
    setName("menuPage");
}

// Without a page the renderer measures 0 by 0.
void ListItemRenderer::measure(double& width, double& height) const {
    width = mPage ? mPage->width() : 0;
    height = mPage ? mPage->height() : 0;
}

void ListItemRenderer::commitData() {
    // The old page goes first, even when the new data turns out to be empty or invalid. Its tiles
    // must survive the release, because the cache still holds them and another page may show them.
    if (mPage) {
        mPage->releaseKeepingTiles();
        mPage.reset();
    }
    const rt::ListItem* item = data().get();
    const auto* d = item ? item->dataAs<std::shared_ptr<PageRenderData>>() : nullptr;
    if (!d || !*d || !(*d)->isValid()) return;
    const PageRenderData& page = **d;
    std::vector<rt::DisplayObjectPtr> tiles;
    if (page.getType() == PageRenderData::PageType::SLOTS_PAGE) {
        // The tile takes a shared pointer to this renderer, so that it can announce image changes
        // to the page it was made for.
        auto self = std::dynamic_pointer_cast<ListItemRenderer>(handle());
        for (int32_t id : page.getSlots()) {
            if (id < 0) continue;
            // Looking up an unknown id inserts an empty entry, which the next line fills; a known
            // id gives back the existing tile.
            auto& tile = mTiles->slotTextures[id];
            if (!tile) tile = std::make_shared<SlotImage>(mOnClickListener, id, mSlotImageManager, self);
            tiles.push_back(tile);
        }
        mPage = std::make_shared<SlotPage>(page.getWidth(), page.getHeight(), tiles);
        addChild(mPage);
        // Flattening comes last, when the tiles are in place. Tournament pages are left
        // unflattened.
        mPage->flatten();
    } else {
        for (const auto& t : page.getTournaments()) {
            if (!t) continue;
            auto& tile = mTiles->tournamentsItems[t->getId()];
            if (!tile)
                tile = std::make_shared<TournamentItem>(mOnClickListener, t, page.getUserId(), mSlotImageManager);
            // The reminder is checked for the player of this build.
            tile->setUserId(page.getUserId());
            tiles.push_back(tile);
        }
        mPage = std::make_shared<TournamentPage>(page.getWidth(), page.getHeight(), tiles);
        addChild(mPage);
    }
}

void ListItemRenderer::onBeginChangeSlotImageState() {
    // A flattened page would go on showing the old picture, so it is opened before a tile changes.
    if (mPage) mPage->unflatten();
}

void ListItemRenderer::onEndChangeSlotImageState() {
    // Only a slot page on stage is flattened again. The string_view makes this a comparison of the
    // text, where two plain char pointers would be compared by address.
    if (mPage && isOnStage() && mPage->kind() == std::string_view("SlotPage")) mPage->flatten();
}

}  // namespace app
