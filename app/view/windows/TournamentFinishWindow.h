#pragma once
#include <memory>

#include "app/domain/FinishTournamentWindowData.h"
#include "app/view/windows/AbstractWindow.h"

namespace app {

class CrossButton;
class DefaultTextButton;
class IDataChangedView;

// How a tournament ended for the player. Places 1 to 3 get the winner layout (the cup, the
// place's medal and the prize coins); every other place gets the consolation layout with a
// button back to the game. Both lead to the lobby's current tournaments.
class TournamentFinishWindow : public AbstractWindow {
public:
    TournamentFinishWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                           IDataChangedView& view, const FinishTournamentWindowData& data);
    const char* getClassName() const override { return "TournamentFinishWindow"; }

    // Places 1, 2 and 3; a record without a place (0) is no win.
    static bool isWinnerPlace(uint32_t place) { return place >= 1 && place <= 3; }
    bool isWinnerLayout() const { return isWinnerPlace(mData.getRank()); }
    const FinishTournamentWindowData& getData() const { return mData; }

private:
    void onTap(rt::DisplayObject* target);
    std::vector<rt::DisplayObjectPtr> winnerLines(double left, double width, double top);
    std::vector<rt::DisplayObjectPtr> otherPlaceLines(double left, double width, double top);

    IDataChangedView& mDataChangeView;
    FinishTournamentWindowData mData;
    std::shared_ptr<CrossButton> mCrossButton;
    std::shared_ptr<DefaultTextButton> mTournamentsButton;
    std::shared_ptr<DefaultTextButton> mBackButton;
};

}  // namespace app
