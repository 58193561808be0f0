#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/services/SandboxWire.h"

namespace rt {

class HttpClient;

// One entry of a leaderboard.
struct LeaderboardScore {
    std::string playerId;
    std::string displayName;
    int64_t score = 0;
    int32_t rank = 0;
};

// A leaderboard's all-time scores, best first; the current player's own entry among them.
struct LeaderboardScores {
    std::string leaderboardId;
    std::vector<LeaderboardScore> scores;
};

// One achievement as the game services keep it for the player.
struct AchievementState {
    std::string id;
    int32_t steps = 0;
    bool unlocked = false;
};

// A screen of the game services to show: a leaderboard's scores or the player's achievements.
struct GameServicesScreen {
    enum class Kind { Leaderboard, Achievements };
    Kind kind = Kind::Leaderboard;
    LeaderboardScores leaderboard;
    std::vector<AchievementState> achievements;
    std::string playerId;
};

// The platform's game services (leaderboards and achievements). Answers arrive as events on
// the loop thread after the call that asked has returned.
//
// Events:
//   SIGN_IN_SUCCEEDED   the player is signed in
//   SIGN_IN_FAILED      data: std::string, why
//   SCORES_LOADED       data: LeaderboardScores
//   SCORES_FAILED       data: std::string, the leaderboard id
//   SCORE_SUBMITTED     data: std::string, the leaderboard id
//   SCORE_FAILED        data: std::string, the leaderboard id
class GameServicesClient : public EventDispatcher {
public:
    static constexpr const char* SIGN_IN_SUCCEEDED = "gameServicesSignInSucceeded";
    static constexpr const char* SIGN_IN_FAILED = "gameServicesSignInFailed";
    static constexpr const char* SCORES_LOADED = "gameServicesScoresLoaded";
    static constexpr const char* SCORES_FAILED = "gameServicesScoresFailed";
    static constexpr const char* SCORE_SUBMITTED = "gameServicesScoreSubmitted";
    static constexpr const char* SCORE_FAILED = "gameServicesScoreFailed";

    // Whether the device has the game services at all.
    virtual bool isSupported() const = 0;
    virtual void signIn() = 0;
    virtual bool isSignedIn() const = 0;
    // "" while not signed in.
    virtual std::string currentPlayerId() const = 0;
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    virtual void showAchievements() = 0;
    virtual void incrementAchievement(const std::string& achievementId, int32_t steps) = 0;
    virtual void setAchievementSteps(const std::string& achievementId, int32_t steps) = 0;
    virtual void unlockAchievement(const std::string& achievementId) = 0;
    virtual void loadTopScores(const std::string& leaderboardId) = 0;
    virtual void submitScore(const std::string& leaderboardId, int64_t score) = 0;
};

// The desktop side: the game-services sandbox of the dev server over HTTP (JSON posts, see the
// README). The account names the player (the device id here). The screens are drawn by the
// application: they reach the presenter once their data have arrived. Nothing is reported that
// the sandbox did not answer: an unreachable sandbox fails the sign-in, a score request without
// an answer fails after REQUEST_TIME_LIMIT_MS.
class DesktopGameServices final : public GameServicesClient {
public:
    using Presenter = std::function<void(const GameServicesScreen& screen)>;
    static constexpr double REQUEST_TIME_LIMIT_MS = 10000;
    static constexpr const char* NOT_SUPPORTED = "the game services are not available on this device";

    // baseUrl ends with "/"; an empty one: no game services here.
    DesktopGameServices(EventLoop* loop, std::string baseUrl = {}, std::string account = {});
    ~DesktopGameServices() override;

    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    bool isSupported() const override { return !baseUrl_.empty(); }
    void signIn() override;
    bool isSignedIn() const override { return !playerId_.empty(); }
    std::string currentPlayerId() const override { return playerId_; }
    void showLeaderboard(const std::string& leaderboardId) override;
    void showAchievements() override;
    void incrementAchievement(const std::string& achievementId, int32_t steps) override;
    void setAchievementSteps(const std::string& achievementId, int32_t steps) override;
    void unlockAchievement(const std::string& achievementId) override;
    void loadTopScores(const std::string& leaderboardId) override;
    void submitScore(const std::string& leaderboardId, int64_t score) override;

    // A leaderboard answer of the sandbox; none when it is not one.
    static std::unique_ptr<LeaderboardScores> scoresOf(const std::string& json);

private:
    using Answer = SandboxWire::Answer;
    using Done = std::function<void(const Answer&)>;
    void post(const std::string& operation, const std::string& jsonBody, Done done);
    void later(std::function<void()> fn);
    void achievement(const std::string& operation, const std::string& achievementId, int32_t steps);

    EventLoop* loop_;
    std::string baseUrl_;
    std::string account_;
    std::unique_ptr<HttpClient> http_;
    std::string playerId_;
    bool signingIn_ = false;
    Presenter presenter_;
    Life life_;
};

}  // namespace rt
