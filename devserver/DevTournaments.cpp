/*
 * Runs repeating tournaments from a JSON fixture, with times given as seconds on the caller's
 * clock. Round numbers and other players' scores are computed from the elapsed time, so just real
 * players' points, names, wins and unsent finish records are stored. recordSpin() adds to points_,
 * settle() turns the points of ended rounds into results and records and then erases them, and
 * member() reports the state and hands out the records. Elapsed time should not run backwards
 * between calls: settledUpTo_ only grows, so points added to a round already settled would never
 * be paid. A round's finish records appear in member() only after settle() has passed its end.
 */
#include "devserver/DevTournaments.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "devserver/RequestFields.h"

namespace devserver {

using nlohmann::json;

namespace {

// Takes integers, fractions cut towards zero, and strings with a leading number, so "120" and
// "120s" both give 120. A missing key, another type, or text that is not a number or is out of
// range gives the fallback.
int64_t lenientIntOf(const json& object, const char* key, int64_t fallback) {
    if (!object.is_object() || !object.contains(key)) return fallback;
    const json& v = object[key];
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number()) return static_cast<int64_t>(v.get<double>());
    if (v.is_string()) {
        try {
            return std::stoll(v.get<std::string>());
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

// Scrambles 64 bits with wrapping unsigned arithmetic. Every step can be undone, so different
// inputs give different outputs, and the same input gives the same output on every run.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The text is in UTC and cut to the minute, whatever the machine's time zone.
std::string dateText(double wallMs) {
    const auto seconds = static_cast<std::time_t>(wallMs / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

}  // namespace

DevTournaments::DevTournaments(json fixture, FamilyOfSlot family, NameOfSlot name, uint64_t seed)
    : family_(std::move(family)), name_(std::move(name)), seed_(seed) {
    // Pause and duration are both held to at least 1, so a round's period is at least 2. roundAt()
    // can then divide by it, and the loop in settle() moves forward on each pass.
    pause_ = std::max<int64_t>(1, lenientIntOf(fixture, "cycle_pause", 120));
    if (fixture.is_object() && fixture.contains("data") && fixture["data"].is_array()) {
        for (const json& e : fixture["data"]) {
            if (!e.is_object()) continue;
            Entry entry;
            entry.id = textOf(e, "id");
            // The whole object is kept because member() sends it back with only the id and the
            // times replaced.
            entry.fixture = e;
            entry.firstStart = std::max<int64_t>(0, lenientIntOf(e, "time_start", 0));
            entry.duration = std::max<int64_t>(1, lenientIntOf(e, "duration", 3600));
            if (e.contains("slots") && e["slots"].is_array())
                for (const json& s : e["slots"])
                    if (s.is_number_integer()) entry.slots.push_back(s.get<int64_t>());
            if (e.contains("coins_win") && e["coins_win"].is_array())
                for (const json& p : e["coins_win"])
                    if (p.is_number_integer()) entry.prizes.push_back(p.get<int64_t>());
            entries_.push_back(std::move(entry));
        }
    }
    if (fixture.is_object() && fixture.contains("rating") && fixture["rating"].is_array()) {
        // The fixture's points of each other player are what they make in an hour.
        for (const json& r : fixture["rating"]) {
            if (!r.is_object()) continue;
            Bot bot;
            bot.userId = textOf(r, "user_id");
            bot.name = textOf(r, "name");
            bot.img = textOf(r, "img");
            // An hourly figure becomes points per second: 7200 gives a pace of 2. Negative figures
            // count as 0.
            bot.pace = static_cast<double>(std::max<int64_t>(0, lenientIntOf(r, "money", 0))) / 3600.0;
            if (!bot.userId.empty()) bots_.push_back(std::move(bot));
        }
    }
    if (fixture.is_object() && fixture.contains("notify")) notify_ = fixture["notify"];
    if (fixture.is_object() && fixture.contains("history") && fixture["history"].is_object() &&
        fixture["history"].contains("all") && fixture["history"]["all"].is_array())
        fixedWinners_ = fixture["history"]["all"];
    // Needs the final number of entries, as settle() indexes this list by entry.
    settledUpTo_.assign(entries_.size(), 0);
}

// Gives the running round, or the next one before the first start and during a pause. With a first
// start of 60, a duration of 3600 and a pause of 120, time 3700 is 3640 into a period of 3720.
// That is past the duration, so round 1 is returned, from 3780 to 7380. The entry index is not
// checked here.
DevTournaments::Round DevTournaments::roundAt(size_t entry, double elapsed) const {
    const Entry& e = entries_[entry];
    const int64_t period = e.duration + pause_;
    const auto t = static_cast<int64_t>(std::floor(elapsed));
    Round r;
    r.entry = entry;
    if (t >= e.firstStart) {
        const int64_t since = t - e.firstStart;
        r.number = since / period;
        // In the pause the next round is the one listed.
        if (since % period >= e.duration) ++r.number;
    }
    r.start = e.firstStart + r.number * period;
    r.end = r.start + e.duration;
    return r;
}

std::string DevTournaments::roundId(size_t entry, int64_t number) const {
    const std::string& base = entries_[entry].id;
    return number == 0 ? base : base + "_" + std::to_string(number);
}

std::string DevTournaments::roundIdAt(size_t entry, double elapsed) const {
    if (entry >= entries_.size()) return "";
    return roundId(entry, roundAt(entry, elapsed).number);
}

// An empty family must be turned away first: family_ answers "" for a slot without one, and the
// two would otherwise match.
bool DevTournaments::countsFor(size_t entry, const std::string& family) const {
    if (family.empty() || !family_) return false;
    const auto& slots = entries_[entry].slots;
    return std::any_of(slots.begin(), slots.end(), [&](int64_t s) { return family_(s) == family; });
}

// One spin counts in every running tournament that has a slot of that family. The start second
// belongs to the round and the end second does not; in a pause roundAt() gives a future round, so
// the spin is skipped.
void DevTournaments::recordSpin(const std::string& userId, const std::string& family, int64_t win, double elapsed) {
    if (userId.empty()) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Round r = roundAt(i, elapsed);
        if (elapsed < static_cast<double>(r.start) || elapsed >= static_cast<double>(r.end) || !countsFor(i, family))
            continue;
        // The entry is created even for a win of 0, which makes the user a participant who is
        // counted in users_total and gets a finish record.
        int64_t& p = points_[roundId(i, r.number)][userId];
        p += std::max<int64_t>(0, win);
    }
}

// Uses find() so that asking adds no empty rounds or users. A settled round gives 0, since its
// points have been erased.
int64_t DevTournaments::points(const std::string& roundIdText, const std::string& userId) const {
    const auto round = points_.find(roundIdText);
    if (round == points_.end()) return 0;
    const auto p = round->second.find(userId);
    return p == round->second.end() ? 0 : p->second;
}

// Recomputes the score from the start of the round on each call, so nothing is stored. The cost
// grows with the time played: an hour takes 361 passes.
int64_t DevTournaments::botPoints(size_t botIndex, const Round& round, double elapsed) const {
    const double into = std::min(elapsed, static_cast<double>(round.end)) - static_cast<double>(round.start);
    if (into <= 0) return 0;
    // Ten-second steps of uneven size around the bot's pace, the same for every run of a seed.
    constexpr double STEP = 10;
    const double stepPoints = bots_[botIndex].pace * STEP;
    const auto full = static_cast<int64_t>(into / STEP);
    // Seed, player, tournament and round all go into the key, so each combination has its own
    // course and repeated calls agree.
    const uint64_t key =
        mix(seed_ ^ mix(botIndex + 1) ^ mix((round.entry + 1) << 20) ^ mix(static_cast<uint64_t>(round.number) + 7));
    double total = 0;
    for (int64_t k = 0; k <= full; ++k) {
        // Shifting by 11 leaves 53 bits, which a double holds exactly, and dividing by 2^53 gives
        // a value from 0 to just under 1.
        const double u = static_cast<double>(mix(key + static_cast<uint64_t>(k)) >> 11) / 9007199254740992.0;
        // The factor runs from 0.25 to just under 1.75 and averages 1. With a pace of 2, a step is
        // worth 5 to 35 points, 20 on average.
        const double step = stepPoints * (0.25 + 1.5 * u);
        // The last step counts in proportion to the time spent in it: 25 seconds in, steps 0 and 1
        // count fully and step 2 by half. As no step is negative, a score never falls as time
        // passes.
        total += k < full ? step : step * (into - static_cast<double>(full) * STEP) / STEP;
    }
    return static_cast<int64_t>(total);
}

std::vector<DevTournaments::Row> DevTournaments::rating(const Round& round, double elapsed, const std::string& userId,
                                                        const std::string& userName) const {
    std::vector<Row> rows;
    for (size_t i = 0; i < bots_.size(); ++i)
        rows.push_back(Row{bots_[i].userId, bots_[i].name, bots_[i].img, botPoints(i, round, elapsed), false});
    // Names of players with points come from names_, which member() fills, so a player it has not
    // seen yet is shown as "false".
    const auto played = points_.find(roundId(round.entry, round.number));
    bool userIn = false;
    if (played != points_.end()) {
        for (const auto& [id, p] : played->second) {
            const auto n = names_.find(id);
            rows.push_back(Row{id, n == names_.end() ? "false" : n->second, "", p, true});
            userIn = userIn || id == userId;
        }
    }
    // A user without points is added at 0 so that member() can place them. settle() passes an
    // empty id, which keeps non-players out of the final rating.
    if (!userId.empty() && !userIn) rows.push_back(Row{userId, userName, "", 0, true});
    // Equal points are ordered by user id as text, so ranks do not depend on the order in which
    // the rows were added.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.points != b.points) return a.points > b.points;
        return a.userId < b.userId;
    });
    return rows;
}

json DevTournaments::rowJson(const Row& row, size_t rank) {
    return json{{"user_id", row.userId},
                {"rank", rank},
                {"money", std::to_string(row.points)},
                {"img", row.img},
                {"name", row.name.empty() ? "false" : row.name}};
}

// Catches up on all rounds missed since the last call. Results come tournament by tournament in
// fixture order, oldest round first within each.
std::vector<DevTournaments::Result> DevTournaments::settle(double elapsed, double wallMs) {
    std::vector<Result> results;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const int64_t period = e.duration + pause_;
        for (;;) {
            Round r;
            r.entry = i;
            r.number = settledUpTo_[i];
            r.start = e.firstStart + r.number * period;
            r.end = r.start + e.duration;
            if (static_cast<double>(r.end) > elapsed) break;
            // Advanced as soon as the round is taken up, so that no later call can pay it again.
            ++settledUpTo_[i];
            // The rating is taken at the round's end and not at the current time, so a late call
            // yields the same places. It reads points_, which is why the erase comes last.
            const std::vector<Row> finalRows = rating(r, static_cast<double>(r.end), "", "");
            const std::string title = e.slots.empty() || !name_ ? "" : name_(e.slots.front());
            // Counts back from the present to the round's start: at elapsed 4000 with a start of
            // 60, that is 3940 seconds before wallMs.
            const std::string date = dateText(wallMs - (elapsed - static_cast<double>(r.start)) * 1000);
            json slots = json::array();
            for (int64_t s : e.slots) slots.push_back(s);
            std::vector<json> top;
            for (size_t k = 0; k < finalRows.size(); ++k) {
                const Row& row = finalRows[k];
                const auto rank = static_cast<uint32_t>(k + 1);
                // Prizes go by place, and the fixture's players take places too. With prizes of
                // 500 and 200 and such a player in first, a real player in second gets 200; one in
                // third gets 0 but still a finish record.
                const int64_t coins = k < e.prizes.size() ? e.prizes[k] : 0;
                if (k < TOP_SIZE)
                    top.push_back({{"slot_name", title},
                                   {"time_start", date},
                                   {"user_id", row.userId},
                                   {"name", row.name.empty() ? "false" : row.name},
                                   {"img", row.img},
                                   {"coins_win", coins},
                                   {"rank", rank}});
                if (!row.real) continue;
                results.push_back(Result{row.userId, rank, coins});
                pendingFinish_[row.userId].push_back(
                    {{"id", "tournament_flash_finish"},
                     {"params", {{"rank", rank}, {"coins", coins}, {"slots", slots}}}});
                if (coins > 0) {
                    auto& mine = myWins_[row.userId];
                    mine.insert(mine.begin(),
                                json{{"slot_name", title}, {"coins_win", coins}, {"rank", rank}, {"time_start", date}});
                }
            }
            // The whole group goes in front, so newer rounds lead while places within a round stay
            // in order. The cut that follows drops the oldest lines.
            winners_.insert(winners_.begin(), top.begin(), top.end());
            if (winners_.size() > WINNERS_KEPT) winners_.resize(WINNERS_KEPT);
            points_.erase(roundId(i, r.number));
        }
    }
    return results;
}

json DevTournaments::member(const std::string& userId, const std::string& userName, double elapsed, const Ask& ask) {
    // Stored before anything else, so later ratings and settlements can show the name.
    if (!userId.empty()) names_[userId] = userName;
    json data = json::array();
    std::optional<Round> asked;
    const auto t = static_cast<int64_t>(std::floor(elapsed));
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Round r = roundAt(i, elapsed);
        json out = entries_[i].fixture;
        const std::string id = roundId(i, r.number);
        out["id"] = id;
        // Both countdowns are measured from now. With a first start of 60 and a duration of 3600,
        // time 10 gives 50 until the start and 3650 until the end.
        out["time_start"] = std::max<int64_t>(0, r.start - t);
        out["time_left"] = std::max<int64_t>(0, r.end - t);
        out["duration"] = entries_[i].duration;
        const auto played = points_.find(id);
        out["users_total"] = bots_.size() + (played == points_.end() ? 0 : played->second.size());
        // Only listed rounds can match, so the id of a round that has ended brings no rating.
        if (!ask.ratingId.empty() && id == ask.ratingId) asked = r;
        data.push_back(std::move(out));
    }
    json member = {{"data", data}};
    if (!notify_.is_null()) member["notify"] = notify_;
    if (asked && (ask.top || ask.users)) {
        const std::vector<Row> rows = rating(*asked, elapsed, userId, userName);
        json rating = json::object();
        if (ask.top) {
            json top = json::array();
            for (size_t k = 0; k < rows.size() && k < TOP_SIZE; ++k) top.push_back(rowJson(rows[k], k + 1));
            rating["top"] = top;
        }
        // Shows up to 10 rows on either side of the user with their overall ranks. Index 14 gives
        // indexes 4 to 24, while index 3 starts at 0 because the subtraction would wrap below
        // zero. With an empty user id no row matches, and the last 10 rows are sent.
        if (ask.users) {
            size_t me = 0;
            while (me < rows.size() && rows[me].userId != userId) ++me;
            const size_t from = me > AROUND ? me - AROUND : 0;
            const size_t to = std::min(rows.size(), me + AROUND + 1);
            json users = json::array();
            for (size_t k = from; k < to; ++k) users.push_back(rowJson(rows[k], k + 1));
            rating["users"] = users;
        }
        member["rating"] = rating;
    }
    if (ask.history) {
        // Settled rounds come before the fixture's fixed winners.
        json all = json::array();
        for (const auto& w : winners_) all.push_back(w);
        for (const auto& w : fixedWinners_) all.push_back(w);
        json mine = json::array();
        if (const auto m = myWins_.find(userId); m != myWins_.end())
            for (const auto& w : m->second) mine.push_back(w);
        member["history"] = {{"my", mine}, {"all", all}};
    }
    if (const auto pending = pendingFinish_.find(userId); pending != pendingFinish_.end() && !pending->second.empty()) {
        // The records are copied into the reply before they are erased, so a second call does not
        // repeat them.
        member["windows"] = json(pending->second);
        pendingFinish_.erase(pending);
    }
    return member;
}

}  // namespace devserver
