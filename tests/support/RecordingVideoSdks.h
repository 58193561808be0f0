/*
 * Replaces three video ad SDKs with recorders whose answers are plain fields set by the test.
 * Commands append a line to calls and finish at once without playing anything, while availability
 * queries read the fields and leave no entry. The recorders share no state, so order between two
 * networks cannot be read from their lists.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "runtime/services/VideoSdks.h"

namespace testsupport {

// The video networks' SDKs as tests play them: every call is recorded in order ("start app sig",
// "cache Default", "show zone", ...); availability is what the test sets; status events are
// raised when the test says so.

class RecordingChartboostSdk final : public rt::ChartboostSdk {
public:
    std::vector<std::string> calls;
    // Caching or showing a video does not change this map; the test marks a location ready itself.
    std::map<std::string, bool> ready;  // location -> a rewarded video is cached
    std::string customId;

    void startWithAppId(const std::string& appId, const std::string& signature) override {
        calls.push_back("start " + appId + " " + signature);
    }
    void setCustomId(const std::string& id) override {
        customId = id;
        calls.push_back("user " + id);
    }
    void cacheRewardedVideo(const std::string& location) override { calls.push_back("cache " + location); }
    // A location the test has not set is added here as false, so it counts as having no video.
    bool hasRewardedVideo(const std::string& location) override { return ready[location]; }
    void showRewardedVideo(const std::string& location) override { calls.push_back("show " + location); }
};

class RecordingAdColonySdk final : public rt::AdColonySdk {
public:
    bool supported = true;
    // Starts true and is not changed by configure, so a test of the unconfigured state must clear
    // it.
    bool configured = true;
    std::vector<std::string> calls;
    std::map<std::string, std::string> status;  // zone -> state; default active
    std::map<std::string, bool> available;      // zone -> a rewarded video is ready

    bool isSupported() const override { return supported; }
    void configure(const std::string& version, const std::string& appId,
                   const std::vector<std::string>& zoneIds) override {
        // The zones follow on the same line in the order given: version "1", app "a" and zones
        // "z1", "z2" give "configure 1 a z1 z2".
        std::string line = "configure " + version + " " + appId;
        for (const auto& z : zoneIds) line += " " + z;
        calls.push_back(line);
    }
    bool isConfigured() const override { return configured; }
    // Looks the zone up with find, so asking about an unknown zone does not add it to the map.
    std::string statusForZone(const std::string& zoneId) override {
        auto it = status.find(zoneId);
        return it == status.end() ? ZONE_ACTIVE : it->second;
    }
    bool isVirtualCurrencyRewardAvailableForZone(const std::string& zoneId) override { return available[zoneId]; }
    void playVideoAdForZone(const std::string& zoneId, bool withPopup) override {
        // The popup flag shows up as a suffix: "play z1 popup" with it, "play z1" without.
        calls.push_back("play " + zoneId + (withPopup ? " popup" : ""));
    }
    void setCustomId(const std::string& id) override { calls.push_back("user " + id); }

    // Raises a status event on demand, with level and code passed on unchanged.
    void raise(const std::string& level, const std::string& code) {
        dispatchEventWith(STATUS, false, rt::VideoSdkStatus{level, code});
    }
};

class RecordingVungleSdk final : public rt::VungleSdk {
public:
    bool creatable = true;
    bool adAvailable = false;
    std::vector<std::string> calls;
    std::vector<rt::VunglePlayOptions> plays;

    bool create(const std::vector<std::string>& appIds, std::string* error) override {
        std::string line = "create";
        for (const auto& id : appIds) line += " " + id;
        calls.push_back(line);
        // The error text is written just on failure and when the caller gave a place for it; the
        // attempt is in calls either way.
        if (!creatable && error) *error = "scripted failure";
        return creatable;
    }
    bool isAdAvailable() override { return adAvailable; }
    void playAd(const rt::VunglePlayOptions& options) override {
        calls.push_back("play");
        // Each "play" line in calls has its options at the matching position here, the first with
        // plays[0] and so on.
        plays.push_back(options);
    }
};

}  // namespace testsupport
