/*
 * Owns the page it currently shows but shares the tiles on it with the other renderers through the
 * cache. Data arriving in commitData replaces the page, measure reports that page's size, and the
 * two image callbacks bracket a change of a tile's picture.
 */
#pragma once
#include <memory>

#include "app/view/elements/menu/MenuTileCache.h"
#include "app/view/elements/menu/Page.h"
#include "app/view/zantrova/lobby/IOnChangeDownloadSlotImageState.h"
#include "runtime/kit/ListItemRenderer.h"

namespace app {

class IListEventListener;
class SlotImagesManager;

// Draws one page per list entry from the shared tile caches.
class ListItemRenderer : public rt::ListItemRenderer, public IOnChangeDownloadSlotImageState {
public:
    ListItemRenderer(std::shared_ptr<MenuTileCache> cache, IListEventListener* listener, SlotImagesManager* manager);
    const char* kind() const override { return "MenuListItemRenderer"; }
    void onBeginChangeSlotImageState() override;
    void onEndChangeSlotImageState() override;
    // Null while the entry has no valid data; the pointer lasts only until the next commitData
    // replaces the page.
    Page* page() const { return mPage.get(); }

protected:
    void commitData() override;
    void measure(double& width, double& height) const override;

private:
    std::shared_ptr<MenuTileCache> mTiles;
    // Neither this listener nor the image manager is owned; both are handed to the tiles made
    // here.
    IListEventListener* mOnClickListener;
    SlotImagesManager* mSlotImageManager;
    std::shared_ptr<Page> mPage;
};

}  // namespace app
