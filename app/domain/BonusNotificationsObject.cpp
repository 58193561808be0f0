/*
 * Turns a reply's reminder list into notification records. The constructor walks the list once and
 * converts each time to seconds, either by splitting a time of day with parseTimeOfDay or by
 * reading a plain number. A value that is not a list leaves the record empty.
 */
#include "app/domain/BonusNotificationsObject.h"

#include <algorithm>
#include <limits>
#include <string>

#include "app/domain/ResponseValues.h"

namespace app {

BonusNotificationsObject::BonusNotificationsObject(const rt::Value& entries, int32_t deltaTime, bool parseTimes)
    : mDeltaTime(deltaTime) {
    const auto* list = entries.list();
    if (list == nullptr) return;
    for (const auto& entry : *list) {
        const rt::Value& time = entry.get("time");
        const rt::Value& text = entry.get("text");
        if (!ResponseValues::isPresent(time) || !ResponseValues::isPresent(text)) continue;
        // A time of day that cannot be read gives -1 here and the entry is still kept, so readers
        // must check for it.
        const int32_t seconds = parseTimes ? parseTimeOfDay(ResponseValues::toText(time)) : ResponseValues::toInt(time);
        mNotifications.emplace_back(seconds, ResponseValues::toText(text), ResponseValues::toText(entry.get("id")));
    }
}

int32_t BonusNotificationsObject::parseTimeOfDay(std::string_view text) {
    int64_t parts[3] = {0, 0, 0};
    size_t count = 0;
    while (true) {
        const auto colon = text.find(':');
        // Tested before the store, so a fourth part as in "1:2:3:4" ends the parse instead of
        // writing past the array.
        if (count == 3) return -1;
        parts[count++] = ResponseValues::readWholeNumber(rt::Value(text.substr(0, colon))).value_or(0);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    if (count != 3) return -1;
    // Each part is bounded first, so that the sum cannot overflow.
    const auto part = [](int64_t v, int64_t limit) { return std::clamp<int64_t>(v, -limit, limit); };
    // "01:30:15" gives 3600 + 1800 + 15 = 5415. At the limits the sum is 10.6 billion, which fits
    // 64 bits but not the result type, hence the cap on return.
    const int64_t seconds =
        part(parts[0], 1000000) * 3600 + part(parts[1], 100000000) * 60 + part(parts[2], 1000000000);
    if (seconds <= 0) return -1;
    return static_cast<int32_t>(std::min<int64_t>(seconds, std::numeric_limits<int32_t>::max()));
}

}  // namespace app
