/*
 * Shows a game services screen, either a leaderboard or a list of achievements, in a window with a
 * title, an icon and a cross. The constructor picks the kind once from mScreen, has
 * leaderboardRows or achievementRows build a sprite with all the rows, and hands everything to
 * createWindows. The rows are a picture of mScreen at that moment and are not rebuilt later. Both
 * builders place their rows with the same top and row height and format numbers with groupDigits.
 */
#include "app/view/windows/LeaderBoardWindow.h"

#include "app/Assets.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/TextField.h"

namespace app {

namespace {
// Content starts at y 150 in both kinds of screen, and each row takes 40.
constexpr double kTop = 150;
constexpr double kRowHeight = 40;
constexpr uint32_t kHeader = 0xFFD75E;
// Marks the player's own row on a leaderboard and the unlocked entries among achievements.
constexpr uint32_t kOwn = 0x8CF26B;
}  // namespace

std::string LeaderBoardWindow::groupDigits(int64_t value) {
    const bool negative = value < 0;
    // The magnitude in unsigned arithmetic, so that the smallest value has one too.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // Spaces go in from the right, so the positions still to come are not shifted: 1234567 becomes
    // 1234 567 and then 1 234 567. Three digits or fewer give a start of 0 or less and stay as
    // they are.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), " ");
    // The sign is added after the grouping. Counted as a digit, it would turn -123 into "- 123".
    return negative ? "-" + digits : digits;
}

LeaderBoardWindow::LeaderBoardWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
                                     CloseFunction closeFunction, rt::EventLoop* loop, rt::GameServicesScreen screen,
                                     std::string boardName)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop), mScreen(std::move(screen)) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    auto background = WindowParts::image(assets.getWindowMediumBg(), "background");
    const double w = background->width(), h = background->height();
    // Any kind other than Leaderboard is shown as achievements.
    const bool board = mScreen.kind == rt::GameServicesScreen::Kind::Leaderboard;
    auto title = WindowParts::text(
        "title", w - 160, 60,
        board ? texts.getGameCenterWindowsRatingButtonText() : texts.getGameCenterWindowsAchievementButtonText(), true,
        40);
    title->setPosition(80, 34);
    auto icon =
        WindowParts::image(board ? assets.getGameCenterWindowsRating() : assets.getGameCenterWindowsCup(), "icon");
    // Shrinks an icon higher than 70 and never enlarges one: 140 gives 0.5, 50 gives 1. The inner
    // floor of 1 avoids a division by zero for an image without height.
    icon->setScaleX(std::min(1.0, 70 / std::max(1.0, icon->height())));
    icon->setScaleY(icon->scaleX());
    icon->setPosition(44, 30);
    auto subtitle =
        WindowParts::text("board", w - 120, 34, boardName.empty() ? std::string(" ") : boardName, false, 26, kHeader);
    subtitle->setPosition(60, 94);
    mCross = std::make_shared<CrossButton>();
    mCross->setName("cross");
    // The cross sticks out by 5 over the right and the top edge of the background.
    mCross->setPosition(w - mCross->width() + 5, -5);
    auto rows = board ? leaderboardRows(w) : achievementRows(w);
    listenTaps([this](rt::DisplayObject* target) {
        if (target == mCross.get()) closeWindow();
    });
    onRemoved(*background, [this] { stopListening(); });
    createWindows({background, icon, title, subtitle, rows, mCross}, rt::Rect{0, 0, w, h});
}

std::shared_ptr<rt::Sprite> LeaderBoardWindow::leaderboardRows(double w) const {
    const ILanguageTexts& texts = WindowParts::texts();
    auto rows = std::make_shared<rt::Sprite>();
    rows->setName("rows");
    // The place takes 90 and the score 200; the player's name gets the rest, w - 430.
    const double left = 70, right = w - 70;
    const double placeW = 90, scoreW = 200;
    auto cell = [&](const std::string& name, double x, double width, const std::string& text, bool bold,
                    uint32_t colour, double y) {
        auto t = WindowParts::text(name, width, kRowHeight - 4, text, bold, 26, colour);
        t->setPosition(x, y);
        rows->addChild(t);
    };
    cell("placeHeader", left, placeW, texts.getTournamentHistoryWindowPlace(), true, kHeader, kTop);
    cell("playerHeader", left + placeW, right - left - placeW - scoreW, texts.getTournamentHistoryWindowPlayer(), true,
         kHeader, kTop);
    cell("scoreHeader", right - scoreW, scoreW, texts.getWheelWinText(), true, kHeader, kTop);
    const auto& scores = mScreen.leaderboard.scores;
    // The headings stay, and the message goes two rows below them, at y 230.
    if (scores.empty()) {
        cell("empty", left, right - left, texts.getTournamentHistoryEmptyText(), false, WindowParts::WHITE,
             kTop + kRowHeight * 2);
        return rows;
    }
    // The best rows, and the player's own below them when it is further down.
    std::vector<size_t> shown;
    // The size stands for "not found": no index equals it, so no row is marked when the player is
    // not on the board.
    size_t own = scores.size();
    for (size_t i = 0; i < scores.size(); ++i)
        if (scores[i].playerId == mScreen.playerId) own = i;
    for (size_t i = 0; i < scores.size() && shown.size() < MAX_ROWS; ++i) shown.push_back(i);
    // The player's row replaces the last one shown, so the count stays at MAX_ROWS. If that were
    // 10 and the player at index 24, the tenth line would show index 24. An own index this high
    // means the list is full, so back() has an element.
    if (own < scores.size() && own >= MAX_ROWS) shown.back() = own;
    double y = kTop + kRowHeight + 6;
    for (size_t n = 0; n < shown.size(); ++n) {
        const auto& s = scores[shown[n]];
        const bool mine = shown[n] == own;
        const std::string row = "row" + std::to_string(n);
        if (mine) {
            // Added before the row's cells so that it lies behind their text. It reaches 10 beyond
            // the columns on each side.
            auto mark = std::make_shared<rt::Quad>(right - left + 20, kRowHeight, 0x2E7D32);
            mark->setName(row + "Mark");
            mark->setAlpha(0.45);
            mark->setPosition(left - 10, y - 2);
            rows->addChild(mark);
        }
        const uint32_t colour = mine ? kOwn : WindowParts::WHITE;
        // A rank that is not positive is replaced by the position in the scores, not the line on
        // screen: index 24 gives 25 even on the tenth line.
        const int32_t rank = s.rank > 0 ? s.rank : static_cast<int32_t>(shown[n] + 1);
        cell(row + "Place", left, placeW, std::to_string(rank), true, colour, y);
        cell(row + "Player", left + placeW, right - left - placeW - scoreW,
             s.displayName.empty() ? texts.getUserDefaultName() : s.displayName, mine, colour, y);
        cell(row + "Score", right - scoreW, scoreW, groupDigits(s.score), mine, colour, y);
        y += kRowHeight;
    }
    return rows;
}

std::shared_ptr<rt::Sprite> LeaderBoardWindow::achievementRows(double w) const {
    const ILanguageTexts& texts = WindowParts::texts();
    Assets& assets = Assets::getInstance();
    auto rows = std::make_shared<rt::Sprite>();
    rows->setName("rows");
    const auto& list = mScreen.achievements;
    if (list.empty()) {
        auto t = WindowParts::text("empty", w - 140, kRowHeight, texts.getTournamentHistoryEmptyText(), false, 26);
        t->setPosition(70, kTop + kRowHeight * 2);
        rows->addChild(t);
        return rows;
    }
    // Two columns of achievements: a check when unlocked, else the steps reached.
    const double colW = (w - 140) / 2;
    // Entries beyond two full columns are left out.
    for (size_t i = 0; i < list.size() && i < MAX_ROWS * 2; ++i) {
        // The first MAX_ROWS entries fill the left column from top to bottom, the next ones the
        // right. If MAX_ROWS were 10, entry 13 would go to the right column, fourth row, at y 270.
        const double x = 70 + static_cast<double>(i / MAX_ROWS) * colW;
        const double y = kTop + static_cast<double>(i % MAX_ROWS) * kRowHeight;
        const std::string row = "achievement" + std::to_string(i);
        auto mark = WindowParts::image(
            list[i].unlocked ? assets.getWindowCheckButton0n() : assets.getWindowCheckButtonOff(), row + "Check");
        // Fits the box into 34 pixels, 6 less than the row, without enlarging it: a height of 68
        // gives 0.5.
        mark->setScaleX(std::min(1.0, (kRowHeight - 6) / std::max(1.0, mark->height())));
        mark->setScaleY(mark->scaleX());
        mark->setPosition(x, y);
        rows->addChild(mark);
        // The steps are written for locked and unlocked entries alike; the box and the colour tell
        // them apart. The text starts 50 into the column and ends 10 before the next one.
        auto t = WindowParts::text(row + "Steps", colW - 60, kRowHeight - 4,
                                   "#" + std::to_string(i + 1) + "   " + groupDigits(list[i].steps), false, 26,
                                   list[i].unlocked ? kOwn : WindowParts::WHITE);
        t->setPosition(x + 50, y);
        rows->addChild(t);
    }
    return rows;
}

}  // namespace app
