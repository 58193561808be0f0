#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/services/AnalyticsService.h"

namespace testsupport {

// Records every hit with its tracking id; "supported" can be switched off to play a device
// without the analytics service.
class RecordingAnalyticsService final : public rt::AnalyticsService {
public:
    struct Sent {
        std::string trackingId;
        rt::AnalyticsHit hit;
    };

    bool supported = true;
    std::vector<Sent> sent;

    bool isSupported() const override { return supported; }
    void send(std::string_view trackingId, const rt::AnalyticsHit& hit) override {
        sent.push_back({std::string(trackingId), hit});
    }

    // The actions of the event hits, in order, for compact assertions.
    std::vector<std::string> eventActions() const {
        std::vector<std::string> out;
        for (const auto& s : sent)
            if (s.hit.type == rt::AnalyticsHitType::Event) out.push_back(s.hit.action);
        return out;
    }
};

}  // namespace testsupport
