#pragma once
#include <vector>

#include "app/view/layouts/ILayout.h"

namespace app {

// The base layout: a logical screen size with the slot game placed in the room between the
// lobby's side columns (183 to the left, 195 to the right) under the top panel, and a fixed list
// of anchors.
class LayoutIOSAnchor : public ILayout {
public:
    static constexpr int TOP_PANEL_HEIGHT = 100;
    static constexpr double GAME_WIDTH = 640;
    static constexpr double GAME_HEIGHT = 560;
    static constexpr double GAME_LEFT_ROOM = 183;
    static constexpr double GAME_RIGHT_ROOM = 195;
    static constexpr double MAX_GAME_SCALE = 1.5;

    LayoutIOSAnchor(double width, double height);

    double getTopPanelHeight() const override { return TOP_PANEL_HEIGHT; }
    rt::Point getGamePosition() const override { return mGamePosition; }
    double getGameScale() const override { return mGameScale; }
    const std::vector<ObjectData>& getTopPanelCoordinates() const override { return mTopPanelCoordinates; }
    double getWight() const override { return mWidth; }
    double getHeight() const override { return mHeight; }
    double getOfferButtonY() const override { return mHeight - 150; }
    double getSlotListHeight() const override { return mHeight - 270; }
    double getGameButtonAddDelta() const override { return 0; }
    double getScale() const override { return 1; }

protected:
    double mWidth;
    double mHeight;
    double mGameScale = 1;
    rt::Point mGamePosition;
    std::vector<ObjectData> mTopPanelCoordinates;
};

}  // namespace app
