#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/view/windows/native/rating/IRatingManager.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/services/GameServices.h"

namespace rt {
class Settings;
}

namespace app {

// The game-services ids of the product, settings of the build: the 17 leaderboards (the
// overall one first, then one per slot host id) and each achievement kind's ids by the
// server's achievement name.
struct GameServicesIds {
    struct Kind {
        std::vector<std::string> incremental;
        std::vector<std::string> oneShot;
    };
    std::vector<std::string> leaderBoards;
    std::map<std::string, Kind> achievements;

    // "game_services.leaderboards" and "game_services.achievements"; entries that are not
    // texts are left out.
    static GameServicesIds fromSettings(const rt::Settings& settings);
};

// One addition to a leaderboard: reads the player's total there and submits it plus the win.
// It holds its queue for 5 seconds, ending earlier only when the score load fails.
class AddScoreTask {
public:
    static constexpr double TIME_OUT_MS = 5000;

    AddScoreTask(rt::GameServicesClient& client, rt::EventLoop& loop, std::string leaderBoardName, uint32_t win,
                 std::function<void()> onDispose);
    ~AddScoreTask();
    AddScoreTask(const AddScoreTask&) = delete;
    AddScoreTask& operator=(const AddScoreTask&) = delete;

    void start();
    const std::string& getLeaderBoardName() const { return mLeaderBoardName; }
    uint32_t getWin() const { return mWin; }

private:
    void getPlayerWin();
    void onScores(const rt::LeaderboardScores& scores);
    void unlisten();
    void dispose();

    rt::GameServicesClient& mClient;
    rt::EventLoop& mLoop;
    std::string mLeaderBoardName;
    uint32_t mWin;
    std::function<void()> mOnDisposeScoreTask;
    rt::Timer mTimeOut;
    std::vector<rt::Subscription> mListeners;
    bool mDisposed = false;
};

// The lobby's game services over the platform's client: sign-in, leaderboard additions one
// after another, achievement progress and the screens.
class GooglePlayGameServices final : public IRatingManager {
public:
    // A client that is not supported is never contacted.
    GooglePlayGameServices(std::shared_ptr<rt::GameServicesClient> client, rt::EventLoop& loop, GameServicesIds ids);
    ~GooglePlayGameServices() override;

    std::optional<std::string> getGameLeaderBoardName(int32_t slotId) const override;
    // The slot host id whose leaderboard this is: -1 for the overall one (and for ""), -2 for
    // an id outside the list.
    int32_t getSlotIdOfLeaderBoard(const std::string& id) const;
    void showLeaderBoard(const std::optional<std::string>& id) override;
    void addScore(int32_t slotId, uint32_t win) override;
    void signIn(std::function<void(const std::optional<std::string>& playerId)> onComplete,
                std::function<void()> onError) override;
    void incrementalAchievement(const Achievement* achievement, int32_t value = 1) override;
    void setSetAchievementHistory(const Achievement* achievement, int32_t value) override;
    void showAchievements() override;

    // The additions waiting or running, the running one first.
    const std::deque<std::unique_ptr<AddScoreTask>>& getTasks() const { return mTasks; }
    rt::GameServicesClient* getClient() const { return mClient.get(); }

private:
    bool isAvailable() const { return mClient && mClient->isSupported(); }
    bool isSignedIn() const { return isAvailable() && mClient->isSignedIn(); }
    void queueScore(int32_t slotId, uint32_t win);
    void onDisposeScoreTask();
    void startScreenSignIn();
    const GameServicesIds::Kind* idsOf(const Achievement* achievement) const;

    std::shared_ptr<rt::GameServicesClient> mClient;
    rt::EventLoop& mLoop;
    GameServicesIds mIds;
    std::deque<std::unique_ptr<AddScoreTask>> mTasks;
    bool mStartSignIn = false;
    bool mCancelSignIn = false;
    std::function<void(const std::optional<std::string>&)> mOnComplete;
    std::function<void()> mOnError;
    std::vector<rt::Subscription> mListeners;
};

}  // namespace app
