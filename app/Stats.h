#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/NotificationStat.h"
#include "runtime/value/Value.h"

namespace app {

// Usage counters not yet acknowledged by the server: loads, hides, shows, and openings of
// server and local notifications by id. Stored under "key_stats"; sent with every
// "mobile_init" as "stat_update" and reduced by the reply's acknowledgement.
class Stats {
public:
    static constexpr const char* LOAD_KEY = "app.load";
    static constexpr const char* HIDE_KEY = "app.hide";
    static constexpr const char* SHOW_KEY = "app.show";
    static constexpr const char* SERVER_NOTIFICATION_PREFIX = "app.notification.server.id_";
    static constexpr const char* LOCAL_NOTIFICATION_PREFIX = "app.notification.local.";

    // Each count is the larger of the given value and 0 (not a number gives 0).
    explicit Stats(const rt::Value& load = {}, const rt::Value& hide = {}, const rt::Value& show = {},
                   NotificationStat server = {}, NotificationStat local = {});

    int32_t loadCounter = 0;
    int32_t hideCounter = 0;
    int32_t showCounter = 0;
    NotificationStat serverNotifications;
    NotificationStat localNotifications;

    // The cached record, or the stored one (a fresh record when there is none or it does not
    // parse), which then becomes the cached record.
    static std::shared_ptr<Stats> load();
    // Drops the cached record and stores this record's JSON text under "key_stats".
    void save() const;
    // Standard Base64 of the JSON text of the positive counts; empty if building it fails.
    std::string convertToServerData() const;
    // Subtracts the counts of a server form; text that does not decode or parse changes nothing.
    void updateServerData(const std::string& text);

    // The stored form: loadCounter, hideCounter, showCounter, serverNotifications, localNotifications.
    rt::Value toValue() const;

    // Test support: no cached record, as at application start.
    static void resetForTests();

private:
    static std::shared_ptr<Stats>& lastInstance();
};

}  // namespace app
