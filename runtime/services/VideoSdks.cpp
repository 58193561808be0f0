/*
 * Drives three rewarded-video SDKs against one HTTP sandbox, each through its own link that holds
 * the session and posts JSON. A start request must bring back a session before videos can be
 * loaded, queried or shown. A show request returns a view id, which is then polled until it ends,
 * and the outcome goes out as a status event. Availability queries answer from the last stored
 * reply. Callbacks capture the SDK pointer, and the link's life token is checked before they run.
 */
#include "runtime/services/VideoSdks.h"

#include <utility>

#include "runtime/core/Lifetime.h"
#include "runtime/core/Trace.h"
#include "runtime/net/HttpClient.h"
#include "runtime/value/Value.h"

namespace rt {

namespace {
constexpr std::string_view kVideoTrace = "video";
// Applies to each request on its own, so a slow sandbox stretches the spacing between polls beyond
// kViewPollMs.
constexpr double kRequestTimeLimitMs = 20000;
// How often a view that should have ended is asked after again, and for how long.
constexpr double kViewPollMs = 500;
// Counts requests, not time. If every answer is "started", 120 requests with 119 pauses of 500 ms
// take at least 59.5 s after the first one.
constexpr int kViewPolls = 120;
}  // namespace

// One network's path of the video sandbox: the session it issued and the requests under it.
class VideoSandboxLink {
public:
    // The answer object; a null value when there is none (no answer, not JSON, or an error).
    using Done = std::function<void(const Value& answer)>;

    // Ends a non-empty base with a slash so that post can append to it directly: "host/video"
    // becomes "host/video/", and a status request goes to "host/video/vungle/status". An empty
    // base stays empty, which is what usable() tests.
    VideoSandboxLink(EventLoop& loop, HttpClient& http, std::string base, std::string network)
        : loop_(loop), http_(http), base_(std::move(base)), network_(std::move(network)) {
        if (!base_.empty() && base_.back() != '/') base_ += '/';
    }

    bool usable() const { return !base_.empty(); }
    bool hasSession() const { return !session_.empty(); }
    void setSession(std::string session) { session_ = std::move(session); }

    // Posts one operation with the session (when there is one) added to the body.
    void post(const std::string& operation, const Value& body, Done done) {
        // Without a base the caller still gets its answer, a null value on a later turn, so
        // callers need no separate path for a missing sandbox.
        if (!usable()) {
            later([done] { done(Value()); });
            return;
        }
        // set writes into the body that was passed in, so give post a map of its own, as the
        // callers here do with makeMap. Before the first session the key is absent rather than
        // empty.
        if (!session_.empty()) body.set("session", Value(session_));
        HttpRequest request = HttpRequest::rawPost(base_ + network_ + "/" + operation, body.toJsonText().value_or("{}"),
                                                   "application/json");
        request.timeLimitMs = kRequestTimeLimitMs;
        std::weak_ptr<bool> alive = life_.token();
        const std::string what = network_ + "/" + operation;
        // The SDK behind done owns this link, so the token guards both. The HTTP callbacks hold
        // only copies of finish and what, never the link itself, and can still trace an answer
        // that comes after the link is gone.
        auto finish = [alive, done](const Value& answer) {
            if (auto a = alive.lock(); a && *a) done(answer);
        };
        HttpClient::Callbacks cb;
        cb.onComplete = [finish, what](HttpResponse& response) {
            auto value = Value::fromJsonText(response.body);
            // The optional is tested before isMap reads it. Valid JSON that is not an object, such
            // as a list, counts as no answer. Only the status and the operation are traced, not
            // the body.
            if (response.status != 200 || !value || !value->isMap()) {
                traceWarning(kVideoTrace,
                             "the video sandbox answered " + std::to_string(response.status) + " to " + what);
                finish(Value());
                return;
            }
            // A refusal arrives with status 200 and an "error" entry, so it passes the check above
            // and has to be caught here before done could take it for a result.
            if (value->has("error")) {
                traceInfo(kVideoTrace, what + ": " + value->get("error").get("message").asString("refused"));
                finish(Value());
                return;
            }
            finish(*value);
        };
        cb.onIoError = [finish, what](const std::string& message) {
            traceWarning(kVideoTrace, "the video sandbox cannot be reached (" + what + "): " + message);
            finish(Value());
        };
        cb.onSecurityError = cb.onIoError;
        http_.start(std::move(request), std::move(cb));
    }

    // Follows a view the sandbox started to its end: "watched", "closed" or "failed" ("failed"
    // too when the sandbox stops answering about it).
    void follow(const std::string& viewId, double durationMs, std::function<void(const std::string&)> done) {
        std::weak_ptr<bool> alive = life_.token();
        // The first question waits for the length of the video, so no polls are used up while it
        // should still be playing. A negative length asks on the next timer turn.
        loop_.callLater(durationMs < 0 ? 0 : durationMs, [this, alive, viewId, done] {
            if (auto a = alive.lock(); a && *a) askView(viewId, kViewPolls, done);
        });
    }

    // Runs fn on a later loop turn, and not at all if the link has gone by then. The SDKs use it
    // for failures known at once, so that a listener isn't called from inside the call that
    // failed.
    void later(std::function<void()> fn) {
        std::weak_ptr<bool> alive = life_.token();
        loop_.post([alive, fn = std::move(fn)] {
            if (auto a = alive.lock(); a && *a) fn();
        });
    }

private:
    // Asks once and, while the state is "started", schedules itself again with one poll fewer.
    // done is called once with an end state, or not at all if the link goes first.
    void askView(const std::string& viewId, int polls, const std::function<void(const std::string&)>& done) {
        post("view", Value::makeMap({{"view_id", Value(viewId)}}), [this, viewId, polls, done](const Value& answer) {
            const std::string state = answer.get("state").asString();
            if (state == "watched" || state == "closed" || state == "failed") {
                done(state);
                return;
            }
            // An unrecognised state ends the view at once. With polls at 1 this was the last
            // question, so a view still "started" is given up as "failed".
            if (state != "started" || polls <= 1) {
                done("failed");
                return;
            }
            std::weak_ptr<bool> alive = life_.token();
            loop_.callLater(kViewPollMs, [this, alive, viewId, polls, done] {
                if (auto a = alive.lock(); a && *a) askView(viewId, polls - 1, done);
            });
        });
    }

    EventLoop& loop_;
    HttpClient& http_;
    std::string base_;
    std::string network_;
    std::string session_;
    Life life_;
};

namespace {

Value listOf(const std::vector<std::string>& texts) {
    Value list = Value::makeList();
    for (const auto& t : texts) list.push(Value(t));
    return list;
}

// The code may carry a result after a bar, as in "AdFinished|true"; listeners have to split it
// themselves.
void sendStatus(EventDispatcher& sdk, const char* type, const char* level, std::string code) {
    sdk.dispatchEventWith(type, false, VideoSdkStatus{level, std::move(code)});
}

}  // namespace

// ---- Chartboost

DesktopChartboostSdk::DesktopChartboostSdk(EventLoop& loop, HttpClient& http, std::string sandboxUrl)
    : link_(std::make_unique<VideoSandboxLink>(loop, http, std::move(sandboxUrl), "chartboost")) {}

// Defined here because the header only declares VideoSandboxLink, and unique_ptr needs the
// complete type to delete it.
DesktopChartboostSdk::~DesktopChartboostSdk() = default;

// No event reports the outcome. Without a session the SDK stays unstarted, and the locations asked
// for remain recorded for a later start.
void DesktopChartboostSdk::startWithAppId(const std::string& appId, const std::string& signature) {
    link_->post("start", Value::makeMap({{"app_id", Value(appId)}, {"app_signature", Value(signature)}}),
                [this](const Value& answer) {
                    const std::string session = answer.get("session").asString();
                    if (session.empty()) return;
                    link_->setSession(session);
                    // Caches asked for before the start are asked for again under the session.
                    for (auto& [location, cached] : cached_)
                        if (!cached) cacheRewardedVideo(location);
                });
}

void DesktopChartboostSdk::cacheRewardedVideo(const std::string& location) {
    // emplace leaves an existing entry alone, so a location already cached stays showable while it
    // is asked for again. Without a session the false entry is the record that startWithAppId
    // picks up later.
    cached_.emplace(location, false);
    if (!link_->hasSession()) return;
    link_->post("cache", Value::makeMap({{"location", Value(location)}}), [this, location](const Value& answer) {
        const bool cached = answer.get("cached").asBool();
        cached_[location] = cached;
        sendStatus(*this, STATUS, LEVEL, cached ? DID_CACHE : DID_FAIL_TO_LOAD);
    });
}

// Uses find rather than indexing, so that asking about an unknown location doesn't add an entry
// that a later start would try to cache.
bool DesktopChartboostSdk::hasRewardedVideo(const std::string& location) {
    auto it = cached_.find(location);
    return it != cached_.end() && it->second;
}

void DesktopChartboostSdk::showRewardedVideo(const std::string& location) {
    if (!hasRewardedVideo(location)) {
        link_->later([this] { sendStatus(*this, STATUS, LEVEL, DID_FAIL_TO_LOAD); });
        return;
    }
    // Cleared before the request goes out, so a second show during the first one fails. The
    // location becomes showable again only through a positive cache answer.
    cached_[location] = false;  // a cached video plays once
    link_->post("show", Value::makeMap({{"location", Value(location)}, {"user_id", Value(customId_)}}),
                [this](const Value& answer) {
                    const std::string view = answer.get("view_id").asString();
                    if (view.empty()) {
                        sendStatus(*this, STATUS, LEVEL, DID_FAIL_TO_LOAD);
                        return;
                    }
                    link_->follow(view, answer.get("duration_ms").asNumber(), [this](const std::string& state) {
                        // Only "watched" earns the completion code; "closed" and "failed" both end
                        // as a dismissal.
                        sendStatus(*this, STATUS, LEVEL, state == "watched" ? DID_COMPLETE : DID_DISMISS);
                    });
                });
}

// ---- AdColony

DesktopAdColonySdk::DesktopAdColonySdk(EventLoop& loop, HttpClient& http, std::string sandboxUrl)
    : link_(std::make_unique<VideoSandboxLink>(loop, http, std::move(sandboxUrl), "adcolony")) {}

DesktopAdColonySdk::~DesktopAdColonySdk() = default;

bool DesktopAdColonySdk::isSupported() const { return link_->usable(); }

bool DesktopAdColonySdk::isConfigured() const { return link_->hasSession(); }

// Starts over with a new set of zones. The old session is dropped first, so the start request
// doesn't carry it and isConfigured is false until the answer brings a new one.
void DesktopAdColonySdk::configure(const std::string& version, const std::string& appId,
                                   const std::vector<std::string>& zoneIds) {
    // One configuration at a time: the zones load until it is answered.
    if (configuring_) return;
    configuring_ = true;
    link_->setSession({});
    zones_.clear();
    // Every requested zone gets an entry at once, marked as loading and unavailable, until
    // readZones overwrites it.
    for (const auto& id : zoneIds) zones_[id] = Zone{ZONE_LOADING, false};
    link_->post("start",
                Value::makeMap({{"app_id", Value(appId)}, {"zones", listOf(zoneIds)}, {"version", Value(version)}}),
                [this](const Value& answer) {
                    // Cleared before the session check, because a failed start would otherwise
                    // block every later configure call.
                    configuring_ = false;
                    const std::string session = answer.get("session").asString();
                    if (session.empty()) return;
                    link_->setSession(session);
                    readZones(answer.toJsonText().value_or("{}"));
                });
}

// Merges the "zones" map into the stored zones: listed zones are replaced, unlisted ones keep
// their last state. A zone without a status is stored as ZONE_UNKNOWN.
void DesktopAdColonySdk::readZones(const std::string& body) {
    const auto value = Value::fromJsonText(body);
    if (!value) return;
    const Value& zones = value->get("zones");
    if (!zones.isMap()) return;
    for (const auto& [id, zone] : *zones.map())
        zones_[id] = Zone{zone.get("status").asString(ZONE_UNKNOWN), zone.get("available").asBool()};
}

// Called on every status query, so the flag keeps a caller that asks each frame down to one
// request at a time.
void DesktopAdColonySdk::refreshZones() {
    if (refreshing_ || !link_->hasSession()) return;
    refreshing_ = true;
    link_->post("status", Value::makeMap(), [this](const Value& answer) {
        refreshing_ = false;
        // An answer without zones: the sandbox no longer knows the session.
        if (!answer.get("zones").isMap()) {
            // From here isConfigured is false and statusForZone gives ZONE_UNKNOWN until configure
            // is called again.
            link_->setSession({});
            return;
        }
        readZones(answer.toJsonText().value_or("{}"));
    });
}

// Returns the stored state and starts a refresh whose answer serves later calls. Without a session
// the zones are ignored; with one, a zone never named gives ZONE_NONE.
std::string DesktopAdColonySdk::statusForZone(const std::string& zoneId) {
    if (!link_->hasSession()) return configuring_ ? ZONE_LOADING : ZONE_UNKNOWN;
    refreshZones();
    auto it = zones_.find(zoneId);
    return it == zones_.end() ? ZONE_NONE : it->second.status;
}

// Starts no refresh of its own; the stored flag changes through configure, a play, or the
// refreshes begun by statusForZone and the end of a play.
bool DesktopAdColonySdk::isVirtualCurrencyRewardAvailableForZone(const std::string& zoneId) {
    auto it = zones_.find(zoneId);
    return link_->hasSession() && it != zones_.end() && it->second.available;
}

void DesktopAdColonySdk::playVideoAdForZone(const std::string& zoneId, bool) {
    // Shared by every way a play can end, so each attempt gives one AD_FINISHED, and the refresh
    // then asks for the zone's next state.
    auto finished = [this](bool rewarded) {
        sendStatus(*this, STATUS, LEVEL, std::string(AD_FINISHED) + "|" + (rewarded ? "true" : "false"));
        refreshZones();
    };
    if (!isVirtualCurrencyRewardAvailableForZone(zoneId)) {
        link_->later([finished] { finished(false); });
        return;
    }
    zones_[zoneId].available = false;  // until the zone has loaded its next video
    link_->post("show", Value::makeMap({{"zone", Value(zoneId)}, {"user_id", Value(customId_)}}),
                [this, finished](const Value& answer) {
                    const std::string view = answer.get("view_id").asString();
                    if (view.empty()) {
                        finished(false);
                        return;
                    }
                    // Sent only once a view exists, so a refused show reports "AdFinished|false"
                    // with no AD_STARTED before it.
                    sendStatus(*this, STATUS, LEVEL, AD_STARTED);
                    link_->follow(view, answer.get("duration_ms").asNumber(),
                                  [finished](const std::string& state) { finished(state == "watched"); });
                });
}

// ---- Vungle

DesktopVungleSdk::DesktopVungleSdk(EventLoop& loop, HttpClient& http, std::string sandboxUrl)
    : link_(std::make_unique<VideoSandboxLink>(loop, http, std::move(sandboxUrl), "vungle")) {}

DesktopVungleSdk::~DesktopVungleSdk() = default;

// True means only that the start request was posted. The session comes later, and until then
// isAdAvailable is false. error may be null.
bool DesktopVungleSdk::create(const std::vector<std::string>& appIds, std::string* error) {
    if (!link_->usable() || appIds.empty()) {
        if (error) *error = link_->usable() ? "no application id" : "Vungle is not available on this device";
        return false;
    }
    link_->post("start", Value::makeMap({{"app_ids", listOf(appIds)}}), [this](const Value& answer) {
        const std::string session = answer.get("session").asString();
        if (session.empty()) return;
        link_->setSession(session);
        available_ = answer.get("available").asBool();
    });
    return true;
}

// Replaces the availability flag with the sandbox's answer, one request at a time.
void DesktopVungleSdk::refresh() {
    if (refreshing_ || !link_->hasSession()) return;
    refreshing_ = true;
    link_->post("status", Value::makeMap(), [this](const Value& answer) {
        refreshing_ = false;
        available_ = answer.get("available").asBool();
    });
}

// The refresh begun here serves later calls; this one returns the flag as last stored, so callers
// are expected to ask repeatedly.
bool DesktopVungleSdk::isAdAvailable() {
    refresh();
    return link_->hasSession() && available_;
}

void DesktopVungleSdk::playAd(const VunglePlayOptions& options) {
    // Passes the end state on as it is, giving "adFinished|watched", "adFinished|closed" or
    // "adFinished|failed".
    auto finished = [this](const std::string& state) {
        sendStatus(*this, STATUS, LEVEL, std::string(AD_FINISHED) + "|" + state);
        refresh();
    };
    if (!link_->hasSession() || !available_) {
        link_->later([finished] { finished("failed"); });
        return;
    }
    // Cleared before the request so that a second playAd fails instead of starting another view; a
    // later status answer can set it again.
    available_ = false;
    link_->post(
        "show",
        Value::makeMap({{"user_id", Value(options.incentivizedUserId)}, {"incentivized", Value(options.incentivized)}}),
        [this, finished](const Value& answer) {
            const std::string view = answer.get("view_id").asString();
            if (view.empty()) {
                finished("failed");
                return;
            }
            sendStatus(*this, STATUS, LEVEL, AD_STARTED);
            link_->follow(view, answer.get("duration_ms").asNumber(), finished);
        });
}

}  // namespace rt
