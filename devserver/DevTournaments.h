#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// The dev server's tournaments, living on its clock. Each tournament of the fixture runs in
// rounds: it waits until its first start, runs for its duration, pauses, and runs again under a
// new id ("501", "501_1", ...). While a round runs, every spin that a player makes on one of its
// slots adds the spin's win to that player's points; the fixture's other players gain points
// of their own as the round goes on (a seeded, steady pace). When a round ends its final
// rating is settled once: every player who played gets a finish record (place, prize, slots)
// and, with a prize, a line in their wins and the prize itself; the first three go into the
// winners' history.
class DevTournaments {
public:
    // A settled result of a player who took part in a round.
    struct Result {
        std::string userId;
        uint32_t rank = 0;
        int64_t coins = 0;
    };
    // The machine family (math game word, "BRAMBLO") that plays a server slot id, "" for none.
    using FamilyOfSlot = std::function<std::string(int64_t serverSlotId)>;
    // The title of a server slot id, "" for none.
    using NameOfSlot = std::function<std::string(int64_t serverSlotId)>;

    DevTournaments(nlohmann::json fixture, FamilyOfSlot family, NameOfSlot name, uint64_t seed);

    // A spin on a machine family by a user, with its win, at a time (seconds since the start).
    void recordSpin(const std::string& userId, const std::string& family, int64_t win, double elapsed);
    // Settles every round ended by then; the results of players that took part, in round order.
    std::vector<Result> settle(double elapsed, double wallMs);

    // The "tournament_flash" member for a user at a time: the tournaments with their countdowns;
    // for a rating id of a listed round the asked lists ("top": the leaders, "users": the
    // rating around the user); with history the user's wins and the winners; and the user's
    // finish records not yet handed out (they go out once).
    struct Ask {
        std::string ratingId;
        bool top = false;
        bool users = false;
        bool history = false;
    };
    nlohmann::json member(const std::string& userId, const std::string& userName, double elapsed, const Ask& ask);

    // A user's points in a round (0 when none).
    int64_t points(const std::string& roundId, const std::string& userId) const;
    // The id of the round of a fixture entry that is running or next at a time.
    std::string roundIdAt(size_t entry, double elapsed) const;

    static constexpr size_t TOP_SIZE = 3;
    static constexpr size_t AROUND = 10;  // rows above and below the user in "users"
    static constexpr size_t WINNERS_KEPT = 30;

private:
    struct Entry {
        std::string id;
        nlohmann::json fixture;
        int64_t firstStart = 0;
        int64_t duration = 3600;
        std::vector<int64_t> slots;
        std::vector<int64_t> prizes;
    };
    struct Bot {
        std::string userId;
        std::string name;
        std::string img;
        double pace = 0;  // points a second, on average
    };
    struct Row {
        std::string userId;
        std::string name;
        std::string img;
        int64_t points = 0;
        bool real = false;
    };
    struct Round {
        size_t entry = 0;
        int64_t number = 0;
        int64_t start = 0;  // seconds since the start
        int64_t end = 0;
    };

    Round roundAt(size_t entry, double elapsed) const;
    std::string roundId(size_t entry, int64_t number) const;
    bool countsFor(size_t entry, const std::string& family) const;
    int64_t botPoints(size_t botIndex, const Round& round, double elapsed) const;
    // The rating of a round at a time, best first, with the user in it (0 points when they
    // have not played).
    std::vector<Row> rating(const Round& round, double elapsed, const std::string& userId,
                            const std::string& userName) const;
    static nlohmann::json rowJson(const Row& row, size_t rank);

    std::vector<Entry> entries_;
    std::vector<Bot> bots_;
    int64_t pause_ = 120;
    nlohmann::json notify_;
    nlohmann::json fixedWinners_ = nlohmann::json::array();
    FamilyOfSlot family_;
    NameOfSlot name_;
    uint64_t seed_;

    // round id -> user id -> points, for real players
    std::map<std::string, std::map<std::string, int64_t>> points_;
    std::map<std::string, std::string> names_;  // user id -> name as last seen
    std::vector<int64_t> settledUpTo_;          // per entry: rounds below this number are settled
    std::map<std::string, std::vector<nlohmann::json>> pendingFinish_;
    std::map<std::string, std::vector<nlohmann::json>> myWins_;
    std::vector<nlohmann::json> winners_;  // newest round first
};

}  // namespace devserver
