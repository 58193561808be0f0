/*
 * Builds the single layout from the largest screen size known and asks the stage for full screen.
 * getLayout() throws until an init() has seen a usable size. Later calls may still change the
 * display state but keep the layout object, so references to it stay valid as long as the manager
 * lives.
 */
#include "app/view/layouts/LayoutsManager.h"

#include <algorithm>
#include <stdexcept>

#include "app/view/layouts/LayoutAndroidAnchor.h"

namespace app {

LayoutsManager::LayoutsManager() = default;

void LayoutsManager::init(rt::Stage& stage) {
    const double fullWidth = stage.fullScreenWidth(), fullHeight = stage.fullScreenHeight();
    double longSide = std::max(fullWidth, fullHeight);
    double shortSide = std::min(fullWidth, fullHeight);
    const bool fullScreen = stage.displayState() != rt::Stage::DisplayState::Normal;
    if (mImmersive && mImmersive->isSupported() && mImmersive->isImmersiveSupported()) {
        const double iw = mImmersive->getImmersiveWidth(), ih = mImmersive->getImmersiveHeight();
        // With immersive support, full screen is requested here only if the immersive size is
        // unknown or equals the stage's own.
        if (!fullScreen && (iw == 0 || (iw == fullWidth && ih == fullHeight))) {
            stage.setDisplayState(rt::Stage::DisplayState::FullScreenInteractive);
        }
        // Taking the larger values lets an unknown size of 0 fall back to the stage's. A stage of
        // 1920 by 1008 with an immersive 1920 by 1080 gives 1920 and 1080.
        longSide = std::max({iw, ih, fullWidth, fullHeight});
        shortSide = std::max(std::min(iw, ih), std::min(fullWidth, fullHeight));
    } else if (!fullScreen) {
        stage.setDisplayState(rt::Stage::DisplayState::FullScreenInteractive);
    }
    // A zero size makes no layout, so a later init() can try again.
    if (!mLayout && longSide > 0 && shortSide > 0) {
        mLayout = std::make_unique<LayoutAndroidAnchor>(longSide, shortSide);
        isInit = true;
    }
}

const ILayout& LayoutsManager::getLayout() const {
    if (!mLayout) throw std::logic_error(NOT_INIT_ERROR);
    return *mLayout;
}

}  // namespace app
