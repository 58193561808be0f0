#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace rt {

enum class AnalyticsHitType { ScreenView, Event, Exception };

// One analytics hit as the lobby builds it: a screen view, an event (category and action)
// or an exception (fatal flag and description). Fields a hit type does not use stay empty.
struct AnalyticsHit {
    AnalyticsHitType type = AnalyticsHitType::ScreenView;
    std::string screenName;
    std::string category;
    std::string action;
    std::string description;
    bool fatal = false;

    static AnalyticsHit screenView(std::string name);
    static AnalyticsHit event(std::string category, std::string action);
    static AnalyticsHit exception(bool fatal, std::string description = {});
};

const char* analyticsHitTypeName(AnalyticsHitType type);

// The analytics service of the device: whether it works here, and the sending of one hit for
// the tracker of a tracking id. Batching and retries are the service's own business.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual bool isSupported() const = 0;
    virtual void send(std::string_view trackingId, const AnalyticsHit& hit) = 0;
};

// The desktop side: every hit is one JSON line in "analytics.log" of the given directory.
// A directory or file that cannot be written is reported once on the trace output and the
// hits are dropped; the caller never sees a failure.
class LogFileAnalyticsService final : public AnalyticsService {
public:
    static constexpr const char* FILE_NAME = "analytics.log";

    explicit LogFileAnalyticsService(std::filesystem::path directory);

    bool isSupported() const override { return true; }
    void send(std::string_view trackingId, const AnalyticsHit& hit) override;

    const std::filesystem::path& path() const { return path_; }

private:
    bool ensureOpen();

    std::filesystem::path directory_;
    std::filesystem::path path_;
    std::ofstream out_;
    bool failed_ = false;
};

}  // namespace rt
