/*
 * Counts usage until the server confirms it. load() gives one shared record, read from the local
 * store the first time; save() stores its counters as JSON text. convertToServerData() makes the
 * text to send, and updateServerData() takes the same form back and subtracts it, so that counts
 * added between sending and reply survive. updateServerData() changes only the record in memory,
 * so a save() must follow for the reduction to last.
 */
#include "app/Stats.h"

#include <algorithm>
#include <limits>

#include "app/LocalDataManager.h"
#include "runtime/core/ProcessState.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Base64.h"

namespace app {
namespace {

// Also brings a stored counter that subtract() left below 0 back to 0 when the record is next read
// from the store.
int32_t nonNegative(const rt::Value& v) { return std::max(0, v.asIntClamped(0)); }

// An acknowledged count: a number, read as unsigned; negative or not a number is 0 and large
// values saturate.
uint32_t acknowledged(const rt::Value& v) {
    if (!v.isNumeric()) return 0;
    double d = v.asNumber();
    // Written as a negated test so that NaN, for which d > 0 is false, also gives 0; a fraction
    // such as 2.9 is cut to 2 below.
    if (!(d > 0)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(d);
}

void subtract(int32_t& counter, uint32_t amount) {
    // 64 bits hold the difference of any int32 and any uint32. There is no floor at 0: 2 less 5
    // leaves -3, which convertToServerData() does not send.
    int64_t r = static_cast<int64_t>(counter) - static_cast<int64_t>(amount);
    counter = static_cast<int32_t>(std::max<int64_t>(r, std::numeric_limits<int32_t>::min()));
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Stats::Stats(const rt::Value& load, const rt::Value& hide, const rt::Value& show, NotificationStat server,
             NotificationStat local)
    : loadCounter(nonNegative(load)),
      hideCounter(nonNegative(hide)),
      showCounter(nonNegative(show)),
      serverNotifications(std::move(server)),
      localNotifications(std::move(local)) {}

std::shared_ptr<Stats>& Stats::lastInstance() {
    static std::shared_ptr<Stats> instance;
    return instance;
}

std::shared_ptr<Stats> Stats::load() {
    auto& cached = lastInstance();
    if (cached) return cached;
    rt::ProcessState::track(&cached, &Stats::resetForTests);
    rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_STATS);
    std::optional<rt::Value> json;
    if (stored.isString()) json = rt::Value::fromJsonText(*stored.stringPtr());
    if (json && json->isMap()) {
        cached = std::make_shared<Stats>(json->get("loadCounter"), json->get("hideCounter"), json->get("showCounter"),
                                         NotificationStat::create(json->get("serverNotifications")),
                                         NotificationStat::create(json->get("localNotifications")));
    } else {
        // A text that parses to something other than a map also starts a fresh record, but without
        // a trace line.
        if (stored.isString() && !json)
            rt::traceWarning("stats", "the stored usage counters do not parse; starting afresh");
        cached = std::make_shared<Stats>();
    }
    return cached;
}

void Stats::save() const {
    // The next load() goes back to the stored text instead of an older cached record.
    lastInstance().reset();
    auto text = toValue().toJsonText();
    if (text) LocalDataManager::save(LocalDataManager::KEY_STATS, rt::Value(*text));
}

rt::Value Stats::toValue() const {
    return rt::Value::makeMap({{"loadCounter", rt::Value(loadCounter)},
                               {"hideCounter", rt::Value(hideCounter)},
                               {"showCounter", rt::Value(showCounter)},
                               {"serverNotifications", serverNotifications.toValue()},
                               {"localNotifications", localNotifications.toValue()}});
}

std::string Stats::convertToServerData() const {
    // With no positive count the result is the encoded empty map, not an empty string.
    rt::Value data = rt::Value::makeMap();
    if (loadCounter > 0) data.set(LOAD_KEY, rt::Value(loadCounter));
    if (hideCounter > 0) data.set(HIDE_KEY, rt::Value(hideCounter));
    if (showCounter > 0) data.set(SHOW_KEY, rt::Value(showCounter));
    serverNotifications.convertToServerData(data, SERVER_NOTIFICATION_PREFIX);
    localNotifications.convertToServerData(data, LOCAL_NOTIFICATION_PREFIX);
    auto text = data.toJsonText();
    return text ? rt::Base64::encode(*text) : std::string();
}

void Stats::updateServerData(const std::string& text) {
    if (text.empty()) return;
    auto decoded = rt::Base64::decodeText(text);
    if (!decoded) {
        rt::traceWarning("stats", "the acknowledged usage counters are not Base64");
        return;
    }
    auto json = rt::Value::fromJsonText(*decoded);
    if (!json || !json->isMap()) {
        if (!json) rt::traceWarning("stats", "the acknowledged usage counters are not JSON");
        return;
    }
    // A counter at 5 with 3 acknowledged goes to 2, the uses counted since the sending.
    if (uint32_t n = acknowledged(json->get(LOAD_KEY)); n > 0) subtract(loadCounter, n);
    if (uint32_t n = acknowledged(json->get(HIDE_KEY)); n > 0) subtract(hideCounter, n);
    if (uint32_t n = acknowledged(json->get(SHOW_KEY)); n > 0) subtract(showCounter, n);
    const std::string serverPrefix = SERVER_NOTIFICATION_PREFIX;
    const std::string localPrefix = LOCAL_NOTIFICATION_PREFIX;
    for (const auto& [name, value] : *json->map()) {
        int32_t count = value.isNumeric() ? value.asIntClamped(0) : 0;
        // A negative count would add instead of subtract, and with only positive ones left the
        // negation below cannot overflow.
        if (count <= 0) continue;
        // The smallest int32 cannot be negated; the floor at 0 makes the cap harmless.
        int32_t delta = -count;
        if (startsWith(name, serverPrefix)) {
            // add() puts the stored prefix back: "app.notification.server.id_12" with 3 takes 3
            // from "notification_12". A name that is only the prefix gives an empty id and changes
            // nothing.
            serverNotifications.add(name.substr(serverPrefix.size()), delta);
        } else if (startsWith(name, localPrefix)) {
            localNotifications.add(name.substr(localPrefix.size()), delta);
        }
    }
}

void Stats::resetForTests() { lastInstance().reset(); }

}  // namespace app
