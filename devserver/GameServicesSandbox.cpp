/*
 * Answers game service requests from maps held in memory. handle() counts the request, parses its
 * body and passes it to the method for the operation. signIn() comes first for a client, because
 * the other operations look up the player id it hands out and answer 401 without it. Boards are
 * created with their rivals on first use through board(), while the const queries read the same
 * maps and create nothing.
 */
#include "devserver/GameServicesSandbox.h"

#include <algorithm>
#include <limits>

#include "devserver/RequestFields.h"

namespace devserver {

namespace {

using json = nlohmann::json;

// A missing key and a value of another type both give "", so callers have one case to refuse.
std::string stringOf(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An id as the sandbox keeps it: printable, no blanks, not too long.
GameServicesSandbox::Reply badRequest(const std::string& why) { return {400, json{{"error", why}}}; }

// The rivals every board starts with; their scores differ per board so the boards differ.
struct Rival {
    const char* id;
    const char* name;
    int64_t base;
};
constexpr Rival kRivals[] = {
    {"rival_1", "Marta K.", 184000},
    {"rival_2", "Oleg S.", 92500},
    {"rival_3", "Ines V.", 41200},
    {"rival_4", "Tomas B.", 12800},
};

}  // namespace

GameServicesSandbox::GameServicesSandbox(std::string general) : general_(std::move(general)) {}

// Requests that end in an error are counted too, since handle() counts before it looks at the
// body.
size_t GameServicesSandbox::count(const std::string& operation) const {
    auto it = counts_.find(operation);
    return it == counts_.end() ? 0 : it->second;
}

std::string GameServicesSandbox::playerOf(const std::string& account) const {
    auto it = players_.find(account);
    return it == players_.end() ? std::string() : it->second;
}

// Returns the board, filling it with the rivals when it is new. The id's hash modulo 7 gives a
// spread of 0 to 6, and each tenth of the base is added that many times: with spread 3, 92500
// becomes 92500 + 27750 = 120250. One board uses one spread for all rivals, so their order is the
// same everywhere. The hash depends on the standard library, so tests should not rely on exact
// rival scores.
std::map<std::string, GameServicesSandbox::Entry>& GameServicesSandbox::board(const std::string& id) {
    auto [it, made] = boards_.try_emplace(id);
    if (made) {
        const size_t spread = std::hash<std::string>{}(id) % 7;
        for (const Rival& r : kRivals)
            it->second[r.id] = Entry{r.id, r.name, r.base + static_cast<int64_t>(spread) * r.base / 10};
    }
    return it->second;
}

int64_t GameServicesSandbox::score(const std::string& leaderboard, const std::string& playerId) const {
    auto b = boards_.find(leaderboard);
    if (b == boards_.end()) return 0;
    auto e = b->second.find(playerId);
    return e == b->second.end() ? 0 : e->second.score;
}

// A board that no request has touched yields an empty list, without the rivals; scores() therefore
// calls board() first.
std::vector<GameServicesSandbox::Entry> GameServicesSandbox::ranking(const std::string& leaderboard) const {
    std::vector<Entry> out;
    auto b = boards_.find(leaderboard);
    if (b == boards_.end()) return out;
    for (const auto& [id, e] : b->second) out.push_back(e);
    // Stable, so equal scores keep the map's order, which is by player id.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& c) { return a.score > c.score; });
    return out;
}

const std::map<std::string, GameServicesSandbox::AchievementState>& GameServicesSandbox::achievements(
    const std::string& playerId) const {
    static const std::map<std::string, AchievementState> none;
    auto it = achievements_.find(playerId);
    return it == achievements_.end() ? none : it->second;
}

GameServicesSandbox::Reply GameServicesSandbox::handle(const std::string& operation, const std::string& body) {
    ++counts_[operation];
    const json request = json::parse(body, nullptr, false);
    // Checked before the operation, so a broken body gets 400 even when the operation is unknown.
    if (request.is_discarded() || !request.is_object()) return badRequest("the body is not a JSON object");
    if (operation == "sign_in") return signIn(request);
    if (operation == "scores") return scores(request);
    if (operation == "submit") return submit(request);
    if (operation == "increment" || operation == "set_steps" || operation == "unlock")
        return achievement(operation, request);
    if (operation == "achievements") return list(request);
    return {404, json{{"error", "unknown operation"}}};
}

// Finds the signed-in player named by the request, or null. The pointer is to the key inside
// names_; map nodes do not move and nothing is erased from names_, so it stays valid while other
// players are added.
const std::string* GameServicesSandbox::player(const json& request) const {
    const std::string id = stringOf(request, "player_id");
    auto it = names_.find(id);
    return it == names_.end() ? nullptr : &it->first;
}

GameServicesSandbox::Reply GameServicesSandbox::signIn(const json& request) {
    const std::string account = stringOf(request, "account");
    // Checked before the script is read, so a malformed request does not use up a scripted
    // outcome.
    if (!cleanId(account)) return badRequest("\"account\" must be a text without blanks");
    SignIn outcome = SignIn::Accept;
    // Outcomes are used in the order they were scripted; with none left, sign-ins are accepted.
    if (!signIns_.empty()) {
        outcome = signIns_.front();
        signIns_.pop_front();
    }
    // Silence and refusal return before the account is stored, so playerOf() still gives "" for a
    // new account.
    if (outcome == SignIn::Silence) return {200, json::object(), true};
    if (outcome == SignIn::Refuse) return {401, json{{"error", "sign_in_refused"}}};
    auto [it, made] = players_.try_emplace(account);
    if (made) {
        // The size already includes the new account, so the first is "player_1". Accounts are not
        // removed, so numbers do not repeat. A later sign-in of the same account finds its old id.
        it->second = "player_" + std::to_string(players_.size());
        names_[it->second] = "Player " + std::to_string(players_.size());
    }
    return {200, json{{"player_id", it->second}, {"display_name", names_[it->second]}}};
}

GameServicesSandbox::Reply GameServicesSandbox::scores(const json& request) {
    const std::string* me = player(request);
    if (!me) return {401, json{{"error", "not_signed_in"}}};
    const std::string asked = stringOf(request, "leaderboard");
    const std::string id = asked.empty() ? general_ : asked;
    if (!cleanId(id)) return badRequest("\"leaderboard\" must name a leaderboard");
    board(id);
    json entries = json::array();
    int rank = 0;
    // Ranks count up from 1 along the sorted list, so two equal scores still get different ranks.
    for (const Entry& e : ranking(id))
        entries.push_back({{"player_id", e.playerId}, {"name", e.name}, {"score", e.score}, {"rank", ++rank}});
    // Returns the id as it was asked for: a request for "" gets "" back and not the name in
    // general_.
    return {200, json{{"leaderboard", asked}, {"scores", entries}}};
}

GameServicesSandbox::Reply GameServicesSandbox::submit(const json& request) {
    const std::string* me = player(request);
    if (!me) return {401, json{{"error", "not_signed_in"}}};
    const std::string id = stringOf(request, "leaderboard");
    auto score = request.find("score");
    if (!cleanId(id)) return badRequest("\"leaderboard\" must name a leaderboard");
    // A value such as 5.0 is not an integer to the JSON library and is refused. The order matters:
    // the iterator is tested before it is read, and the type before the conversion.
    if (score == request.end() || !score->is_number_integer() || score->get<int64_t>() < 0)
        return badRequest("\"score\" must be a whole number from 0");
    // A first submission creates an entry with score 0, which the maximum below then raises.
    Entry& e = board(id)[*me];
    e.playerId = *me;
    e.name = names_[*me];
    // A board keeps the best score a player submitted.
    e.score = std::max(e.score, score->get<int64_t>());
    return {200, json{{"leaderboard", id}, {"score", e.score}}};
}

GameServicesSandbox::Reply GameServicesSandbox::achievement(const std::string& operation, const json& request) {
    const std::string* me = player(request);
    if (!me) return {401, json{{"error", "not_signed_in"}}};
    const std::string id = stringOf(request, "achievement");
    if (!cleanId(id)) return badRequest("\"achievement\" must name an achievement");
    auto steps = request.find("steps");
    // Missing or non-integer steps become 0, which the next check refuses for the two step
    // operations; "unlock" ignores them.
    const int64_t n = steps != request.end() && steps->is_number_integer() ? steps->get<int64_t>() : 0;
    if (operation != "unlock" && (n <= 0 || n > std::numeric_limits<int32_t>::max()))
        return badRequest("\"steps\" must be a whole number above 0");
    // Reached after the checks, so a refused request leaves no empty achievement behind.
    AchievementState& a = achievements_[*me][id];
    if (operation == "increment") {
        // Added in 64 bits and capped: 2147483000 + 1000 would pass the 32-bit maximum, so
        // 2147483647 is stored.
        a.steps = static_cast<int32_t>(std::min<int64_t>(int64_t{a.steps} + n, std::numeric_limits<int32_t>::max()));
    } else if (operation == "set_steps") {
        // Steps never go back, as on the service.
        a.steps = std::max(a.steps, static_cast<int32_t>(n));
    } else {
        // Unlocking leaves the steps alone, and reaching a number of steps does not unlock.
        a.unlocked = true;
    }
    return {200, json{{"achievement", {{"id", id}, {"steps", a.steps}, {"unlocked", a.unlocked}}}}};
}

GameServicesSandbox::Reply GameServicesSandbox::list(const json& request) const {
    const std::string* me = player(request);
    if (!me) return {401, json{{"error", "not_signed_in"}}};
    json out = json::array();
    for (const auto& [id, a] : achievements(*me))
        out.push_back({{"id", id}, {"steps", a.steps}, {"unlocked", a.unlocked}});
    return {200, json{{"achievements", out}}};
}

}  // namespace devserver
