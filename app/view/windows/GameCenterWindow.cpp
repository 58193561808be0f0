/*
 * Builds a small window with two captioned pictures' worth of choices, achievements on the left
 * and a leaderboard on the right, and passes the choice to the rating manager. The constructor
 * does all the layout, hooks the tap listener and hands the parts to the base class; from then on
 * onTap is the single place where control arrives. The leaderboard id is only stored here and
 * forwarded on demand.
 */
#include "app/view/windows/GameCenterWindow.h"

#include "app/Assets.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/native/rating/IRatingManager.h"

namespace app {

// The rating manager is kept as a plain pointer and may be null; the window doesn't own it, so it
// must stay alive while taps can arrive.
GameCenterWindow::GameCenterWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
                                   CloseFunction closeFunction, rt::EventLoop* loop,
                                   std::optional<std::string> leaderBoardId, IRatingManager* ratingManager)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop),
      mLeaderBoardId(std::move(leaderBoardId)),
      mRatingManager(ratingManager) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getWindowSmallBgDark(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mCross = std::make_shared<CrossButton>();
    mCross->setName("cross");
    // The cross overhangs the background by 10 at the right and the top: with a background 600
    // wide and a cross 60 wide, x is 550 and the right edge lands at 610.
    mCross->setPosition(w - mCross->width() + 10, -10);
    mAchievementsButton = std::make_shared<GreenButton>(texts.getGameCenterWindowsAchievementButtonText());
    mAchievementsButton->setName("achievements");
    mLeaderboardButton = std::make_shared<GreenButton>(texts.getGameCenterWindowsRatingButtonText());
    mLeaderboardButton->setName("leaderboard");
    // Both buttons share this y, taken from the achievements button's height, and leave 25 below
    // it.
    const double by = h - mAchievementsButton->height() - 25;
    mAchievementsButton->setPosition(w * 0.27 - mAchievementsButton->width() / 2, by);
    mLeaderboardButton->setPosition(w * 0.73 - mLeaderboardButton->width() / 2, by);
    auto pictures = std::make_shared<rt::Sprite>();
    pictures->setName("pictures");
    auto cup = WindowParts::image(assets.getGameCenterWindowsCup(), "cup");
    // Each picture is centred over its button and ends 10 above it; a picture too tall for that
    // space is held at y 10 instead of going off the top.
    cup->setPosition(w * 0.27 - cup->width() / 2, std::max(10.0, by - cup->height() - 10));
    auto rating = WindowParts::image(assets.getGameCenterWindowsRating(), "rating");
    rating->setPosition(w * 0.73 - rating->width() / 2, std::max(10.0, by - rating->height() - 10));
    pictures->addChild(cup);
    pictures->addChild(rating);
    pictures->flatten();  // one batch
    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    // The tap handler captures this window, so listening stops once the background is removed.
    onRemoved(*mBackground, [this] { stopListening(); });
    createWindows({mBackground, mCross, pictures, mAchievementsButton, mLeaderboardButton},
                  rt::Rect{0, 0, w + 20, h + 20});
}

// A null manager makes the two buttons plain close buttons. A tap on any other object, such as the
// background, returns before the close.
void GameCenterWindow::onTap(rt::DisplayObject* target) {
    if (!target) return;
    if (target == mAchievementsButton.get()) {
        if (mRatingManager) mRatingManager->showAchievements();
    } else if (target == mLeaderboardButton.get()) {
        if (mRatingManager) mRatingManager->showLeaderBoard(mLeaderBoardId);
    } else if (target != mCross.get()) {
        return;
    }
    closeWindow();
}

}  // namespace app
