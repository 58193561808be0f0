#pragma once
#include <string>
#include <utility>

namespace app {

// The five channels of the debug log; each line begins with its channel's prefix.
class LogType {
public:
    static const LogType REST_SERVER;
    static const LogType SOCKET_SERVER;
    static const LogType SOCIAL_SERVER;
    static const LogType MATH_SERVER;
    static const LogType PLATFORM;

    LogType(const LogType&) = delete;
    LogType& operator=(const LogType&) = delete;

    // The line prefix, e.g. "rest_server: ".
    const std::string& getText() const { return mText; }

private:
    explicit LogType(std::string text) : mText(std::move(text)) {}

    std::string mText;
};

}  // namespace app
