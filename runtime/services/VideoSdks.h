#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"

namespace rt {

class HttpClient;

// A status event of a video network's SDK, as its native half reports it.
struct VideoSdkStatus {
    std::string level;
    std::string code;
};

// The rewarded-video SDKs of the three advertising networks, as the application uses them.
// Their status events (STATUS, data: VideoSdkStatus) arrive on the loop thread after the call
// that caused them has returned. Availability answers are the SDK's last knowledge: each SDK
// loads its videos in the background, as the networks' own SDKs do.

class ChartboostSdk : public EventDispatcher {
public:
    static constexpr const char* STATUS = "chartboostStatus";
    static constexpr const char* LEVEL = "Chartboost";
    static constexpr const char* DEFAULT_LOCATION = "Default";
    // Codes of its status events.
    static constexpr const char* DID_CACHE = "didCacheRewardedVideo";
    static constexpr const char* DID_FAIL_TO_LOAD = "didFailToLoadRewardedVideo";
    static constexpr const char* DID_COMPLETE = "didCompleteRewardedVideo";
    static constexpr const char* DID_DISMISS = "didDismissRewardedVideo";

    virtual void startWithAppId(const std::string& appId, const std::string& signature) = 0;
    virtual void setCustomId(const std::string& id) = 0;
    virtual void cacheRewardedVideo(const std::string& location) = 0;
    virtual bool hasRewardedVideo(const std::string& location) = 0;
    virtual void showRewardedVideo(const std::string& location) = 0;
};

class AdColonySdk : public EventDispatcher {
public:
    static constexpr const char* STATUS = "adColonyStatus";
    static constexpr const char* LEVEL = "AdColony";
    // A video's end: "AdFinished|true" when it was watched to the reward, else "AdFinished|false".
    static constexpr const char* AD_STARTED = "AdStarted";
    static constexpr const char* AD_FINISHED = "AdFinished";
    // Zone states as the SDK reports them.
    static constexpr const char* ZONE_NONE = "0";
    static constexpr const char* ZONE_OFF = "1";
    static constexpr const char* ZONE_LOADING = "2";
    static constexpr const char* ZONE_ACTIVE = "3";
    static constexpr const char* ZONE_UNKNOWN = "4";

    virtual bool isSupported() const = 0;
    virtual void configure(const std::string& version, const std::string& appId,
                           const std::vector<std::string>& zoneIds) = 0;
    virtual bool isConfigured() const = 0;
    virtual std::string statusForZone(const std::string& zoneId) = 0;
    virtual bool isVirtualCurrencyRewardAvailableForZone(const std::string& zoneId) = 0;
    virtual void playVideoAdForZone(const std::string& zoneId, bool withPopup) = 0;
    virtual void setCustomId(const std::string& id) = 0;
};

// What a Vungle play is asked for.
struct VunglePlayOptions {
    bool incentivized = false;
    std::string incentivizedUserId;
    bool backButtonImmediatelyEnabled = false;
    std::string iosOrientation;  // "landscape"
    bool androidAutoRotation = false;
};

class VungleSdk : public EventDispatcher {
public:
    static constexpr const char* STATUS = "vungleStatus";
    static constexpr const char* LEVEL = "Vungle";
    static constexpr const char* AD_STARTED = "adStarted";
    static constexpr const char* AD_FINISHED = "adFinished";

    // False, with why, when the SDK cannot be made.
    virtual bool create(const std::vector<std::string>& appIds, std::string* error) = 0;
    virtual bool isAdAvailable() = 0;
    virtual void playAd(const VunglePlayOptions& options) = 0;
};

// The desktop sides: the dev server's video sandbox (or any service that speaks its protocol,
// see the README) over HTTP, one path per network under the sandbox address. Nothing is
// reported that the sandbox did not answer; without a sandbox address every SDK has no video.
// Application signatures are sent in request bodies only and never traced.
class VideoSandboxLink;

class DesktopChartboostSdk final : public ChartboostSdk {
public:
    DesktopChartboostSdk(EventLoop& loop, HttpClient& http, std::string sandboxUrl);
    ~DesktopChartboostSdk() override;

    void startWithAppId(const std::string& appId, const std::string& signature) override;
    void setCustomId(const std::string& id) override { customId_ = id; }
    void cacheRewardedVideo(const std::string& location) override;
    bool hasRewardedVideo(const std::string& location) override;
    void showRewardedVideo(const std::string& location) override;

private:
    std::unique_ptr<VideoSandboxLink> link_;
    std::string customId_;
    std::map<std::string, bool> cached_;
};

class DesktopAdColonySdk final : public AdColonySdk {
public:
    DesktopAdColonySdk(EventLoop& loop, HttpClient& http, std::string sandboxUrl);
    ~DesktopAdColonySdk() override;

    bool isSupported() const override;
    void configure(const std::string& version, const std::string& appId,
                   const std::vector<std::string>& zoneIds) override;
    bool isConfigured() const override;
    std::string statusForZone(const std::string& zoneId) override;
    bool isVirtualCurrencyRewardAvailableForZone(const std::string& zoneId) override;
    void playVideoAdForZone(const std::string& zoneId, bool withPopup) override;
    void setCustomId(const std::string& id) override { customId_ = id; }

private:
    struct Zone {
        std::string status;
        bool available = false;
    };
    void readZones(const std::string& body);
    void refreshZones();

    std::unique_ptr<VideoSandboxLink> link_;
    std::string customId_;
    std::map<std::string, Zone> zones_;
    bool configuring_ = false;
    bool refreshing_ = false;
};

class DesktopVungleSdk final : public VungleSdk {
public:
    DesktopVungleSdk(EventLoop& loop, HttpClient& http, std::string sandboxUrl);
    ~DesktopVungleSdk() override;

    bool create(const std::vector<std::string>& appIds, std::string* error) override;
    bool isAdAvailable() override;
    void playAd(const VunglePlayOptions& options) override;

private:
    void refresh();

    std::unique_ptr<VideoSandboxLink> link_;
    bool available_ = false;
    bool refreshing_ = false;
};

}  // namespace rt
