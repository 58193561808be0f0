#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/slots/etc/IObjectsId.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/display/Image.h"
#include "runtime/display/Sprite.h"

namespace app {

class ExternalSlotImageFactory;
class IOnChangeDownloadSlotImageState;

// The banner of a machine that is fetched as a module: plain once the module is stored, greyed
// and darkened with a download mark while it is not. A look asked for while the GPU context is
// lost is kept and applied when the context returns; a context re-created under the greyed look
// greys the banner again. The listener (the tile's owner, which holds the tile) is told around
// every change of look.
class ExternalSlotImage : public rt::Sprite, public IObjectsId {
public:
    ExternalSlotImage(std::weak_ptr<ExternalSlotImageFactory> factory, int32_t slotId, bool downloaded,
                      IOnChangeDownloadSlotImageState* listener);
    ~ExternalSlotImage() override;
    const char* kind() const override { return "ExternalSlotImage"; }

    int32_t getSlotId() const { return mSlotId; }
    std::string getId() const override { return mObjectId; }
    void setIsDownloaded(bool downloaded);
    bool isDownloaded() const { return mIsCurrentDownloadState; }
    // The look waiting for the GPU context.
    const std::optional<bool>& pendingState() const { return mPendingState; }

    const std::shared_ptr<rt::Image>& slotImage() const { return mSlotImage; }
    const std::shared_ptr<rt::Image>& loadImage() const { return mLoadImage; }

    static void resetIdCounterForTests() { idCounter = 0; }

protected:
    void onDispose() override;

private:
    void changeLook(bool downloaded);
    void applyLook(bool downloaded);
    void watchContext();
    void unwatchContext();
    void onContextCreated();
    static bool contextValid();

    static inline uint32_t idCounter = 0;
    bool mIsCurrentDownloadState = false;
    std::shared_ptr<rt::Image> mSlotImage;
    std::shared_ptr<rt::Image> mLoadImage;
    std::string mObjectId;
    std::weak_ptr<ExternalSlotImageFactory> mExternalSlotImageFactory;
    int32_t mSlotId;
    IOnChangeDownloadSlotImageState* mListener;
    std::shared_ptr<rt::ColorMatrixFilter> ADJUST_FILTER;
    std::optional<bool> mPendingState;
    rt::Subscription mContextListener;
};

// The registry of the live banner tiles, by id; a tile leaves it when disposed.
class ExternalSlotImageFactory : public std::enable_shared_from_this<ExternalSlotImageFactory> {
public:
    std::shared_ptr<ExternalSlotImage> createSlotImage(int32_t slotId, bool downloaded,
                                                       IOnChangeDownloadSlotImageState* listener);
    void setIsDownloaded(int32_t slotId, bool downloaded);
    void onDispose(const ExternalSlotImage& tile);
    size_t liveCount() const;

private:
    std::map<std::string, std::weak_ptr<ExternalSlotImage>> mTiles;
};

}  // namespace app
