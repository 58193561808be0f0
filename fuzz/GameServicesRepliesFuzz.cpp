// libFuzzer target: what the game-services sandbox answers and the stored notifications file.
// The input is one text read both as a leaderboard answer and as a stored notification entry:
// neither may crash, and a notification read back
// from its own stored form is the same notification.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/services/DesktopNotifications.h"
#include "runtime/services/GameServices.h"
#include "runtime/value/Value.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)rt::DesktopGameServices::scoresOf(text);
    if (auto v = rt::Value::fromJsonText(text)) {
        if (auto p = rt::PlannedNotification::fromValue(*v)) {
            const auto again = rt::PlannedNotification::fromValue(p->toValue());
            check(again.has_value() && *again == *p);
        }
        if (v->isList())
            for (size_t i = 0; i < v->size(); ++i) (void)rt::PlannedNotification::fromValue(v->at(i));
    }
    return 0;
}
