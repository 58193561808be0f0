#pragma once
#include <optional>
#include <string>

#include "runtime/core/Events.h"

namespace app {

// An event of the mail composer. composeResult is one of the MAIL_RESULT texts when the
// composer reported one; it is set at construction only from a non-empty text.
class MailToEvent : public rt::Event {
public:
    static constexpr const char* MAIL_COMPOSER_EVENT = "MAIL_COMPOSER_EVENT";
    static constexpr const char* MAIL_RESULT_CANCELED = "MAIL_CANCELED";
    static constexpr const char* MAIL_RESULT_SAVED = "MAIL_SAVED";
    static constexpr const char* MAIL_RESULT_SENT = "MAIL_SENT";
    static constexpr const char* MAIL_RESULT_FAILED = "MAIL_FAILED";
    static constexpr const char* MAIL_RESULT_UNKNOWN = "MAIL_UNKNOWN";
    static constexpr const char* WILL_SHOW_MAIL_COMPOSER = "WILL_SHOW_MAIL_COMPOSER";
    static constexpr const char* WILL_HIDE_MAIL_COMPOSER = "WILL_HIDE_MAIL_COMPOSER";
    static constexpr const char* MAIL_COMPOSER_NOT_AVAILABLE = "MAIL_COMPOSER_NOT_AVAILABLE";

    explicit MailToEvent(std::string eventType, const std::string& result = "") : rt::Event(std::move(eventType)) {
        if (!result.empty()) composeResult = result;
    }

    std::optional<std::string> composeResult;
};

}  // namespace app
