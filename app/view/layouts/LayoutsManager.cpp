#include "app/view/layouts/LayoutsManager.h"

#include <algorithm>
#include <stdexcept>

#include "app/view/layouts/LayoutAndroidAnchor.h"

namespace app {

namespace {
bool gConstructing = false;
std::unique_ptr<LayoutsManager>& instance() {
    static std::unique_ptr<LayoutsManager> i;
    return i;
}
}  // namespace

LayoutsManager& LayoutsManager::getInstance() {
    if (!instance()) {
        gConstructing = true;
        try {
            instance() = std::make_unique<LayoutsManager>();
        } catch (...) {
            gConstructing = false;
            throw;
        }
        gConstructing = false;
    }
    return *instance();
}

void LayoutsManager::destroyInstance() { instance().reset(); }

LayoutsManager::LayoutsManager() {
    if (!gConstructing) {
        throw std::logic_error("Error: " + toString() + " is not a singleton and must be " +
                               "accessed with the getInstance() method");
    }
}

void LayoutsManager::init(rt::Stage& stage) {
    const double fullWidth = stage.fullScreenWidth(), fullHeight = stage.fullScreenHeight();
    double longSide = std::max(fullWidth, fullHeight);
    double shortSide = std::min(fullWidth, fullHeight);
    const bool fullScreen = stage.displayState() != rt::Stage::DisplayState::Normal;
    if (mImmersive && mImmersive->isSupported() && mImmersive->isImmersiveSupported()) {
        const double iw = mImmersive->getImmersiveWidth(), ih = mImmersive->getImmersiveHeight();
        if (!fullScreen && (iw == 0 || (iw == fullWidth && ih == fullHeight))) {
            stage.setDisplayState(rt::Stage::DisplayState::FullScreenInteractive);
        }
        longSide = std::max({iw, ih, fullWidth, fullHeight});
        shortSide = std::max(std::min(iw, ih), std::min(fullWidth, fullHeight));
    } else if (!fullScreen) {
        stage.setDisplayState(rt::Stage::DisplayState::FullScreenInteractive);
    }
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
