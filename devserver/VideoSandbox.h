#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"

namespace devserver {

// The rewarded-video networks (Chartboost, AdColony, Vungle) as developer sandboxes: each knows
// the application by the ids the network issued (and Chartboost by its signature), opens a
// session for it, has a video or not (per network, AdColony per zone), caches, plays and ends
// videos with real state, and rewards a video watched to its end the way the networks do, by
// telling the application server, which grants the offer's coins and pushes the credit. The
// next videos can be scripted: watched, closed early, failed, or never answered; its protocol
// is JSON over HTTP under "/video/<network>/" (see the README).
class VideoSandbox {
public:
    static constexpr double DEFAULT_DURATION_MS = 1500;
    static constexpr const char* CHARTBOOST = "chartboost";
    static constexpr const char* ADCOLONY = "adcolony";
    static constexpr const char* VUNGLE = "vungle";

    struct Settings {
        std::string chartboostAppId;
        std::string chartboostSignature;  // never written anywhere
        std::string adColonyAppId;
        std::vector<std::string> adColonyZones;
        std::string vungleAppId = "com.tolvane.slots";  // the store package id
    };
    enum class Outcome { Watched, Closed, Failed, Silence };
    struct Script {
        Outcome outcome = Outcome::Watched;
        double durationMs = -1;  // below 0: the default length
    };
    struct View {
        std::string id;
        std::string network;
        std::string userId;  // the player the network rewards
        std::string place;   // the location or zone
        bool rewarded = true;
        Outcome outcome = Outcome::Watched;
        std::string state = "started";  // then "watched", "closed" or "failed"
        bool granted = false;
    };
    struct Reply {
        int status = 200;
        nlohmann::json body;
        bool silent = false;  // no answer at all
    };
    // Rewards the player for a watched video; false when there is no such player.
    using Grant = std::function<bool(const std::string& userId)>;

    VideoSandbox(Settings settings, rt::EventLoop& loop);

    void setGrant(Grant grant) { grant_ = std::move(grant); }
    // One request of a network: the operation is the path's last part, the body its JSON text.
    Reply handle(const std::string& network, const std::string& operation, const std::string& body);

    // How the network's next video not yet scripted ends (in order).
    void script(const std::string& network, Script step) { scripts_[network].push_back(step); }
    size_t pendingScripts(const std::string& network) const;
    // Whether the network has videos to show; a zone of AdColony may be set on its own.
    void setInventory(const std::string& network, bool available, const std::string& zone = {});
    const std::vector<View>& views() const { return views_; }
    static bool isNetwork(const std::string& name);

private:
    struct Session {
        std::string network;
        std::set<std::string> cached;  // Chartboost's cached locations
        std::vector<std::string> zones;
    };
    Reply start(const std::string& network, const nlohmann::json& request);
    Reply show(const std::string& network, Session& session, const nlohmann::json& request);
    Reply view(const nlohmann::json& request) const;
    Reply status(const std::string& network, const Session& session) const;
    bool hasVideo(const std::string& network, const std::string& zone = {}) const;
    nlohmann::json zonesOf(const Session& session) const;
    void end(const std::string& viewId);

    Settings settings_;
    rt::EventLoop& loop_;
    Grant grant_;
    std::map<std::string, Session> sessions_;
    std::map<std::string, std::deque<Script>> scripts_;
    std::map<std::string, bool> inventory_;
    std::map<std::string, bool> zoneInventory_;
    std::vector<View> views_;
    uint64_t next_ = 1;
    rt::Life life_;
};

}  // namespace devserver
