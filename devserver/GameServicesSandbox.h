#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace devserver {

// A platform's game services as a developer sandbox: players signed in by their device
// account, leaderboards that keep each player's best submitted score, and achievements with
// their steps and unlocks. Its protocol is JSON over HTTP under "/games/" (see the README). The
// next sign-ins can be scripted: refused, or never answered. A few rival players stand on every
// leaderboard, so that a board shows the player among others.
class GameServicesSandbox {
public:
    enum class SignIn { Accept, Refuse, Silence };
    struct Entry {
        std::string playerId;
        std::string name;
        int64_t score = 0;
    };
    struct AchievementState {
        int32_t steps = 0;
        bool unlocked = false;
    };
    struct Reply {
        int status = 200;
        nlohmann::json body;
        bool silent = false;
    };

    // general: the leaderboard that the empty id "" names (the overall one).
    explicit GameServicesSandbox(std::string general = {});

    // One request: the operation is the path's last part, the body its JSON text.
    Reply handle(const std::string& operation, const std::string& body);

    void scriptSignIn(SignIn outcome) { signIns_.push_back(outcome); }
    // The player id of a device account, "" before its first sign-in.
    std::string playerOf(const std::string& account) const;
    // The player's score on a board, 0 without an entry.
    int64_t score(const std::string& leaderboard, const std::string& playerId) const;
    // The board's entries, best first.
    std::vector<Entry> ranking(const std::string& leaderboard) const;
    const std::map<std::string, AchievementState>& achievements(const std::string& playerId) const;
    // Every request that arrived, by operation.
    size_t count(const std::string& operation) const;

private:
    Reply signIn(const nlohmann::json& request);
    Reply scores(const nlohmann::json& request);
    Reply submit(const nlohmann::json& request);
    Reply achievement(const std::string& operation, const nlohmann::json& request);
    Reply list(const nlohmann::json& request) const;
    const std::string* player(const nlohmann::json& request) const;
    std::map<std::string, Entry>& board(const std::string& id);

    std::string general_;
    std::deque<SignIn> signIns_;
    std::map<std::string, std::string> players_;  // account -> player id
    std::map<std::string, std::string> names_;    // player id -> display name
    std::map<std::string, std::map<std::string, Entry>> boards_;
    std::map<std::string, std::map<std::string, AchievementState>> achievements_;
    std::map<std::string, size_t> counts_;
};

}  // namespace devserver
