#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/view/tournament/CurrentTournamentPage.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Texture.h"
#include "runtime/kit/List.h"
#include "runtime/kit/ListItemRenderer.h"

namespace app {

// What one row of the rating shows.
struct RatingRowData {
    double w = 165;
    double h = 75;
    bool highlight = false;  // the player's own row
    rt::TexturePtr photoBg;  // the place frame
    std::string photoUrl;
    std::string text;
    uint32_t textColor = 0;
};

// One row of the rating: lines across the top and bottom, the highlight of the player's own
// row, the photo under its place frame and the rating text beside it. Built anew whenever its
// data changes.
class UsersListItemRenderer : public rt::ListItemRenderer {
public:
    UsersListItemRenderer() = default;
    const char* kind() const override { return "UsersListItemRenderer"; }

protected:
    void commitData() override;
};

// The rating around the player, kept scrolled to the player's row unless the player has
// scrolled elsewhere.
class MyRatingPage : public CurrentTournamentPage {
public:
    static constexpr double ROW_HEIGHT = 75;
    static constexpr double LIST_HEIGHT = 380;

    MyRatingPage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock);

    void setTournament(std::shared_ptr<Tournament> tournament) override;
    void clearData() override;

    rt::List& getList() const { return *mList; }
    int32_t getKeptScrollPosition() const { return mIsUserScrollPosition; }
    // The scroll position that shows the player's row (the third of five wherever possible).
    static double playerScrollPosition(int32_t myIndex, int32_t rows);
    // The row frame and text colour of a place.
    static rt::TexturePtr placeFrame(int32_t place);
    static uint32_t placeColour(int32_t place);

protected:
    void createContent() override;
    void setData(const rt::Value& reply) override;
    void onClickNavigateButton() override;

private:
    bool looksAtPlayer(double position, double playerPosition) const;

    std::shared_ptr<rt::List> mList;
    int32_t mIsUserScrollPosition = -1;
    bool mIsMyPositionViewInLastData = false;
    int32_t mLastIndex = -1;
    int32_t mLastRows = 0;
    rt::Subscription mScrollListener;
};

}  // namespace app
