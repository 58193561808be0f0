// libFuzzer target: the lobby's records of the application server's replies. The input is one
// reply's JSON text, optionally followed by a NUL byte and a second reply that refreshes the
// records made from the first. Each record reads its member of the reply (as the lobby reads
// it) and also the whole reply, so that the fuzzer reaches a record's fields directly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/NotificationStat.h"
#include "app/Stats.h"
#include "app/domain/BonusNotificationsObject.h"
#include "app/domain/CommonBonus.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/FriendsBonus.h"
#include "app/domain/MenuMessage.h"
#include "app/domain/News.h"
#include "app/domain/ResponseValues.h"
#include "app/domain/ShopData.h"
#include "app/domain/SlotData.h"
#include "app/domain/SocialUser.h"
#include "app/domain/StartWindowsArray.h"
#include "app/domain/UserAuth.h"
#include "app/domain/WheelData.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Utf16.h"
#include "runtime/value/Value.h"

namespace {

using RV = app::ResponseValues;

// Aborts, so that libFuzzer reports the input as a crash; unlike assert, it still works when
// NDEBUG is defined.
void check(bool ok) {
    if (!ok) std::abort();
}

// Text that is not valid JSON becomes a default Value instead of ending the run, so the records
// are also tried on a reply without usable members.
rt::Value parse(std::string_view text) {
    auto v = rt::Value::fromJsonText(text);
    return v ? *v : rt::Value();
}

// Every record that the lobby keeps across init replies, refreshed in place.
struct Records {
    // The pointers are empty until the first reply makes the records. The first four hold what the
    // reply's members give; the raw ones hold what the whole reply gives, kept apart so that each
    // is refreshed from the same place it was made from.
    std::unique_ptr<app::FlashTournaments> tournaments;
    std::unique_ptr<app::WheelData> wheel;
    std::unique_ptr<app::FriendsBonus> friends;
    std::unique_ptr<app::StartWindowsArray> windows;
    std::unique_ptr<app::FlashTournaments> rawTournaments;
    std::unique_ptr<app::WheelData> rawWheel;
    std::unique_ptr<app::FriendsBonus> rawFriends;
    std::unique_ptr<app::StartWindowsArray> rawWindows;
    app::Stats stats{rt::Value(5), rt::Value(3), rt::Value(2)};
};

// Takes a non-const reference because refreshTime changes the record. The times are checked only
// after that call, on a list asked for again.
void inspectTournaments(app::FlashTournaments& t) {
    for (const auto& item : t.getTournaments()) {
        check(item != nullptr);
        check(item->isValid());
        (void)item->getTotalCoins();
        (void)item->getUsersCount();
        // Places 0 to 3 are asked for without looking at how many prizes there are, so places with
        // no prize are tried too.
        for (uint32_t place = 0; place < 4; ++place) (void)item->getPrize(place);
    }
    for (const auto& w : t.getFinishWindows()) check(w.getSlots().isNull() || w.getSlots().isList());
    (void)t.isNeedRefreshData();
    t.refreshTime();
    for (const auto& item : t.getTournaments()) check(item->getTimeToStart() >= 0 && item->getTimeToFinish() >= 0);
}

void inspectWheel(const app::WheelData& w) {
    // The wheel's values are all or nothing: a partly read set, neither empty nor exactly SECTORS
    // long, is a failure.
    check(w.getWheelValues().empty() || w.getWheelValues().size() == app::WheelData::SECTORS);
}

void inspectWindows(const app::StartWindowsArray& w) {
    for (uint32_t i = 0; i < w.getLength(); ++i) check(!w.getWindowId(i).empty());
    // The index one past the end must give an empty id. The loop above requires a non-empty id for
    // each real window, so the two cases stay distinguishable.
    check(w.getWindowId(w.getLength()).empty());
}

// The first reply constructs the record and a later one goes through the given refresh method on
// the same object, so both ways in are tried. The slot is filled in either case, which is why the
// callers can dereference it straight afterwards.
template <class T>
void refreshOrMake(std::unique_ptr<T>& slot, const rt::Value& data, void (T::*refresh)(const rt::Value&)) {
    if (slot) {
        (slot.get()->*refresh)(data);
    } else {
        slot = std::make_unique<T>(data);
    }
}

// Takes the parsed reply and its raw text, because the stored counters and the login record below
// parse the text themselves. The text may be invalid JSON, in which case reply is a default Value.
void readReply(const rt::Value& reply, std::string_view text, Records& r) {
    // The members as the lobby reads them.
    const app::ShopData shop = app::ShopData::createFromResponse(reply.get("shop"));
    for (const auto& item : shop.coinsItems) (void)item.isSale();
    (void)app::ShopData::createFromResponse(reply);

    for (const rt::Value* menu : {&reply.get("main_menu"), &reply}) {
        if (auto message = app::MenuMessage::createFromResponse(*menu)) {
            check(message->getTimeLeft() >= 0);
            (void)message->getText().getValue();
            (void)message->getText().isValidate();
        }
    }

    refreshOrMake(r.friends, RV::path(reply, "user.bonus_friends"), &app::FriendsBonus::setData);
    refreshOrMake(r.rawFriends, reply, &app::FriendsBonus::setData);

    refreshOrMake(r.wheel, reply.get("wheel"), &app::WheelData::refresh);
    refreshOrMake(r.rawWheel, reply, &app::WheelData::refresh);
    inspectWheel(*r.wheel);
    inspectWheel(*r.rawWheel);

    refreshOrMake(r.tournaments, reply.get("tournament_flash"), &app::FlashTournaments::refreshData);
    refreshOrMake(r.rawTournaments, reply, &app::FlashTournaments::refreshData);
    inspectTournaments(*r.tournaments);
    inspectTournaments(*r.rawTournaments);

    for (const rt::Value* slots : {&reply.get("slots"), &reply}) {
        // Even ids stand for the playable machines here, which gives the ordering check below a
        // rule that it can recompute from the id alone.
        const auto list = app::SlotData::createList(*slots, [](const app::SlotData& s) { return s.id % 2 == 0; });
        if (list) {
            // The playable ones come first.
            bool others = false;
            for (const auto& s : *list) {
                // Once an odd id has been seen, no even one may follow: ids 4, 2, 7 pass, while 4,
                // 7, 2 abort at the last.
                if (s.id % 2 != 0) others = true;
                else check(!others);
                check(s.swfUrl.empty() || s.swfUrl.find("http") != std::string::npos);
            }
        }
    }

    refreshOrMake(r.windows, reply.get("windows"), &app::StartWindowsArray::setData);
    refreshOrMake(r.rawWindows, reply, &app::StartWindowsArray::setData);
    inspectWindows(*r.windows);
    inspectWindows(*r.rawWindows);

    for (const rt::Value* news : {&reply.get("news"), &reply}) {
        for (const auto& item : app::News::createList(*news)) {
            check(item.isValidate());
            (void)item.getValue();
        }
    }

    for (const rt::Value* common : {&RV::path(reply, "user.bonus_common"), &reply}) {
        (void)app::CommonBonus::createFromResponse(*common);
        const rt::Value& notify = common->get("notify");
        for (bool times : {false, true}) {
            const app::BonusNotificationsObject n(notify.get("data"), RV::toInt(notify.get("delta_time")), times);
            // Only the objects built with times set promise anything about seconds: -1 or a
            // positive number, never 0.
            for (const auto& e : n.getNotificationData())
                check(!times || e.getTimeSeconds() == -1 || e.getTimeSeconds() > 0);
            const app::BonusNotificationsObject whole(*common, 0, times);
            (void)whole;
        }
    }

    // The acknowledged usage counters, and stored counters of the same shape.
    r.stats.updateServerData(RV::toText(reply.get("stat_update")));
    // Applied on top of the update just made from "stat_update", so the checks below cover the
    // state after both.
    r.stats.updateServerData(std::string(text));
    check(r.stats.loadCounter >= 0 && r.stats.hideCounter >= 0 && r.stats.showCounter >= 0);
    for (const auto& [name, count] : r.stats.serverNotifications.notifications) check(count >= 0);
    (void)r.stats.convertToServerData();
    for (const auto& [name, count] : app::NotificationStat::create(reply).notifications) check(count >= 0);

    // Profile texts from the reply, shortened for display.
    for (const rt::Value* name : {&RV::path(reply, "user.name"), &reply.get("name")}) {
        const std::string full = RV::toText(*name);
        for (uint32_t limit : {0u, 3u, 8u, 20u}) {
            const std::string shortName = app::SocialUser::getShortName(full, limit);
            // An unchanged name must already fit the limit. A shortened one may fill it, but
            // limits below 3 still allow 3: with limit 0 a nine-letter name may come back with up
            // to 3 units, with limit 8 up to 8. Lengths are those of Utf16::length, not the byte
            // count of the string.
            if (shortName == full) check(rt::Utf16::length(full) <= limit);
            else check(rt::Utf16::length(shortName) <= (limit > 3 ? limit : 3));
        }
        (void)app::SocialUser::isURLValid(RV::toOptionalText(*name));
    }

    // A stored login record has the same JSON shape: what it loads, it writes back the same.
    if (auto auth = app::UserAuth::fromJsonText(std::string(text))) {
        // Compares the parsed fields and not the two texts, so member order, spacing and unknown
        // members in the input do not matter.
        auto again = app::UserAuth::fromJsonText(auth->toJsonText());
        check(again.has_value());
        check(again->userId == auth->userId && again->authKey == auth->authKey && again->networkId == auth->networkId &&
              again->socialId == auth->socialId && again->vendorId == auth->vendorId);
        (void)auth->isGuest();
        (void)auth->hasInviteFriendsFunctional();
        (void)auth->isValid("vendor");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initializer runs once per process, so the silent trace sink is installed before the
    // first input and stays for the rest.
    static const bool quiet = [] {
        rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Only the first NUL divides the input; later ones stay in the second text. Without one, cut
    // is npos and substr takes the whole input as the first reply.
    const size_t cut = input.find('\0');
    const std::string_view first = input.substr(0, cut);
    // Made anew for each input, so no record carries over from one input to the next.
    Records records;
    readReply(parse(first), first, records);
    if (cut != std::string_view::npos) {
        const std::string_view second = input.substr(cut + 1);
        // Passing the same records sends this reply through the refresh methods instead of the
        // constructors, on top of whatever the first reply left.
        readReply(parse(second), second, records);
    }
    return 0;
}
