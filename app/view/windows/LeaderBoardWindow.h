#pragma once
#include <memory>
#include <string>

#include "app/view/windows/AbstractWindow.h"
#include "runtime/services/GameServices.h"

namespace app {

class CrossButton;

// The game services' screen on the desktop: a leaderboard's places, players and totals with
// the player's own row marked, or the player's achievements with their steps. The cross
// closes it.
class LeaderBoardWindow : public AbstractWindow {
public:
    static constexpr size_t MAX_ROWS = 8;

    // boardName: the slot the board belongs to, "" for the overall one.
    LeaderBoardWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                      rt::EventLoop* loop, rt::GameServicesScreen screen, std::string boardName);
    const char* getClassName() const override { return "LeaderBoardWindow"; }
    const rt::GameServicesScreen& getScreen() const { return mScreen; }

    // "1 234 567": thousands apart, as the lobby's totals read.
    static std::string groupDigits(int64_t value);

private:
    std::shared_ptr<rt::Sprite> leaderboardRows(double width) const;
    std::shared_ptr<rt::Sprite> achievementRows(double width) const;

    rt::GameServicesScreen mScreen;
    std::shared_ptr<CrossButton> mCross;
};

}  // namespace app
