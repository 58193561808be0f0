/*
 * Turns a screen size in device pixels into a logical layout. The scale comes first, the base
 * class then places the game in the scaled size, and last the base's fixed anchors are replaced by
 * ones that suit the aspect ratio. The longer side is taken as the width, so both orientations
 * give the same result.
 */
#include "app/view/layouts/LayoutAndroidAnchor.h"

#include <algorithm>

#include "app/view/layouts/LayoutsManager.h"

namespace app {

// The smaller quotient wins so that both sides fit: 1920 by 1080 gives min(1.6875, 2) = 1.6875.
double LayoutAndroidAnchor::gpuScaleFor(double width, double height) {
    const double longSide = std::max(width, height), shortSide = std::min(width, height);
    return std::min(shortSide / 640.0, longSide / 960.0);
}

// The base is built before mGpuScale is set, so its arguments must compute the scale themselves.
// 1920 by 1080 becomes about 1137.8 by 640.
LayoutAndroidAnchor::LayoutAndroidAnchor(double width, double height)
    : LayoutIOSAnchor(std::max(width, height) / gpuScaleFor(width, height),
                      std::min(width, height) / gpuScaleFor(width, height)),
      mGpuScale(gpuScaleFor(width, height)) {
    const double ratio = std::max(width, height) / std::min(width, height);
    const double w = mWidth;
    if (ratio >= WIDE_RATIO) {
        mTopPanelCoordinates = {
            ObjectData(LayoutsManager::BACK_BUTTON, true, rt::Point(37, 23)),
            ObjectData(LayoutsManager::COINS_BG, true, rt::Point(135, 12.5)),
            ObjectData(LayoutsManager::SHOP_BUTTON, true, rt::Point(467, 13)),
            ObjectData(LayoutsManager::BONUS_BUTTON, true, rt::Point(727, 13)),
            ObjectData(LayoutsManager::SETTING_BUTTON, true, rt::Point(w - 86, 23)),
            ObjectData(LayoutsManager::MENU_GAME_CENTER_BUTTON, true, rt::Point(w - 176, 23)),
        };
        return;
    }
    // A hidden button still keeps its entry: 1280 by 800 (ratio 1.6) shows it at 1024 - 134 = 890,
    // while 1024 by 768 (ratio 1.33) lists it as inactive.
    mTopPanelCoordinates = {
        ObjectData(LayoutsManager::BACK_BUTTON, true, rt::Point(20, 23)),
        ObjectData(LayoutsManager::COINS_BG, true, rt::Point(100, 12.5)),
        ObjectData(LayoutsManager::SHOP_BUTTON, true, rt::Point(420, 13)),
        ObjectData(LayoutsManager::BONUS_BUTTON, true, rt::Point(670, 13)),
        ObjectData(LayoutsManager::SETTING_BUTTON, true, rt::Point(w - 64, 23)),
        ratio >= MIDDLE_RATIO ? ObjectData(LayoutsManager::MENU_GAME_CENTER_BUTTON, true, rt::Point(w - 134, 23))
                              : ObjectData(LayoutsManager::MENU_GAME_CENTER_BUTTON, false),
    };
}

}  // namespace app
