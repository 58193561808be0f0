/*
 * Plans local reminders for a common bonus, a daily schedule and tournament starts, and hands them
 * to the device's push bridge. A refresh cancels everything first and then rebuilds each group
 * from the data getter, the clock and local storage, so it replaces the plan instead of updating
 * it. Daily moments are stored per user, so that repeated refreshes do not push them further into
 * the future. The manager half also puts the sound file where the platform looks for it, and turns
 * an opened notification into an event whose id the controller adds to the statistics.
 */
#include "app/controller/LocalNotificationController.h"

#include <limits>
#include <system_error>

#include "app/LocalDataManager.h"
#include "app/Stats.h"
#include "app/controller/IGetInfoNotificationObjects.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/BonusNotificationsObject.h"
#include "app/domain/CommonBonus.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/FriendsBonus.h"
#include "app/domain/ResponseValues.h"
#include "app/domain/Tournament.h"
#include "app/domain/WheelData.h"
#include "app/extensions/PushNotification.h"
#include "app/extensions/PushNotificationEvent.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"
#include "runtime/device/LocalTime.h"

namespace app {

namespace {
constexpr const char* kNotificationsTrace = "local notifications";

// The daily reminders planned so far for one user: the moment of each entry index.
class ScheduleNotificationData {
public:
    // time is in seconds since 1970-01-01 UTC, and id is the entry's index in the daily schedule.
    struct Item {
        int32_t time;
        int32_t id;
    };

    // Anything unreadable counts as nothing planned: a missing value, broken JSON or a root of
    // another shape gives an empty plan. A bad entry is dropped alone and the others are kept.
    static ScheduleNotificationData load(const std::string& userId) {
        ScheduleNotificationData data;
        const rt::Value stored = LocalDataManager::load(key(userId));
        const std::string text = stored.isString() ? stored.asString() : "null";
        const std::optional<rt::Value> parsed = rt::Value::fromJsonText(text);
        if (!parsed || !parsed->isMap()) return data;
        const rt::Value& items = parsed->get("items");
        if (!items.isList()) return data;
        for (size_t i = 0; i < items.size(); ++i) {
            const rt::Value& entry = items.at(i);
            if (!entry.isMap() || !entry.has("id") || !entry.has("time")) continue;
            const std::optional<int64_t> time = ResponseValues::readWholeNumber(entry.get("time"));
            const std::optional<int64_t> id = ResponseValues::readWholeNumber(entry.get("id"));
            // Both numbers must fit int32_t, so the casts below lose nothing. Id 0 is valid as the
            // first index, while a time of 0 is not.
            if (!time || !id || *time <= 0 || *time > std::numeric_limits<int32_t>::max() || *id < 0 ||
                *id > std::numeric_limits<int32_t>::max())
                continue;
            data.mItems.push_back({static_cast<int32_t>(*time), static_cast<int32_t>(*id)});
        }
        return data;
    }

    // The pointer leads into mItems, so a later addItem may leave it dangling. Null means that no
    // moment is stored for this index.
    const Item* getItem(int32_t id) const {
        for (const Item& item : mItems)
            if (item.id == id) return &item;
        return nullptr;
    }
    // Overwrites the moment of an index that is already planned and appends otherwise, so planning
    // an entry again adds no second item.
    void addItem(int32_t id, int32_t time) {
        for (Item& item : mItems)
            if (item.id == id) {
                item.time = time;
                return;
            }
        mItems.push_back({time, id});
    }
    void save(const std::string& userId) const {
        rt::Value items = rt::Value::makeList();
        for (const Item& item : mItems) items.push(rt::Value::makeMap({{"time", item.time}, {"id", item.id}}));
        const rt::Value root = rt::Value::makeMap({{"items", items}});
        // Stored as JSON text because load parses a string. If the text cannot be made, "null" is
        // written and reads back as an empty plan.
        LocalDataManager::save(key(userId), rt::Value(root.toJsonText().value_or("null")));
    }
    // Overwrites the value instead of deleting it: "null" does not parse to a map, so load returns
    // an empty plan.
    static void remove(const std::string& userId) { LocalDataManager::save(key(userId), rt::Value("null")); }

private:
    // The user id is part of the key, so users who share a device keep separate plans.
    static DataLocalSaveKey key(const std::string& userId) {
        return LocalDataManager::createKey(LocalDataManager::KEY_NOTIFICATION_SCHEDULE.keyString + userId);
    }
    std::vector<Item> mItems;
};

// "%name" once, the first one.
std::string withName(std::string text, const std::string& name) {
    const size_t at = text.find("%name");
    // 5 is the length of "%name". With the name Alpha, "Play %name now" becomes "Play Alpha now";
    // a text without the mark comes back unchanged.
    if (at != std::string::npos) text.replace(at, 5, name);
    return text;
}
}  // namespace

// ---------------------------------------------------------------- QuibloNotificationManager

QuibloNotificationManager::QuibloNotificationManager(rt::EventLoop* loop, const rt::TimeZone& zone,
                                                     NotificationSoundFiles sounds)
    : mLoop(loop), mZone(zone), mSounds(std::move(sounds)) {
    PushNotification& push = PushNotification::getInstance();
    if (push.isPushNotificationSupported()) {
        for (const char* type : {PushNotificationEvent::COMING_FROM_NOTIFICATION_EVENT,
                                 PushNotificationEvent::APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION_EVENT,
                                 PushNotificationEvent::APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION_EVENT})
            mListeners.push_back(rt::listen(push, type, [this](rt::Event& e) { onOpened(e); }));
        mListeners.push_back(push.addListenerForStarterNotifications([this](rt::Event& e) { onOpened(e); }));
    }
    initCustomSounds();
}

QuibloNotificationManager::~QuibloNotificationManager() = default;

// Passes on only an event whose parameters are a map with "notify_id"; other openings raise
// nothing. The cast needs this handler to stay subscribed to push notification events only.
void QuibloNotificationManager::onOpened(rt::Event& event) {
    const auto& push = static_cast<const PushNotificationEvent&>(event);
    if (!push.parameters || !push.parameters->isMap() || !push.parameters->has("notify_id")) return;
    LocalNotificationEvent action(LocalNotificationEvent::NOTIFICATION_ACTION,
                                  ResponseValues::toText(push.parameters->get("notify_id")));
    dispatchEvent(action);
}

void QuibloNotificationManager::cancelAll() {
    PushNotification& push = PushNotification::getInstance();
    if (push.isPushNotificationSupported()) push.cancelAllLocalNotifications();
}

void QuibloNotificationManager::clearOldNotifications() {
    PushNotification& push = PushNotification::getInstance();
    if (push.isPushNotificationSupported()) push.setBadgeNumberValue(0);
}

void QuibloNotificationManager::cancel(const std::string& id) {
    PushNotification& push = PushNotification::getInstance();
    if (push.isPushNotificationSupported()) push.cancelLocalNotification(id);
}

bool QuibloNotificationManager::isSoundHours(int64_t moment, const rt::TimeZone& zone) {
    const int hour = zone.toLocal(moment).hour;
    return hour >= 9 && hour <= 19;
}

void QuibloNotificationManager::createNotification(const std::string& id, int64_t moment, const std::string& text,
                                                   const std::string&) {
    PushNotification& push = PushNotification::getInstance();
    if (!push.isPushNotificationSupported()) return;
    // The hour is judged at the moment of delivery, not at planning: a reminder for 21:00 local
    // time is silent even when it is planned at noon.
    const bool sound = isSoundHours(moment, mZone);
    // Android gets the same name at all hours and only the sound flag changes; elsewhere the empty
    // sound is named outside the sound hours.
    const char* soundName = PushNotification::isAndroid() ? SOUND_NAME_ANDROID
                            : sound                       ? SOUND_NAME_IOS
                                                          : EMPTY_SOUND_NAME_IOS;
    push.sendLocalNotification(text, moment, "", sound, std::string(soundName), PushNotification::RECURRENCE_NONE, id);
    // Checked again after each send, so a sound file that is still missing gets another try.
    initCustomSounds();
}

bool QuibloNotificationManager::isAllowedSoundPath(const std::filesystem::path& path,
                                                   const std::vector<std::filesystem::path>& dirs) {
    if (!path.is_absolute() || !path.has_filename()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    const std::filesystem::path target = path.lexically_normal();
    for (const auto& dir : dirs) {
        if (dir.empty() || !dir.is_absolute()) continue;
        const std::filesystem::path root = dir.lexically_normal();
        const std::filesystem::path rel = target.lexically_relative(root);
        // An empty result means that the paths cannot be related, "." is the folder itself and a
        // leading ".." lies outside it. Each rules out this folder only, so the next one is tried.
        if (rel.empty() || rel == "." || rel.is_absolute() || *rel.begin() == "..") continue;
        return true;
    }
    return false;
}

// Fills in only the sound files that do not exist yet. Each path is handled on its own, so a
// refused one does not stop the rest.
void QuibloNotificationManager::initCustomSounds() {
    const std::optional<std::vector<std::string>> paths = PushNotification::getInstance().getSoundsPath();
    if (!paths) return;
    std::error_code ec;
    for (const std::string& text : *paths) {
        const std::filesystem::path target(text);
        if (std::filesystem::exists(target, ec)) continue;
        if (!isAllowedSoundPath(target, mSounds.allowedDirs)) {
            rt::traceWarning(kNotificationsTrace, "sound path outside the application's folders ignored: " + text);
            continue;
        }
        if (mSounds.source.empty() || !std::filesystem::is_regular_file(mSounds.source, ec)) continue;
        // The lambda holds copies of both paths because it may run after this call has returned.
        // The life token makes it do nothing once the manager is gone.
        auto copy = [source = mSounds.source, target, alive = mLife.token()] {
            if (alive.expired()) return;
            std::error_code e;
            std::filesystem::create_directories(target.parent_path(), e);
            // A failed copy is tried again at the next check.
            std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, e);
        };
        // With a loop the copy is posted and the caller goes on; without one it runs here, before
        // the call returns.
        if (mLoop) {
            mLoop->post(copy);
        } else {
            copy();
        }
    }
}

// ---------------------------------------------------------------- LocalNotificationController

LocalNotificationController::LocalNotificationController(IGetInfoNotificationObjects* getterData,
                                                         const rt::Clock& clock, const rt::TimeZone& zone,
                                                         std::unique_ptr<INotificationManager> manager)
    : mNotificationManager(std::move(manager)), mGetterData(getterData), mClock(clock), mZone(zone) {
    // The fallback manager has no loop and no sound source, so it schedules reminders but copies
    // no sound file.
    if (!mNotificationManager)
        mNotificationManager = std::make_unique<QuibloNotificationManager>(nullptr, zone, NotificationSoundFiles{});
    // mActionListener is declared after the manager and so is destroyed before it; keep that order
    // in the class.
    mActionListener = rt::listen(*mNotificationManager, LocalNotificationEvent::NOTIFICATION_ACTION,
                                 [this](rt::Event& e) { onAction(e); });
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_ENABLED);
    // With no stored choice reminders start enabled; otherwise only 1 means on.
    mNotificationEnabled = stored.isNull() || ResponseValues::toInt(stored) == 1;
}

LocalNotificationController::~LocalNotificationController() = default;

void LocalNotificationController::onAction(rt::Event& event) {
    const auto& action = static_cast<const LocalNotificationEvent&>(event);
    Stats::load()->localNotifications.add(action.getActionId());
}

int64_t LocalNotificationController::nowSeconds() const { return mClock.wallMs() / 1000; }

// The flag must be set before refreshNotifications, which reads it to decide whether the bonus
// reminders are planned.
void LocalNotificationController::enabledNotification(bool flag) {
    mNotificationEnabled = flag;
    if (flag) {
        refreshNotifications();
    } else {
        mNotificationManager->cancelAll();
    }
    LocalDataManager::save(LocalDataManager::KEY_NOTIFICATION_ENABLED, rt::Value(flag ? 1 : 0));
}

void LocalNotificationController::cancelAll() { mNotificationManager->cancelAll(); }

void LocalNotificationController::clearOldNotifications() { mNotificationManager->clearOldNotifications(); }

void LocalNotificationController::clearScheduleData() {
    if (mGetterData) ScheduleNotificationData::remove(mGetterData->getUserId());
}

// Cancelling comes first because ids are built from list positions and tournament ids: a list that
// got shorter would otherwise leave old reminders behind. Tournament reminders are planned outside
// the switch check, and that method tests the getter itself.
void LocalNotificationController::refreshNotifications() {
    mNotificationManager->cancelAll();
    if (mNotificationEnabled && mGetterData) {
        createCommonBonusNotifications();
        createScheduleNotifications();
    }
    createTournamentNotification();
}

void LocalNotificationController::createCommonBonusNotifications() {
    const BonusNotificationsObject* notify = mGetterData->getCommonBonusNotify();
    const CommonBonus* bonus = mGetterData->getCommonBonus();
    if (!notify || !bonus) return;
    const int64_t now = nowSeconds();
    const auto& entries = notify->getNotificationData();
    for (size_t i = 0; i < entries.size(); ++i) {
        const LocalNotificationObject& entry = entries[i];
        int64_t moment = 0;
        // Time left shifts the reminder: at 1000 with 600 seconds left and an entry offset of 60,
        // the moment is 1660. At zero the notification object's delta time takes the place of the
        // time left, and a negative value plans nothing.
        if (bonus->leftTime > 0) {
            moment = now + int64_t{bonus->leftTime} + entry.getTimeSeconds();
        } else if (bonus->leftTime == 0) {
            moment = now + int64_t{notify->getDeltaTime()} + entry.getTimeSeconds();
        } else {
            continue;
        }
        mNotificationManager->createNotification(NOTIFICATION_CODE + std::to_string(i), moment, entry.getText(),
                                                 entry.getStatId());
    }
}

// Each entry either reuses its stored moment or, when something can be collected now, gets a new
// one that is stored at once.
void LocalNotificationController::createScheduleNotifications() {
    const BonusNotificationsObject* notify = mGetterData->getScheduleBonusNotify();
    const std::string userId = mGetterData->getUserId();
    // Without schedule settings the stored moments go too, so they are not reused if settings come
    // back.
    if (!notify) {
        clearScheduleData();
        return;
    }
    ScheduleNotificationData schedule = ScheduleNotificationData::load(userId);
    const WheelData* wheel = mGetterData->getCurrentWheelData();
    const FriendsBonus* friends = mGetterData->getFriendsBonus();
    const bool hasFriends = mGetterData->hasFriends();
    const int64_t now = nowSeconds();
    // With neither a wheel nor a friends bonus that has friends behind it, nothing is planned, but
    // the stored moments stay for a later refresh.
    if (!wheel && !(friends && hasFriends)) return;
    // Needed only for working out new moments; a stored moment still ahead is used even when this
    // is false.
    const bool ready = (wheel && wheel->isFreeSpin()) || (friends && friends->getTimeLeft() == 0 && hasFriends);
    const rt::LocalDateTime today = mZone.toLocal(now);
    const auto& entries = notify->getNotificationData();
    for (size_t i = 0; i < entries.size(); ++i) {
        const LocalNotificationObject& entry = entries[i];
        const auto id = static_cast<int32_t>(i);
        int64_t moment = 0;
        // Keeps a planned day fixed: an entry with index 3 planned on Monday for Thursday stays on
        // Thursday when refreshed on Tuesday, instead of moving to Friday.
        if (const auto* stored = schedule.getItem(id); stored && stored->time > now) {
            moment = stored->time;
        } else if (entry.getTimeSeconds() > 0 && ready) {
            // The entry's time of day on the local calendar, i days on (one more when today's
            // has come): a clock change in between moves the moment, not the reading.
            const int32_t timeOfDay = entry.getTimeSeconds();
            rt::LocalDateTime at = today;
            // At 20:00 an entry for 18:00 has 72000 >= 64800, so index 0 falls on tomorrow and
            // index 2 three days from today.
            at.day += id + (today.secondsOfDay() >= timeOfDay ? 1 : 0);
            at.hour = timeOfDay / 3600;
            // 34230 seconds split into 9 hours, 30 minutes and 30 seconds.
            at.minute = timeOfDay / 60 % 60;
            at.second = timeOfDay % 60;
            moment = mZone.toUtc(at);
            // The same range that load accepts; a moment outside it could not be stored as
            // int32_t, so the entry is skipped.
            if (moment <= 0 || moment > std::numeric_limits<int32_t>::max()) continue;
            schedule.addItem(id, static_cast<int32_t>(moment));
            schedule.save(userId);
        } else {
            continue;
        }
        mNotificationManager->createNotification(SCHEDULE_NOTIFICATION_CODE + std::to_string(i), moment,
                                                 entry.getText(), entry.getStatId());
    }
}

// Plans a reminder only for tournaments whose ids are in the list stored under the current user's
// id. A missing text, map or list ends the work with nothing planned.
void LocalNotificationController::createTournamentNotification() {
    if (!mGetterData) return;
    const FlashTournaments* tournaments = mGetterData->getFlashTournaments();
    if (!tournaments || !tournaments->getNotificationText() || tournaments->getNotificationText()->empty()) return;
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    if (!stored.isMap()) return;
    const rt::Value& ids = stored.get(mGetterData->getUserId());
    if (!ids.isList()) return;
    // Ids are compared as text, whatever type the stored list holds.
    auto asked = [&ids](const std::string& id) {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ResponseValues::toText(ids.at(i)) == id) return true;
        return false;
    };
    const int64_t now = nowSeconds();
    for (const auto& t : tournaments->getTournaments()) {
        // Null entries, tournaments already started and those the user did not ask for are
        // skipped. The check for slots must stay ahead of front(), which needs a non-empty list.
        if (!t || t->getTimeToStart() <= 0 || t->getSlots().empty() || !asked(t->getId())) continue;
        const std::string name =
            SlotsPanelController::convertSlotIdToZantrovaName(std::to_string(t->getSlots().front()));
        mNotificationManager->createNotification(TOURNAMENT_NOTIFICATION_CODE + t->getId(), now + t->getTimeToStart(),
                                                 withName(*tournaments->getNotificationText(), name),
                                                 TOURNAMENT_STAT_ID);
    }
}

}  // namespace app
