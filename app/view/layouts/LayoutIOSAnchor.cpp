/*
 * Fits the game clip into the space left by the side rooms and the top panel, and sets default top
 * panel anchors. Scale, position and anchors are computed once, in the constructor. The anchors
 * are protected data, so a derived constructor can replace them.
 */
#include "app/view/layouts/LayoutIOSAnchor.h"

#include <algorithm>

#include "app/view/layouts/LayoutsManager.h"

namespace app {

LayoutIOSAnchor::LayoutIOSAnchor(double width, double height) : mWidth(width), mHeight(height) {
    const double freeWidth = width - GAME_LEFT_ROOM - GAME_RIGHT_ROOM;
    const double freeHeight = height - TOP_PANEL_HEIGHT;
    // The tightest limit wins. For 960 by 640 the room is 582 by 540, so min(1.5, 0.909, 0.964) =
    // 0.909 and the game stands at about (183, 55.4).
    mGameScale = std::min({MAX_GAME_SCALE, freeWidth / GAME_WIDTH, freeHeight / GAME_HEIGHT});
    mGamePosition = {GAME_LEFT_ROOM + (freeWidth - GAME_WIDTH * mGameScale) / 2,
                     (freeHeight - GAME_HEIGHT * mGameScale) / 2 + 40};
    mTopPanelCoordinates = {
        ObjectData(LayoutsManager::BACK_BUTTON, true, rt::Point(37, 23)),
        ObjectData(LayoutsManager::COINS_BG, true, rt::Point(135, 12.5)),
        ObjectData(LayoutsManager::SHOP_BUTTON, true, rt::Point(467, 13)),
        ObjectData(LayoutsManager::BONUS_BUTTON, true, rt::Point(727, 13)),
        ObjectData(LayoutsManager::SETTING_BUTTON, true, rt::Point(1050, 23)),
        ObjectData(LayoutsManager::MENU_GAME_CENTER_BUTTON, true, rt::Point(960, 23)),
    };
}

}  // namespace app
