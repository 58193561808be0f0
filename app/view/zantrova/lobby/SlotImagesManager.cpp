/*
 * Turns a slot id into a lobby banner. The id is checked first, then the host's answer picks a
 * plain picture or a tile from the factory, and a null result means no banner. One factory serves
 * both tile creation and later download reports.
 */
#include "app/view/zantrova/lobby/SlotImagesManager.h"

#include "app/Assets.h"
#include "app/view/zantrova/IZantrovaApi.h"

namespace app {

SlotImagesManager::SlotImagesManager(IZantrovaApi* api, SlotsUrl slotsUrl)
    : mZantrovaApi(api),
      mExternalSlotImageFactory(std::make_shared<ExternalSlotImageFactory>()),
      mSlotsUrl(std::move(slotsUrl)) {}

bool SlotImagesManager::isValidGameId(int32_t slotId) const {
    // This null test also guards createSlotImage, which uses the host pointer unchecked once the
    // id has passed.
    return mZantrovaApi && mZantrovaApi->isValidGameId(slotId);
}

rt::DisplayObjectPtr SlotImagesManager::createSlotImage(int32_t slotId, IOnChangeDownloadSlotImageState* listener) {
    if (!isValidGameId(slotId)) return nullptr;
    if (mZantrovaApi->isInternalGame(slotId)) {
        rt::TexturePtr t = Assets::getInstance().getSlotTexture(slotId);
        if (!t) return nullptr;
        auto image = std::make_shared<rt::Image>(t);
        image->setName("slotImage");
        return image;
    }
    if (!mSlotsUrl) return nullptr;
    // Asked before the tile exists: the host may report this slot's state while answering,
    // which reaches only the tiles already alive.
    const bool stored = mZantrovaApi->isLoadedGameToDevice(slotId, mSlotsUrl(slotId));
    return mExternalSlotImageFactory->createSlotImage(slotId, stored, listener);
}

// The id goes to the factory without a validity check.
void SlotImagesManager::setIsDownloaded(int32_t slotId, bool downloaded) {
    mExternalSlotImageFactory->setIsDownloaded(slotId, downloaded);
}

}  // namespace app
