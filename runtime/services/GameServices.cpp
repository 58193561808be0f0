/*
 * Talks to the game-services sandbox by JSON posts and turns its answers into events or screens. A
 * request goes through post, and the answer comes back to a lambda that parses it and then
 * dispatches an event, hands a screen to the presenter or traces a warning. signIn has to succeed
 * first: it sets playerId_, which the other requests send along and without which they give up
 * before posting. A non-empty baseUrl_ means that http_ exists, and post relies on that.
 */
#include "runtime/services/GameServices.h"

#include <utility>

#include "runtime/core/Trace.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/SandboxWire.h"
#include "runtime/value/Value.h"

namespace rt {

namespace {
constexpr const char* kGameServicesTrace = "game services";

// Builds a request body from name and value pairs; if the map can't be written as JSON, the body
// is an empty object.
std::string json(std::initializer_list<std::pair<const std::string, Value>> members) {
    return Value::makeMap(members).toJsonText().value_or("{}");
}

// Integers are read as integers and not through a double, which is exact only up to 2^53, so large
// scores keep their last digits. A fraction is cut towards zero (70.9 gives 70), and a value that
// is no number gives 0.
int64_t wholeOf(const Value& v) {
    if (v.isInt()) return v.asInt();
    if (v.isUInt()) return v.asUInt();
    if (v.isNumber()) return static_cast<int64_t>(v.asNumber());
    return 0;
}
}  // namespace

// Operation names are appended straight to baseUrl_, hence the closing slash. Without a loop there
// can be no HttpClient, so baseUrl_ is cleared as well; isSupported then answers false and signIn
// fails before it reaches post.
DesktopGameServices::DesktopGameServices(EventLoop* loop, std::string baseUrl, std::string account)
    : loop_(loop), baseUrl_(std::move(baseUrl)), account_(std::move(account)) {
    if (!baseUrl_.empty() && baseUrl_.back() != '/') baseUrl_ += '/';
    if (loop_ != nullptr && !baseUrl_.empty()) http_ = std::make_unique<HttpClient>(*loop_);
    if (!http_) baseUrl_.clear();
}

// Ending the life before the members go makes answers and deferred calls that are still pending
// drop out instead of running on a dead object.
DesktopGameServices::~DesktopGameServices() { life_.end(); }

void DesktopGameServices::later(std::function<void()> fn) { SandboxWire::later(loop_, life_.token(), std::move(fn)); }

// Needs http_, so callers check baseUrl_ or isSignedIn first. done is skipped once life_ has
// ended, which is why the lambdas passed here may capture this.
void DesktopGameServices::post(const std::string& operation, const std::string& jsonBody, Done done) {
    SandboxWire::postJson(*http_, baseUrl_, operation, jsonBody, REQUEST_TIME_LIMIT_MS, "game-services", life_.token(),
                          std::move(done));
}

void DesktopGameServices::signIn() {
    if (baseUrl_.empty()) {
        // The event carries a std::string, not the char pointer of the constant, because listeners
        // ask for the data by type.
        later([this] { dispatchEventWith(SIGN_IN_FAILED, false, std::string(NOT_SUPPORTED)); });
        return;
    }
    // A second call while a sign-in is under way sends nothing; its caller hears the event of the
    // first. The flag is cleared before the dispatch below, so a listener may call signIn again
    // from its handler.
    if (signingIn_) return;
    signingIn_ = true;
    post("sign_in", json({{"account", Value(account_)}}), [this](const Answer& a) {
        signingIn_ = false;
        const auto v = a.ok ? Value::fromJsonText(a.body) : std::nullopt;
        const Value id = v ? v->get("player_id") : Value();
        // A reply counts as a sign-in only with a non-empty text as player_id, since an empty
        // playerId_ means signed out. When the transport worked but the id is unusable, a.failure
        // is empty and a text of its own is reported.
        if (!id.isString() || id.asString().empty()) {
            dispatchEventWith(SIGN_IN_FAILED, false, a.ok ? std::string("the sign-in was refused") : a.failure);
            return;
        }
        playerId_ = id.asString();
        dispatchEventWith(SIGN_IN_SUCCEEDED);
    });
}

// Two levels of strictness: a reply without a leaderboard text and a scores list gives null, while
// a single bad entry is only skipped. For example, scores of
// [{"player_id":"p1","score":70,"rank":1},{"score":5}] yield one entry, p1 with 70. Entries keep
// the order of the reply; nothing is sorted here.
std::unique_ptr<LeaderboardScores> DesktopGameServices::scoresOf(const std::string& text) {
    const auto v = Value::fromJsonText(text);
    if (!v || !v->isMap() || !v->get("leaderboard").isString() || !v->get("scores").isList()) return nullptr;
    auto out = std::make_unique<LeaderboardScores>();
    out->leaderboardId = v->get("leaderboard").asString();
    const Value& scores = v->get("scores");
    for (size_t i = 0; i < scores.size(); ++i) {
        const Value& s = scores.at(i);
        if (!s.isMap() || !s.get("player_id").isString() || !s.get("score").isNumeric()) continue;
        out->scores.push_back({s.get("player_id").asString(), s.get("name").asString(), wholeOf(s.get("score")),
                               static_cast<int32_t>(wholeOf(s.get("rank")))});
    }
    return out;
}

void DesktopGameServices::loadTopScores(const std::string& leaderboardId) {
    if (!isSignedIn()) {
        // The id is captured by value because the lambda can run after the caller's string is
        // gone.
        later([this, leaderboardId] { dispatchEventWith(SCORES_FAILED, false, leaderboardId); });
        return;
    }
    post("scores", json({{"player_id", Value(playerId_)}, {"leaderboard", Value(leaderboardId)}}),
         [this, leaderboardId](const Answer& a) {
             auto scores = a.ok ? scoresOf(a.body) : nullptr;
             if (!scores) {
                 // An answer that is a JSON object but no leaderboard has an empty failure text;
                 // then the event alone tells of it.
                 if (!a.failure.empty()) traceWarning(kGameServicesTrace, a.failure);
                 dispatchEventWith(SCORES_FAILED, false, leaderboardId);
                 return;
             }
             // Moved out of the pointer so that the event's data is a LeaderboardScores itself,
             // the type listeners look for.
             dispatchEventWith(SCORES_LOADED, false, LeaderboardScores(std::move(*scores)));
         });
}

void DesktopGameServices::submitScore(const std::string& leaderboardId, int64_t score) {
    if (!isSignedIn()) {
        later([this, leaderboardId] { dispatchEventWith(SCORE_FAILED, false, leaderboardId); });
        return;
    }
    post("submit",
         json({{"player_id", Value(playerId_)},
               {"leaderboard", Value(leaderboardId)},
               {"score", Value::fromInteger(score)}}),
         [this, leaderboardId](const Answer& a) {
             if (!a.ok) traceWarning(kGameServicesTrace, a.failure);
             // Success here means status 200 with a JSON object as the body; the object's contents
             // are not looked at.
             dispatchEventWith(a.ok ? SCORE_SUBMITTED : SCORE_FAILED, false, leaderboardId);
         });
}

// Shared path of the three achievement calls. No event tells how it ended: before the sign-in the
// call does nothing, and a failure is only traced.
void DesktopGameServices::achievement(const std::string& operation, const std::string& achievementId, int32_t steps) {
    if (!isSignedIn()) return;
    post(operation,
         json({{"player_id", Value(playerId_)}, {"achievement", Value(achievementId)}, {"steps", Value(steps)}}),
         [operation](const Answer& a) {
             if (!a.ok) traceWarning(kGameServicesTrace, a.failure);
         });
}

void DesktopGameServices::incrementAchievement(const std::string& achievementId, int32_t steps) {
    achievement("increment", achievementId, steps);
}

void DesktopGameServices::setAchievementSteps(const std::string& achievementId, int32_t steps) {
    achievement("set_steps", achievementId, steps);
}

void DesktopGameServices::unlockAchievement(const std::string& achievementId) {
    // The request has a steps member for each operation; unlocking has no count to give, so it
    // sends 0.
    achievement("unlock", achievementId, 0);
}

// Uses the same "scores" request as loadTopScores, but the result goes to the presenter and a
// failure only to the trace, with no SCORES_FAILED.
void DesktopGameServices::showLeaderboard(const std::string& leaderboardId) {
    if (!isSignedIn()) return;
    post("scores", json({{"player_id", Value(playerId_)}, {"leaderboard", Value(leaderboardId)}}),
         [this](const Answer& a) {
             auto scores = a.ok ? scoresOf(a.body) : nullptr;
             if (!scores) {
                 traceWarning(kGameServicesTrace, a.ok ? std::string("the leaderboard answer is not one") : a.failure);
                 return;
             }
             GameServicesScreen screen;
             screen.kind = GameServicesScreen::Kind::Leaderboard;
             screen.leaderboard = std::move(*scores);
             screen.playerId = playerId_;
             // The presenter is optional and is looked up when the answer arrives, so one set
             // after the request still gets the screen.
             if (presenter_) presenter_(screen);
         });
}

void DesktopGameServices::showAchievements() {
    if (!isSignedIn()) return;
    post("achievements", json({{"player_id", Value(playerId_)}}), [this](const Answer& a) {
        const auto v = a.ok ? Value::fromJsonText(a.body) : std::nullopt;
        if (!v || !v->get("achievements").isList()) {
            traceWarning(kGameServicesTrace, a.ok ? std::string("the achievements answer is not one") : a.failure);
            return;
        }
        GameServicesScreen screen;
        screen.kind = GameServicesScreen::Kind::Achievements;
        screen.playerId = playerId_;
        const Value& list = v->get("achievements");
        for (size_t i = 0; i < list.size(); ++i) {
            const Value& e = list.at(i);
            // An entry without a text id is left out and the rest of the list is still shown.
            if (!e.isMap() || !e.get("id").isString()) continue;
            screen.achievements.push_back(
                {e.get("id").asString(), static_cast<int32_t>(wholeOf(e.get("steps"))), e.get("unlocked").asBool()});
        }
        if (presenter_) presenter_(screen);
    });
}

}  // namespace rt
