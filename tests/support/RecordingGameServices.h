/*
 * Replaces the game services with a log of calls and a sign-in state that the test controls.
 * Requests are written to calls as one line of text each and change nothing else; the outcome
 * comes when the test calls a succeed, answer or fail method, which raises the event.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "runtime/services/GameServices.h"

namespace testsupport {

// Game services scripted by the test: whether they exist, how a sign-in ends (the test plays
// the answer), each leaderboard's scores; every call is recorded in order.
class RecordingGameServices final : public rt::GameServicesClient {
public:
    bool supported = true;
    bool signedIn = false;
    std::string playerId = "p1";
    // A line is the action followed by its arguments, so incrementAchievement("a1", 3) adds
    // "increment a1 3". State queries such as isSignedIn leave no entry.
    std::vector<std::string> calls;

    bool isSupported() const override { return supported; }
    void signIn() override { calls.push_back("signIn"); }
    bool isSignedIn() const override { return signedIn; }
    // The id is empty until signed in, whatever playerId holds.
    std::string currentPlayerId() const override { return signedIn ? playerId : std::string(); }
    void showLeaderboard(const std::string& id) override { calls.push_back("showLeaderboard " + id); }
    void showAchievements() override { calls.push_back("showAchievements"); }
    void incrementAchievement(const std::string& id, int32_t steps) override {
        calls.push_back("increment " + id + " " + std::to_string(steps));
    }
    void setAchievementSteps(const std::string& id, int32_t steps) override {
        calls.push_back("setSteps " + id + " " + std::to_string(steps));
    }
    void unlockAchievement(const std::string& id) override { calls.push_back("unlock " + id); }
    void loadTopScores(const std::string& id) override { calls.push_back("load " + id); }
    void submitScore(const std::string& id, int64_t score) override {
        calls.push_back("submit " + id + " " + std::to_string(score));
    }

    // The service's answers.
    void succeedSignIn() {
        // Set before the event, so that a listener asking isSignedIn or currentPlayerId already
        // sees the new state.
        signedIn = true;
        dispatchEventWith(SIGN_IN_SUCCEEDED);
    }
    void failSignIn() {
        signedIn = false;
        dispatchEventWith(SIGN_IN_FAILED, false, std::string("no account"));
    }
    void answerScores(rt::LeaderboardScores scores) { dispatchEventWith(SCORES_LOADED, false, std::move(scores)); }
    // The event's data is the leaderboard id, which tells a listener which request failed.
    void failScores(const std::string& id) { dispatchEventWith(SCORES_FAILED, false, id); }
};

}  // namespace testsupport
