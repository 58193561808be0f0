#pragma once
#include <cstdint>
#include <string>

namespace app {

// One reminder that the server supplies for a local notification.
class LocalNotificationObject {
public:
    LocalNotificationObject(int32_t time, std::string text, std::string statId);

    // Seconds; -1 for a time of day that could not be read.
    int32_t getTimeSeconds() const { return mTime; }
    const std::string& getText() const { return mText; }
    // The server's id of the reminder, carried by the notification for the usage statistics.
    const std::string& getStatId() const { return mStatId; }

private:
    int32_t mTime;
    std::string mText;
    std::string mStatId;
};

}  // namespace app
