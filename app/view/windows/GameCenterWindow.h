/*
 * Declares a chooser window that shares ownership of its visual parts but only borrows the rating
 * manager it reports to.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/view/windows/AbstractWindow.h"

namespace app {

class CrossButton;
class DefaultTextButton;
class IRatingManager;

// A chooser between the game services' achievements and a leaderboard; each control closes it.
class GameCenterWindow : public AbstractWindow {
public:
    GameCenterWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                     rt::EventLoop* loop, std::optional<std::string> leaderBoardId, IRatingManager* ratingManager);
    const char* getClassName() const override { return "GameCenterWindow"; }
    const std::optional<std::string>& getLeaderBoardId() const { return mLeaderBoardId; }

private:
    void onTap(rt::DisplayObject* target);

    // Passed on unchanged, so an absent id reaches the manager as an empty optional.
    std::optional<std::string> mLeaderBoardId;
    // Not owned and may be null; onTap checks it before each call.
    IRatingManager* mRatingManager;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCross;
    std::shared_ptr<DefaultTextButton> mAchievementsButton;
    std::shared_ptr<DefaultTextButton> mLeaderboardButton;
};

}  // namespace app
