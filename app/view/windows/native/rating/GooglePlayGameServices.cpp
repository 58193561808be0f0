/*
 * Connects the lobby to the platform's game services: sign-in, score totals, achievements and
 * their screens. A win passes from addScore to queueScore, which wraps it in an AddScoreTask; only
 * the front task of the queue runs, and its end starts the next. A task loads the scores of its
 * board, finds the player's total and submits the sum. The tasks and the service listen to the
 * same client, so each task filters score events by its own board. Sign-in state lives in two
 * flags, one for an attempt under way and one for a failed attempt.
 */
#include "app/view/windows/native/rating/GooglePlayGameServices.h"

#include <utility>

#include "app/view/windows/native/rating/Achievement.h"
#include "runtime/device/Settings.h"
#include "runtime/value/Value.h"

namespace app {

namespace {
// Anything but a list gives an empty result, so absent settings simply switch the feature off.
std::vector<std::string> textsOf(const rt::Value& list) {
    std::vector<std::string> out;
    if (!list.isList()) return out;
    for (size_t i = 0; i < list.size(); ++i)
        if (list.at(i).isString()) out.push_back(list.at(i).asString());
    return out;
}
}  // namespace

GameServicesIds GameServicesIds::fromSettings(const rt::Settings& settings) {
    GameServicesIds ids;
    ids.leaderBoards = textsOf(settings.get("game_services.leaderboards"));
    const rt::Value achievements = settings.get("game_services.achievements");
    // Without a map of achievements the ids stay empty, and idsOf then finds nothing for any kind.
    if (const rt::Value::Map* kinds = achievements.map()) {
        for (const auto& [name, kind] : *kinds)
            ids.achievements[name] = Kind{textsOf(kind.get("incremental")), textsOf(kind.get("one_shot"))};
    }
    return ids;
}

// ---------------------------------------------------------------- AddScoreTask

AddScoreTask::AddScoreTask(rt::GameServicesClient& client, rt::EventLoop& loop, std::string leaderBoardName,
                           uint32_t win, std::function<void()> onDispose)
    : mClient(client),
      mLoop(loop),
      mLeaderBoardName(std::move(leaderBoardName)),
      mWin(win),
      mOnDisposeScoreTask(std::move(onDispose)) {}

// Destruction does not go through dispose, so a task dropped with its queue does not call the
// owner back.
AddScoreTask::~AddScoreTask() = default;

void AddScoreTask::unlisten() { mListeners.clear(); }

void AddScoreTask::start() {
    // The timer starts before anything else, so the task ends and frees the queue even if no
    // sign-in or score answer comes.
    mTimeOut = rt::Timer::after(mLoop, TIME_OUT_MS, [this] { dispose(); });
    if (mClient.isSignedIn()) {
        getPlayerWin();
        return;
    }
    // A failed sign-in names no leaderboard: the task then ends at its timer.
    mListeners.push_back(rt::listen(mClient, rt::GameServicesClient::SIGN_IN_SUCCEEDED, [this](rt::Event&) {
        unlisten();
        getPlayerWin();
    }));
}

void AddScoreTask::getPlayerWin() {
    if (!mClient.isSignedIn()) return;
    // Both listeners are in place before the load is requested, so an answer that comes at once is
    // not missed.
    mListeners.push_back(rt::listen(mClient, rt::GameServicesClient::SCORES_LOADED, [this](rt::Event& e) {
        if (const auto* scores = e.dataAs<rt::LeaderboardScores>()) onScores(*scores);
    }));
    mListeners.push_back(rt::listen(mClient, rt::GameServicesClient::SCORES_FAILED, [this](rt::Event& e) {
        const auto* board = e.dataAs<std::string>();
        // The failure names its board; one that belongs to another board must not end this task.
        if (board && *board == mLeaderBoardName) dispose();
    }));
    mClient.loadTopScores(mLeaderBoardName);
}

void AddScoreTask::onScores(const rt::LeaderboardScores& scores) {
    // The client reports loaded scores to every listener, so results of other boards are dropped
    // here.
    if (scores.leaderboardId != mLeaderBoardName || !mClient.isSignedIn()) return;
    const std::string me = mClient.currentPlayerId();
    // A player not found among the loaded scores counts from zero. With a loaded score of 900 and
    // a win of 50, 950 is submitted; with no entry, 50.
    int64_t current = 0;
    for (const auto& s : scores.scores)
        if (s.playerId == me) {
            current = s.score;
            break;
        }
    // Totals are kept in 64 bits: a total past the 32-bit range still grows.
    mClient.submitScore(mLeaderBoardName, current + int64_t{mWin});
}

void AddScoreTask::dispose() {
    // The timer and a failed load can both lead here; the flag lets the owner be told once, since
    // a second call would take the next task off the queue.
    if (mDisposed) return;
    mDisposed = true;
    unlisten();
    mTimeOut.cancel();
    // This comes last because the owner removes the task from its queue in this call.
    if (mOnDisposeScoreTask) mOnDisposeScoreTask();
}

// ---------------------------------------------------------------- GooglePlayGameServices

GooglePlayGameServices::GooglePlayGameServices(std::shared_ptr<rt::GameServicesClient> client, rt::EventLoop& loop,
                                               GameServicesIds ids)
    : mClient(std::move(client)), mLoop(loop), mIds(std::move(ids)) {
    // Without a supported client no listeners are attached, and the other methods stop at
    // isAvailable or isSignedIn.
    if (!isAvailable()) return;
    mListeners.push_back(rt::listen(*mClient, rt::GameServicesClient::SIGN_IN_SUCCEEDED, [this](rt::Event&) {
        mStartSignIn = false;
        mCancelSignIn = false;
        if (mOnComplete) mOnComplete(mClient->currentPlayerId());
    }));
    mListeners.push_back(rt::listen(*mClient, rt::GameServicesClient::SIGN_IN_FAILED, [this](rt::Event&) {
        mCancelSignIn = true;
        mStartSignIn = false;
        if (mOnError) mOnError();
    }));
}

GooglePlayGameServices::~GooglePlayGameServices() { mTasks.clear(); }

std::optional<std::string> GooglePlayGameServices::getGameLeaderBoardName(int32_t slotId) const {
    // The overall board sits at index 0, so slot -1 maps to 0 and slot 3 to 4. The sum is made in
    // 64 bits because adding one to the largest 32-bit id would overflow.
    const int64_t entry = int64_t{slotId} + 1;
    if (entry < 0 || entry > 16 || entry >= static_cast<int64_t>(mIds.leaderBoards.size())) return std::nullopt;
    return mIds.leaderBoards[static_cast<size_t>(entry)];
}

int32_t GooglePlayGameServices::getSlotIdOfLeaderBoard(const std::string& id) const {
    if (id.empty()) return -1;
    // Reverses the shift of getGameLeaderBoardName: index 4 gives slot 3. If an id is listed
    // twice, the first place wins.
    for (size_t i = 0; i < mIds.leaderBoards.size() && i <= 16; ++i)
        if (mIds.leaderBoards[i] == id) return static_cast<int32_t>(i) - 1;
    return -2;
}

void GooglePlayGameServices::signIn(std::function<void(const std::optional<std::string>&)> onComplete,
                                    std::function<void()> onError) {
    // The callbacks are replaced even while an attempt is running, so its outcome goes to the
    // latest caller.
    mOnComplete = std::move(onComplete);
    mOnError = std::move(onError);
    const bool signedIn = isSignedIn();
    // After a failed attempt mCancelSignIn blocks further attempts from here, and the caller gets
    // onError at once. A success started from a screen clears the block.
    if (isAvailable() && !mStartSignIn && !mCancelSignIn && !signedIn) {
        mStartSignIn = true;
        mClient->signIn();
    } else if (!mStartSignIn && !signedIn) {
        if (mOnError) mOnError();
    }
}

void GooglePlayGameServices::startScreenSignIn() {
    // Unlike signIn, this ignores an earlier failure, because the player asked for a screen that
    // needs the sign-in. Its outcome reaches the callbacks last given to signIn.
    if (!isAvailable() || mStartSignIn) return;
    mStartSignIn = true;
    mClient->signIn();
}

void GooglePlayGameServices::showLeaderBoard(const std::optional<std::string>& id) {
    if (!id) return;
    if (isSignedIn()) {
        mClient->showLeaderboard(*id);
    } else {
        startScreenSignIn();
    }
}

void GooglePlayGameServices::showAchievements() {
    if (isSignedIn()) {
        mClient->showAchievements();
    } else {
        startScreenSignIn();
    }
}

const GameServicesIds::Kind* GooglePlayGameServices::idsOf(const Achievement* achievement) const {
    if (!achievement) return nullptr;
    const auto it = mIds.achievements.find(achievement->getServerName());
    // The pointer leads into mIds, which is filled in the constructor and not changed afterwards.
    return it == mIds.achievements.end() ? nullptr : &it->second;
}

void GooglePlayGameServices::incrementalAchievement(const Achievement* achievement, int32_t value) {
    const GameServicesIds::Kind* kind = idsOf(achievement);
    if (!kind || value <= 0 || !isSignedIn()) return;
    for (const auto& id : kind->incremental) mClient->incrementAchievement(id, value);
    // One-shot achievements have no progress, so any positive value unlocks them.
    for (const auto& id : kind->oneShot) mClient->unlockAchievement(id);
}

void GooglePlayGameServices::setSetAchievementHistory(const Achievement* achievement, int32_t value) {
    const GameServicesIds::Kind* kind = idsOf(achievement);
    if (!kind || value <= 0 || !isSignedIn()) return;
    // The value is a total here, so it sets the steps; incrementalAchievement adds to them
    // instead.
    for (const auto& id : kind->incremental) mClient->setAchievementSteps(id, value);
    for (const auto& id : kind->oneShot) mClient->unlockAchievement(id);
}

void GooglePlayGameServices::addScore(int32_t slotId, uint32_t win) {
    queueScore(slotId, win);
    // In the lobby the game's board is the overall one: the win counts there once.
    if (slotId != -1) queueScore(-1, win);
}

void GooglePlayGameServices::queueScore(int32_t slotId, uint32_t win) {
    const std::optional<std::string> board = getGameLeaderBoardName(slotId);
    if (win == 0 || !isSignedIn() || !board) return;
    mTasks.push_back(std::make_unique<AddScoreTask>(*mClient, mLoop, *board, win, [this] { onDisposeScoreTask(); }));
    // A size of one means the queue was empty and nothing else would start this task. Later ones
    // wait for onDisposeScoreTask, so two additions to one board do not read the same old total.
    if (mTasks.size() == 1) mTasks.front()->start();
}

void GooglePlayGameServices::onDisposeScoreTask() {
    if (mTasks.empty()) return;
    // The ending task is still on the stack: it goes on the next turn.
    std::shared_ptr<AddScoreTask> ended(std::move(mTasks.front()));
    // The ended task leaves the queue before the next one starts, so the front is always the task
    // to run.
    mTasks.pop_front();
    mLoop.post([ended] {});
    if (!mTasks.empty()) mTasks.front()->start();
}

}  // namespace app
