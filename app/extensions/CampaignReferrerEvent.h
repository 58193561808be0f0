#pragma once
#include <string>

#include "runtime/core/Events.h"

namespace app {

// The install referrer's answer; data is the status level, the referrer text on success (also
// in the base event's payload).
class CampaignReferrerEvent : public rt::Event {
public:
    static constexpr const char* REFERRER_RECEIVED_SUCCESSFUL = "referrer_received_successful";
    static constexpr const char* REFERRER_RECEIVED_FAILED = "referrer_received_failed";

    CampaignReferrerEvent(std::string eventType, std::string data_)
        : rt::Event(std::move(eventType), false, data_), data(std::move(data_)) {}

    std::string data;
};

}  // namespace app
