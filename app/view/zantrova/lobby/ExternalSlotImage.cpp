/*
 * Draws a module machine's banner in its plain or greyed look and restores it after a loss of the
 * GPU context. The factory's setIsDownloaded() passes a new state to the live tiles of that
 * machine; each changes at once or, without a valid context, parks the state in mPendingState for
 * onContextCreated(). changeLook() puts the listener's calls around applyLook(), which the
 * constructor calls directly, so a tile's first look is not announced. The factory holds tiles
 * weakly, and their owners keep them alive.
 */
#include "app/view/zantrova/lobby/ExternalSlotImage.h"

#include "app/Assets.h"
#include "app/view/zantrova/lobby/IOnChangeDownloadSlotImageState.h"
#include "runtime/display/GpuContext.h"

namespace app {

ExternalSlotImage::ExternalSlotImage(std::weak_ptr<ExternalSlotImageFactory> factory, int32_t slotId, bool downloaded,
                                     IOnChangeDownloadSlotImageState* listener)
    : mObjectId("slotImage" + std::to_string(idCounter++)),
      mExternalSlotImageFactory(std::move(factory)),
      mSlotId(slotId),
      mListener(listener) {
    ADJUST_FILTER = std::make_shared<rt::ColorMatrixFilter>();
    ADJUST_FILTER->adjustBrightness(-0.25).adjustContrast(-0.15).adjustSaturation(-1).adjustHue(0);
    setName("slotImage");
    if (rt::TexturePtr t = Assets::getInstance().getSlotTexture(slotId)) {
        mSlotImage = std::make_shared<rt::Image>(t);
        mSlotImage->setName("banner");
        addChild(mSlotImage);
        applyLook(downloaded);
    }
    watchContext();
}

ExternalSlotImage::~ExternalSlotImage() { unwatchContext(); }

bool ExternalSlotImage::contextValid() {
    const rt::GpuContext* c = rt::GpuContext::current();
    return c && c->valid();
}

void ExternalSlotImage::watchContext() {
    rt::GpuContext* c = rt::GpuContext::current();
    if (!c || mContextListener.active()) return;
    // The callback captures a bare this, so the subscription must end before the tile does; both
    // onDispose() and the destructor end it.
    mContextListener = rt::listen(*c, rt::GpuContext::CONTEXT3D_CREATE, [this](rt::Event&) { onContextCreated(); });
}

void ExternalSlotImage::unwatchContext() { mContextListener.reset(); }

// A parked state that differs from the current look is applied, which also sets the filter again.
// One equal to it falls through to the last test, so a banner that was greyed and stays greyed is
// still refreshed.
void ExternalSlotImage::onContextCreated() {
    if (isDisposed()) return;
    if (mPendingState) {
        const bool wanted = *mPendingState;
        mPendingState.reset();
        if (wanted != mIsCurrentDownloadState) {
            changeLook(wanted);
            return;
        }
    }
    // The greyed banner's cached filter output went with the context.
    if (mLoadImage && !mIsCurrentDownloadState) changeLook(false);
}

void ExternalSlotImage::setIsDownloaded(bool downloaded) {
    if (!contextValid()) {
        // Kept until the context is back, so the look never stays behind the module's state.
        mPendingState = downloaded;
        return;
    }
    // A request made with a valid context overrides an older parked one, which would otherwise
    // undo it at the next context creation.
    mPendingState.reset();
    if (downloaded != mIsCurrentDownloadState) changeLook(downloaded);
}

void ExternalSlotImage::changeLook(bool downloaded) {
    if (mListener) mListener->onBeginChangeSlotImageState();
    clearCachedDrawingUpward();
    applyLook(downloaded);
    if (mListener && contextValid()) mListener->onEndChangeSlotImageState();
}

// Also serves as a refresh: called with false on a greyed tile, it keeps the existing mark and
// sets the filter again. Without a banner only the state is recorded.
void ExternalSlotImage::applyLook(bool downloaded) {
    mIsCurrentDownloadState = downloaded;
    if (!mSlotImage) return;
    clearCachedDrawing();
    if (downloaded) {
        mSlotImage->setFilter(nullptr);
        if (mLoadImage) {
            mLoadImage->removeFromParent(true);
            mLoadImage.reset();
        }
        return;
    }
    if (!mLoadImage) {
        mLoadImage = std::make_shared<rt::Image>(Assets::getInstance().getDownloadSlotTexture());
        mLoadImage->setName("download");
        // Centres the mark on the banner: with the banner at x 10 and 200 wide, a mark 60 wide
        // goes to 10 + 140 / 2 = 80.
        mLoadImage->setPosition(mSlotImage->x() + (mSlotImage->width() - mLoadImage->width()) / 2,
                                mSlotImage->y() + (mSlotImage->height() - mLoadImage->height()) / 2);
        addChild(mLoadImage);
    }
    // A new filter object, so that its output is rendered once afresh and then reused.
    mSlotImage->setFilter(nullptr);
    mSlotImage->setFilter(ADJUST_FILTER);
    mLoadImage->setVisible(true);
}

void ExternalSlotImage::onDispose() {
    unwatchContext();
    // The factory may be gone before its tiles; lock() then gives null and there is no registry
    // left to leave.
    if (auto f = mExternalSlotImageFactory.lock()) f->onDispose(*this);
    if (mSlotImage) mSlotImage->removeFromParent(true);
    if (mLoadImage) mLoadImage->removeFromParent(true);
    mSlotImage.reset();
    mLoadImage.reset();
    rt::Sprite::onDispose();
}

std::shared_ptr<ExternalSlotImage> ExternalSlotImageFactory::createSlotImage(
    int32_t slotId, bool downloaded, IOnChangeDownloadSlotImageState* listener) {
    // weak_from_this() needs the factory to be owned by a shared_ptr; otherwise the tile gets an
    // empty pointer and cannot unregister itself.
    auto tile = std::make_shared<ExternalSlotImage>(weak_from_this(), slotId, downloaded, listener);
    mTiles[tile->getId()] = tile;
    return tile;
}

void ExternalSlotImageFactory::setIsDownloaded(int32_t slotId, bool downloaded) {
    // A copy: a listener may make or dispose tiles while told.
    const auto tiles = mTiles;
    for (const auto& [id, weak] : tiles) {
        // The locked pointer keeps the tile alive through its listener's calls. The isDisposed()
        // test passes over tiles that an earlier listener in this loop has disposed.
        if (auto t = weak.lock(); t && t->getSlotId() == slotId && !t->isDisposed()) t->setIsDownloaded(downloaded);
    }
}

void ExternalSlotImageFactory::onDispose(const ExternalSlotImage& tile) { mTiles.erase(tile.getId()); }

// Expired entries are left out, so a tile destroyed without being disposed does not count although
// its id is still in the map.
size_t ExternalSlotImageFactory::liveCount() const {
    size_t n = 0;
    for (const auto& [id, weak] : mTiles)
        if (!weak.expired()) ++n;
    return n;
}

}  // namespace app
