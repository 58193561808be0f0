#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/DataLocalSaveKey.h"
#include "runtime/value/Value.h"

namespace app {

class LocalData;

// The local key-value store: the static door every part of the lobby uses, and its keys.
// Errors never reach the caller: a failing load gives null, a failing save stores nothing,
// and a null value never clears a key.
class LocalDataManager {
public:
    static inline const DataLocalSaveKey KEY_AUTH{"auth"};
    static inline const DataLocalSaveKey KEY_CURRENT_GAME_ID{"current_game"};
    static inline const DataLocalSaveKey KEY_STATS{"key_stats"};
    static inline const DataLocalSaveKey KEY_SHOW_POP_UP_MONEY_LIMIT{"key_show_pop_up_money_limit_"};
    static inline const DataLocalSaveKey KEY_SOUND_VOLUME{"key_sound_volume"};
    static inline const DataLocalSaveKey KEY_NOTIFICATION_ENABLED{"key_notification_enabled"};
    static inline const DataLocalSaveKey KEY_RATE{"key_rate_"};
    static inline const DataLocalSaveKey KEY_SHOW_POP_UP_BET_CHANGE{"key_show_pop_up_bet_change"};
    static inline const DataLocalSaveKey HELP_ID{"help_id"};
    static inline const DataLocalSaveKey SHOWED_NEWS{"showed_news"};
    static inline const DataLocalSaveKey KEY_GA{"key_ga"};
    static inline const DataLocalSaveKey LAST_EXIT_TIME{"key_last_exit_time"};
    static inline const DataLocalSaveKey KEY_SOCIAL_NETWORK{"key_social_network"};
    static inline const DataLocalSaveKey KEY_PAYMENT_QUEUE{"key_payment_queue"};
    static inline const DataLocalSaveKey KEY_NOTIFICATION_SCHEDULE{"key_notification_schedule"};
    static inline const DataLocalSaveKey KEY_NOTIFICATION_TOURNAMENT{"key_notification_tournament"};
    static inline const DataLocalSaveKey KEY_LOCAL_NOTIFICATION_ARRAY{"key_local_notification_array"};
    static inline const DataLocalSaveKey KEY_LOCAL_VERSION_GAMES{"key_local_version_games"};

    // Nothing for an empty key text or a null value; else stored (the store object is made
    // first when there is none, so an early save is kept, not dropped).
    static void save(const DataLocalSaveKey& key, const rt::Value& value, bool encrypted = false);
    // The stored value (the stored object itself for plain maps and lists), or null.
    static rt::Value load(const DataLocalSaveKey& key);
    // Makes the store object, or loads the archive again from the file.
    static void init();
    static DataLocalSaveKey createKey(std::string text, bool temporary = false);

    // Where the store lives (the client's storage directory). Takes effect only before the
    // store is first used; a later call is refused with a trace line.
    static bool setStorageDirectory(std::filesystem::path dir);
    // Test support: forgets the store object and the archive, as at application start.
    static void resetForTests();
    // The store object, or null before first use.
    static LocalData* localData();
};

}  // namespace app
