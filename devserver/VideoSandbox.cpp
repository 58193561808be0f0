/*
 * Answers the requests of three simulated video networks from state held in memory. handle()
 * checks the network and the JSON body, then passes the operation on; "start" opens a session that
 * "cache", "status" and "show" need afterwards. An accepted show takes the network's next scripted
 * outcome, records a view and sets a timer, and end() settles that view and may call the grant.
 * Callers poll the result with "view". Sessions and views draw their numbers from one counter.
 */
#include "devserver/VideoSandbox.h"

#include <algorithm>

#include "runtime/core/Trace.h"

namespace devserver {

using nlohmann::json;

namespace {

// A refusal by the network itself travels as status 200 with an error object; malformed() uses 400
// for requests that break the protocol.
VideoSandbox::Reply videoRefusal(const std::string& message) {
    return VideoSandbox::Reply{200, {{"error", {{"message", message}}}}, false};
}

VideoSandbox::Reply malformed(const std::string& message) {
    return VideoSandbox::Reply{400, {{"error", {{"message", message}}}}, false};
}

// A missing field and one of another type both read as "", so callers need a single check for
// either.
std::string text(const json& request, const char* name) {
    auto it = request.find(name);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> texts(const json& request, const char* name) {
    std::vector<std::string> out;
    auto it = request.find(name);
    if (it == request.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

const char* stateOf(VideoSandbox::Outcome outcome) {
    switch (outcome) {
        case VideoSandbox::Outcome::Watched: return "watched";
        case VideoSandbox::Outcome::Closed: return "closed";
        // Silence shares this case to keep the switch complete; show() returns before it stores a
        // view with that outcome.
        case VideoSandbox::Outcome::Failed:
        case VideoSandbox::Outcome::Silence: return "failed";
    }
    return "failed";
}

}  // namespace

VideoSandbox::VideoSandbox(Settings settings, rt::EventLoop& loop) : settings_(std::move(settings)), loop_(loop) {}

bool VideoSandbox::isNetwork(const std::string& name) {
    return name == CHARTBOOST || name == ADCOLONY || name == VUNGLE;
}

size_t VideoSandbox::pendingScripts(const std::string& network) const {
    auto it = scripts_.find(network);
    return it == scripts_.end() ? 0 : it->second.size();
}

void VideoSandbox::setInventory(const std::string& network, bool available, const std::string& zone) {
    if (zone.empty()) {
        inventory_[network] = available;
        // The network's own switch counts for every zone again.
        for (auto it = zoneInventory_.begin(); it != zoneInventory_.end();)
            it = it->first.rfind(network + "/", 0) == 0 ? zoneInventory_.erase(it) : std::next(it);
    } else {
        // A zone switch is kept beside the network's own and wins over it in hasVideo(). With the
        // network on and one zone off, the other zones still have videos until the network is set
        // again, which drops the zone's entry.
        zoneInventory_[network + "/" + zone] = available;
    }
}

bool VideoSandbox::hasVideo(const std::string& network, const std::string& zone) const {
    if (!zone.empty()) {
        auto z = zoneInventory_.find(network + "/" + zone);
        if (z != zoneInventory_.end()) return z->second;
    }
    // A network that was never switched counts as having videos, so a new sandbox works without
    // any setup.
    auto it = inventory_.find(network);
    return it == inventory_.end() || it->second;
}

VideoSandbox::Reply VideoSandbox::handle(const std::string& network, const std::string& operation,
                                         const std::string& body) {
    if (!isNetwork(network)) return Reply{404, {{"error", {{"message", "no such network"}}}}, false};
    // Parsing runs with exceptions off, so bad text comes back as a discarded value and is
    // answered with 400. An empty body stands for an empty object.
    const json request = json::parse(body.empty() ? std::string("{}") : body, nullptr, false);
    if (request.is_discarded() || !request.is_object()) return malformed("the body is not a JSON object");

    if (operation == "start") return start(network, request);
    if (operation == "script") {
        const std::string outcome = text(request, "outcome");
        Script step;
        if (outcome == "watched") step.outcome = Outcome::Watched;
        else if (outcome == "closed") step.outcome = Outcome::Closed;
        else if (outcome == "failed") step.outcome = Outcome::Failed;
        else if (outcome == "silence") step.outcome = Outcome::Silence;
        else return malformed("outcome is one of watched, closed, failed, silence");
        // A missing or non-numeric duration keeps the -1 of a new Script, which show() turns into
        // the default length.
        if (auto d = request.find("duration_ms"); d != request.end() && d->is_number())
            step.durationMs = d->get<double>();
        script(network, step);
        return Reply{200, {{"scripted", pendingScripts(network)}}, false};
    }
    if (operation == "inventory") {
        auto a = request.find("available");
        if (a == request.end() || !a->is_boolean()) return malformed("available is true or false");
        setInventory(network, a->get<bool>(), text(request, "zone"));
        return Reply{200, {{"available", a->get<bool>()}}, false};
    }
    // Handled before the session lookup because a view is found by its own id and the request
    // carries no session.
    if (operation == "view") return view(request);

    auto s = sessions_.find(text(request, "session"));
    // Sessions of the three networks share one map, so the network must match too: a Vungle
    // session id sent to AdColony is unknown.
    const bool known = s != sessions_.end() && s->second.network == network;
    if (operation == "cache") {
        if (!known) return videoRefusal("unknown session");
        const std::string location = text(request, "location");
        if (network != CHARTBOOST || location.empty()) return malformed("a Chartboost location is needed");
        const bool cached = hasVideo(network);
        // The location is remembered only while there is a video. It is a set, so caching one
        // location twice still allows a single show.
        if (cached) s->second.cached.insert(location);
        return Reply{200, {{"cached", cached}}, false};
    }
    if (operation == "status") {
        if (!known) return videoRefusal("unknown session");
        return status(network, s->second);
    }
    if (operation == "show") {
        if (!known) return videoRefusal("unknown session");
        return show(network, s->second, request);
    }
    return Reply{404, {{"error", {{"message", "no such operation"}}}}, false};
}

VideoSandbox::Reply VideoSandbox::start(const std::string& network, const json& request) {
    Session session;
    session.network = network;
    if (network == CHARTBOOST) {
        // The empty check comes first because a request without app_id reads as "", which would
        // otherwise equal an unset id. The branches below follow the same rule.
        if (settings_.chartboostAppId.empty() || text(request, "app_id") != settings_.chartboostAppId ||
            text(request, "app_signature") != settings_.chartboostSignature)
            return videoRefusal("unknown application or signature");
    } else if (network == ADCOLONY) {
        if (settings_.adColonyAppId.empty() || text(request, "app_id") != settings_.adColonyAppId)
            return videoRefusal("unknown application");
        session.zones = texts(request, "zones");
    } else {
        // Vungle sends a list of application ids, and one match is enough.
        const auto ids = texts(request, "app_ids");
        if (settings_.vungleAppId.empty() || std::find(ids.begin(), ids.end(), settings_.vungleAppId) == ids.end())
            return videoRefusal("unknown application");
    }
    // The counter also numbers views, so a first session "vungle-session-1" may be followed by
    // "vungle-view-2".
    const std::string id = network + "-session-" + std::to_string(next_++);
    Session& stored = sessions_[id] = std::move(session);
    rt::traceInfo("devserver", "video: " + network + " session " + id + " opened");
    json answer = {{"session", id}};
    if (network == ADCOLONY) answer["zones"] = zonesOf(stored);
    if (network == VUNGLE) answer["available"] = hasVideo(network);
    return Reply{200, answer, false};
}

json VideoSandbox::zonesOf(const Session& session) const {
    json zones = json::object();
    for (const auto& zone : session.zones) {
        // A zone must be in the settings to be known; one the application merely asked for is
        // still listed, with status "0".
        const bool known = std::find(settings_.adColonyZones.begin(), settings_.adColonyZones.end(), zone) !=
                           settings_.adColonyZones.end();
        // AdColony's zone states: 0 no such zone, 2 loading (nothing to show yet), 3 active.
        const bool available = known && hasVideo(ADCOLONY, zone);
        zones[zone] = {{"status", !known ? "0" : available ? "3" : "2"}, {"available", available}};
    }
    return zones;
}

VideoSandbox::Reply VideoSandbox::status(const std::string& network, const Session& session) const {
    if (network == ADCOLONY) return Reply{200, {{"zones", zonesOf(session)}}, false};
    if (network == VUNGLE) return Reply{200, {{"available", hasVideo(network)}}, false};
    // Chartboost is what remains here; its status lists the locations cached and not yet shown.
    json cached = json::array();
    for (const auto& l : session.cached) cached.push_back(l);
    return Reply{200, {{"cached", cached}}, false};
}

VideoSandbox::Reply VideoSandbox::show(const std::string& network, Session& session, const json& request) {
    // The refusals below come before the script queue is touched, so a refused show leaves the
    // scripted outcome for the next one.
    View v;
    v.network = network;
    v.userId = text(request, "user_id");
    if (network == CHARTBOOST) {
        v.place = text(request, "location");
        // Erasing is both the test and the use: the cached video is spent, and another show at
        // this place needs a new "cache" first.
        if (session.cached.erase(v.place) == 0) return videoRefusal("no video is cached at this location");
    } else if (network == ADCOLONY) {
        v.place = text(request, "zone");
        const bool known = std::find(session.zones.begin(), session.zones.end(), v.place) != session.zones.end() &&
                           std::find(settings_.adColonyZones.begin(), settings_.adColonyZones.end(), v.place) !=
                               settings_.adColonyZones.end();
        if (!known) return videoRefusal("unknown zone");
        if (!hasVideo(network, v.place)) return videoRefusal("no video in this zone");
    } else {
        auto inc = request.find("incentivized");
        // For the other two networks a view stays rewarded by default; here it takes an explicit
        // boolean true.
        v.rewarded = inc != request.end() && inc->is_boolean() && inc->get<bool>();
        if (!hasVideo(network)) return videoRefusal("no ad is available");
    }
    Script step;
    // With nothing queued, the step keeps its defaults: watched to the end at the default length.
    if (auto q = scripts_.find(network); q != scripts_.end() && !q->second.empty()) {
        step = q->second.front();
        q->second.pop_front();
    }
    // The scripted step is used up, but no view, number or timer comes of it, and the silent flag
    // tells the caller to send no answer.
    if (step.outcome == Outcome::Silence) return Reply{200, json::object(), true};
    v.outcome = step.outcome;
    v.id = network + "-view-" + std::to_string(next_++);
    // Zero is a valid length and ends the view at the loop's next chance; a negative value gives
    // 1500 ms.
    const double duration = step.durationMs < 0 ? DEFAULT_DURATION_MS : step.durationMs;
    views_.push_back(v);
    rt::traceInfo("devserver", "video: " + v.id + " started for user " + (v.userId.empty() ? "-" : v.userId));
    // The timer carries the id and not a pointer, because views_ may move its elements when later
    // shows append to it.
    loop_.callLater(duration, life_.bind([this, id = v.id] { end(id); }));
    return Reply{200, {{"view_id", v.id}, {"duration_ms", duration}}, false};
}

void VideoSandbox::end(const std::string& viewId) {
    auto it = std::find_if(views_.begin(), views_.end(), [&](const View& v) { return v.id == viewId; });
    // A view leaves "started" once, so a repeated call cannot reward it again.
    if (it == views_.end() || it->state != "started") return;
    it->state = stateOf(it->outcome);
    // The network rewards a video watched to its end, once, for the player it was shown to.
    if (it->outcome == Outcome::Watched && it->rewarded && !it->userId.empty() && grant_)
        it->granted = grant_(it->userId);
    rt::traceInfo("devserver", "video: " + viewId + " " + it->state + (it->granted ? ", rewarded" : ""));
}

VideoSandbox::Reply VideoSandbox::view(const json& request) const {
    const std::string id = text(request, "view_id");
    auto it = std::find_if(views_.begin(), views_.end(), [&](const View& v) { return v.id == id; });
    if (it == views_.end()) return videoRefusal("unknown view");
    // "rewarded" reports what the grant returned, not whether the view was eligible. It stays
    // false while the video runs, and also when no grant is set or the grant finds no player.
    return Reply{200, {{"state", it->state}, {"rewarded", it->granted}}, false};
}

}  // namespace devserver
