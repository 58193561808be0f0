/*
 * Answers a game client's form requests with JSON built from fixtures and from what the user has
 * done so far. Apart from login, which does its own checks, and one bare acknowledgement, handle()
 * demands a matching vendor signature and a known session before it passes the User on. Coin
 * grants go through addCredit(), which caps the balance, shifts coins between main credit and
 * backup, and pushes the resulting lines. Waiting times and the wheel's day are stored on the User
 * and compared with the clock when a request comes in, so no background timer is needed here.
 */
#include "devserver/ApplicationServer.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "devserver/Base64.h"
#include "devserver/DevSlotModules.h"
#include "devserver/Md5.h"
#include "devserver/RequestFields.h"
#include "runtime/core/Trace.h"

namespace devserver {

using nlohmann::json;

namespace {

// A missing key or a non-object gives a reference to one static null, so lookups can be chained
// without checks: with "a" absent, member(member(x, "a"), "b") is simply null. A found member is a
// reference into the object passed in and must not outlive it.
const json& member(const json& object, const char* key) {
    static const json none;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// Whole numbers pass unchanged and floats are cut toward zero, so 2.9 gives 2. Strings, null and
// missing keys give the fallback.
int64_t intOf(const json& object, const char* key, int64_t fallback) {
    const json& v = member(object, key);
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The bound lies just under 2^53, up to which a double holds whole numbers exactly. It
        // also keeps the cast within int64_t, since converting NaN or an oversized value would be
        // undefined.
        if (std::isfinite(d) && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
    }
    return fallback;
}

bool flagOf(const json& object, const char* key, bool fallback) {
    const json& v = member(object, key);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

bool hasField(const FormFields& fields, const char* name) { return fields.count(name) != 0; }

// A decimal count as the client writes it: digits only, within 32 bits.
std::optional<uint32_t> unsignedField(const std::string& text) {
    // Ten digits are enough for the largest 32-bit value, and the cap keeps std::stoull from
    // throwing on overflow. 4294967295 passes, while 4294967296 gets this far but fails the limit
    // below.
    if (text.empty() || text.size() > 10) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const uint64_t v = std::stoull(text);
    if (v > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(v);
}

bool cleanText(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where plain char is signed, UTF-8 bytes from 0x80 up would be negative and fail the <
        // 0x20 test. The cast lets them through, so only ASCII control characters and DEL are
        // rejected.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// Refusals travel with status 200, and the reason is in "error". The complete flag is separate
// because some callers need "complete": true together with an error.
ApplicationServer::Reply refusal(const std::string& error, bool complete = false) {
    return {200, json{{"complete", complete}, {"error", error}}};
}

// A Base64 JSON object as the client encodes "device_info" and "stat_update".
std::optional<json> base64Object(const std::string& text) {
    auto bytes = base64Decode(text);
    if (!bytes) return std::nullopt;
    // The third argument turns parse exceptions off, so malformed text comes back as a discarded
    // value, which has to be tested before use.
    auto parsed = json::parse(*bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Searching resumes after the inserted text, so a replacement that itself contains the
        // pattern cannot loop forever.
        pos += to.size();
    }
}

}  // namespace

ApplicationServer::ApplicationServer(Settings settings, Fixtures fixtures, const rt::Clock& clock)
    : settings_(std::move(settings)),
      fixtures_(std::move(fixtures)),
      clock_(clock),
      startMs_(clock.monotonicMs()),
      random_(settings_.seed) {
    // Without this fixture tournaments_ stays null, which is why tournamentMember() and
    // recordSpin() test it first. The constructor reads fixtures_ and settings_, not the
    // parameters, because those have been moved from.
    if (!fixtures_.has("tournaments")) return;
    // Server slot ids to their titles and to the machine family the math server plays them with.
    std::map<int64_t, std::string> names;
    const json& slots = fixtures_.get("slots");
    if (slots.is_array())
        for (const auto& s : slots)
            if (const auto id = unsignedField(textOf(s, "id"))) names[static_cast<int64_t>(*id)] = textOf(s, "name");
    // The map is captured by value, so the callbacks handed to DevTournaments remain valid after
    // this constructor's locals are gone. An id without a title gives an empty string.
    auto nameOf = [names](int64_t id) {
        const auto it = names.find(id);
        return it == names.end() ? std::string() : it->second;
    };
    auto familyOf = [nameOf](int64_t id) { return DevSlotModules::gameWordOf(nameOf(id)); };
    tournaments_ = std::make_unique<DevTournaments>(fixtures_.get("tournaments"), familyOf, nameOf, settings_.seed);
}

// This list and the branches in handle() must be kept in step. A name added here without its own
// branch would fall through to googlePlayIdSet(), the last return there.
bool ApplicationServer::isMethod(const std::string& name) {
    static const char* methods[] = {"login",
                                    "mobile_init",
                                    "bonus_common_get",
                                    "wheel_data_get",
                                    "wheel_data_spin",
                                    "bonus_friends_get",
                                    "push_token_set",
                                    "payment",
                                    "tournament_flash_get",
                                    "user_icon_set",
                                    "google_play_id_set",
                                    "apps_flyer_referer"};
    return std::any_of(std::begin(methods), std::end(methods), [&](const char* m) { return name == m; });
}

std::string ApplicationServer::signature(const std::string& vendorId) const {
    // The hash covers platform, vendor id and secret, joined by underscores. Changing the order or
    // the separator invalidates keys computed the earlier way.
    return md5Hex(settings_.platform + "_" + vendorId + "_" + settings_.vendorSecret);
}

bool ApplicationServer::signatureMatches(const FormFields& fields) const {
    const std::string given = formField(fields, "vendor_key");
    const std::string expected = signature(formField(fields, "vendor_id"));
    // CRYPTO_memcmp reads exactly the given number of bytes from both sides, so the sizes must be
    // compared first. Its running time does not depend on where the strings differ.
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Builds the balance line: an undivided credit of 500 gives "C500|0", while a backup of 700 with a
// credit of 100 gives "C700|100". Amounts are clamped to the unsigned 32-bit range.
std::string ApplicationServer::creditLine(const User& user, bool isBonus, bool isOffer) {
    auto field = [](int64_t v) {
        return std::to_string(std::clamp<int64_t>(v, 0, std::numeric_limits<uint32_t>::max()));
    };
    std::string line =
        user.divided ? "C" + field(user.backup) + "|" + field(user.credit) : "C" + field(user.credit) + "|0";
    // The flags are positional, so an offer that is not a bonus still needs a placeholder for the
    // first one: a bonus ends in "|T", an offer in "|F|T", both in "|T|T".
    if (isBonus || isOffer) line += isBonus ? "|T" : "|F";
    if (isOffer) line += "|T";
    return line;
}

ApplicationServer::Reply ApplicationServer::handle(const std::string& method, const FormFields& fields) {
    // login comes before the session check because it is what hands out the user_id and auth_key
    // that check needs. It verifies the signature itself.
    if (method == "login") return login(fields);
    if (method == "apps_flyer_referer") return {200, json{{"complete", true}}};
    if (!isMethod(method)) return {404, json{{"complete", false}, {"error", "unknown_method"}}};

    // A failed first init answers "complete" with an "error": the client then logs in afresh as a
    // guest, which is how it recovers a session this server no longer knows.
    const bool isInit = method == "mobile_init";
    // The signature is checked before the session lookup, so a request with a wrong key gets the
    // same answer whether or not its user exists.
    if (!signatureMatches(fields)) return refusal("bad_signature", isInit);
    User* user = users_.session(formField(fields, "user_id"), formField(fields, "auth_key"));
    if (user == nullptr) return refusal("bad_session", isInit);

    if (isInit) return mobileInit(*user, fields);
    if (method == "bonus_common_get") return bonusCommonGet(*user);
    if (method == "wheel_data_get") return wheelDataGet(*user);
    if (method == "wheel_data_spin") return wheelDataSpin(*user);
    if (method == "bonus_friends_get") return bonusFriendsGet(*user, fields);
    if (method == "push_token_set") return pushTokenSet(*user, fields);
    if (method == "payment") return payment(*user, fields);
    if (method == "tournament_flash_get") return tournamentFlashGet(*user, fields);
    if (method == "user_icon_set") return userIconSet(*user, fields);
    return googlePlayIdSet(*user, fields);
}

// ---- accounts -------------------------------------------------------------------------------

void ApplicationServer::setUpAccount(User& user) {
    // Starting credit is written directly, without addCredit(), so no line is pushed and no
    // division into main and backup happens until a later settleCredit().
    const json& start = fixtures_.get("user");
    user.credit = std::max<int64_t>(0, intOf(start, "credit", 0));
    user.iconId = static_cast<int>(std::clamp<int64_t>(intOf(start, "icon_id", 0), 0, 1 << 30));
    const json& bonuses = fixtures_.get("bonuses");
    user.bonusCommonReadyAtMs =
        nowMs() + static_cast<double>(intOf(member(bonuses, "bonus_common"), "first_in", 0)) * 1000.0;
    user.bonusFriendsReadyAtMs =
        nowMs() + static_cast<double>(intOf(member(bonuses, "bonus_friends"), "first_in", 0)) * 1000.0;
    // No current day number equals -1, so rollWheelDay() is sure to see a new day and fill in the
    // history and the free spin.
    user.wheelDay = -1;
    rollWheelDay(user);
}

User& ApplicationServer::createGuest(const std::string& vendorId) {
    // The empty social id is what marks a guest: login() and bonusFriendsGet() both test for it.
    User& user = users_.create(vendorId, "", "");
    setUpAccount(user);
    return user;
}

void ApplicationServer::addCredit(User& user, int64_t amount, bool isBonus, bool isOffer) {
    // A grant of nothing ends here, so it neither rebalances the accounts nor pushes a balance
    // line.
    if (amount <= 0) return;
    // While divided, what the lobby grants goes to the backup the top panel shows.
    int64_t& account = user.divided ? user.backup : user.credit;
    // The cap is the largest value creditLine() can report, so the stored balance and the pushed
    // one agree at the top.
    account = std::min<int64_t>(account + amount, std::numeric_limits<uint32_t>::max());
    settleCredit(user, isBonus, isOffer);
}

// Keeps the main credit within its limits by shifting coins to or from the backup, and returns one
// "F" line per shift for the caller to push. Coins are only moved, so credit plus backup is the
// same before and after.
std::vector<std::string> ApplicationServer::applyCreditLimits(User& user) {
    std::vector<std::string> lines;
    // A positive amount goes from credit to backup, a negative one comes back. With a credit of 20
    // and a backup of 50, move(-50) leaves 70 and 0 and records "F-50|70".
    auto move = [&](int64_t toBackup) {
        user.credit -= toBackup;
        user.backup += toBackup;
        lines.push_back("F" + std::to_string(toBackup) + "|" + std::to_string(user.credit));
    };
    if (!user.divided) {
        if (user.credit <= DIVIDE_ABOVE) return lines;
        // The division begins: its message carries 0, whatever moved.
        user.divided = true;
        // The backup must be computed before credit is overwritten on the next line, otherwise the
        // surplus would be lost.
        user.backup += user.credit - MAIN_ACCOUNT;
        user.credit = MAIN_ACCOUNT;
        lines.push_back("F0|" + std::to_string(user.credit));
        return lines;
    }
    if (user.credit > UPPER_LIMIT) {
        move(user.credit - MAIN_ACCOUNT);
    } else if (user.credit < LOWER_LIMIT && user.backup > 0) {
        // Tops credit up to MAIN_ACCOUNT, or as far as the backup reaches. Were MAIN_ACCOUNT 100,
        // a credit of 20 would ask for 80, and a backup of 50 would give just 50.
        move(-std::min(user.backup, MAIN_ACCOUNT - user.credit));
    }
    // Tested after the moves, because a top-up may just have emptied the backup. Ending the
    // division makes later grants go to credit again; a backup below zero is first taken out of
    // credit to keep the sum.
    if (user.backup <= 0) {
        user.credit += user.backup;
        user.backup = 0;
        user.divided = false;
    }
    return lines;
}

// Limits are applied first so that both callbacks see the final balance. mainCredit_ is told even
// when no push_ callback is set.
void ApplicationServer::settleCredit(User& user, bool isBonus, bool isOffer) {
    const std::vector<std::string> moves = applyCreditLimits(user);
    if (mainCredit_) mainCredit_(user);
    if (!push_) return;
    // The "F" lines for the shifts go out ahead of the "C" line, which carries the balance after
    // all of them.
    for (const std::string& line : moves) push_(user.userId, line);
    push_(user.userId, creditLine(user, isBonus, isOffer));
}

// Returns false just for an unknown user. A missing or non-integer "coins" counts as 0, which
// addCredit() ignores, and the result is still true.
bool ApplicationServer::grantOfferVideo(const std::string& userId) {
    User* user = users_.find(userId);
    if (user == nullptr) return false;
    const json& offers = fixtures_.get("offers");
    const auto coins = offers.is_object() ? offers.find("coins") : offers.end();
    addCredit(*user, coins != offers.end() && coins->is_number_integer() ? coins->get<int64_t>() : 0, false, true);
    return true;
}

void ApplicationServer::stepAchievement(User& user, const std::string& name) {
    // operator[] starts an unseen name at 0, so the first step reports 1. The event number is
    // shared by all users and advances only when a line is pushed, as in "H7|3|achive_wheel_spin"
    // for event 7 and a third step.
    const int64_t steps = ++user.achievements[name];
    if (push_)
        push_(user.userId, "H" + std::to_string(nextAchievementEvent_++) + "|" + std::to_string(steps) + "|" + name);
}

int64_t ApplicationServer::secondsUntil(double readyAtMs, double now) {
    if (readyAtMs <= now) return 0;
    // Rounded up so that a wait not yet over does not show as 0: 1500 ms left gives 2 seconds, and
    // 1 ms gives 1.
    return static_cast<int64_t>(std::ceil((readyAtMs - now) / 1000.0));
}

int ApplicationServer::wheelSpinsPerDay() const {
    const json& wheel = fixtures_.get("wheel");
    // "spins_per_day" wins over "spins_per_run", and 3 applies when neither is a number. The clamp
    // guarantees at least one history entry.
    const int64_t tries = intOf(wheel, "spins_per_day", intOf(wheel, "spins_per_run", 3));
    return static_cast<int>(std::clamp<int64_t>(tries, 1, 100));
}

void ApplicationServer::rollWheelDay(User& user) {
    // Whole days of the wall clock, so the change comes at a fixed moment for all users and not 24
    // hours after a user's last spin.
    const int64_t day = clock_.wallMs() / 86'400'000;
    if (user.wheelDay == day) return;
    user.wheelDay = day;
    // The history has one entry per allowed try, and 0 means unused. An unused free spin is
    // replaced, not added to, while paidSpins is left alone and carries over to the new day.
    user.wheelHistory.assign(static_cast<size_t>(wheelSpinsPerDay()), 0);
    user.wheelFreeSpin = flagOf(fixtures_.get("wheel"), "first_spin_free", true);
}

// ---- login ----------------------------------------------------------------------------------

ApplicationServer::Reply ApplicationServer::login(const FormFields& fields) {
    const std::string vendorId = formField(fields, "vendor_id");
    if (vendorId.empty() || !cleanText(vendorId)) return refusal("bad_vendor_id");
    if (!signatureMatches(fields)) return refusal("bad_signature");
    // A malformed device_info or referrer is only logged, since nothing in the login depends on
    // either value.
    if (hasField(fields, "device_info") && !base64Object(formField(fields, "device_info"))) {
        rt::traceWarning("devserver", "login: device_info is not Base64 of a JSON object");
    }
    if (hasField(fields, "referrer") && !base64Decode(formField(fields, "referrer"))) {
        rt::traceWarning("devserver", "login: referrer is not Base64");
    }

    const std::string token = formField(fields, "access_token");
    const std::string socialId = formField(fields, "social_id");
    User* user = nullptr;
    bool created = false;
    // Both fields are needed for a social login. If one is missing, the request is treated as a
    // guest login and not refused.
    if (!token.empty() && !socialId.empty()) {
        if (socialId != "fb" && socialId != "vk" && socialId != "cm") return refusal("unknown_network");
        // Only a token the network's sandbox issued; the account is the network's person.
        const auto person = socialCheck_ ? socialCheck_(socialId, token) : std::nullopt;
        // Without a socialCheck_ callback person is empty, so social logins with a supported
        // network end here.
        if (!person) return refusal("bad_social_token");
        const std::string key = *person;
        // The account is looked up by network and person, not by vendor_id, so the same person
        // reaches it from another device.
        user = users_.findSocial(socialId, key);
        if (user == nullptr) {
            user = &users_.create(vendorId, socialId, key);
            setUpAccount(*user);
            created = true;
        }
    } else {
        // A guest is recognised by vendor_id alone, so logging in again with the same one returns
        // the same account.
        user = users_.findGuest(vendorId);
        if (user == nullptr) {
            user = &createGuest(vendorId);
            created = true;
        }
    }
    rt::traceInfo("devserver", std::string("login: ") + (created ? "new " : "known ") +
                                   (user->socialId.empty() ? "guest " : user->socialId + " player ") + user->userId);
    return {200, json{{"complete", true},
                      {"auth", {{"user_id", user->userId}, {"auth_key", user->authKey}, {"social_id", user->socialId}}},
                      {"user", {{"user_id", user->userId}, {"credit", user->credit}}}}};
}

// ---- mobile_init ----------------------------------------------------------------------------

json ApplicationServer::statAcknowledgement(const std::string& statUpdate) {
    // Echoes back the counters that were accepted, as Base64 of a JSON object.
    // {"app.load":2,"other":1} is answered with {"app.load":2}, and empty or unreadable input with
    // an encoded empty object.
    json ack = json::object();
    if (auto counts = base64Object(statUpdate)) {
        for (const auto& [name, value] : counts->items()) {
            const bool known = name == "app.load" || name == "app.hide" || name == "app.show" ||
                               startsWith(name, "app.notification.server.id_") ||
                               startsWith(name, "app.notification.local.");
            // The type is tested before get(), which would throw on a string. Zero and negative
            // counts are left out of the acknowledgement.
            if (known && value.is_number_integer() && value.get<int64_t>() > 0) ack[name] = value;
        }
    } else if (!statUpdate.empty()) {
        rt::traceWarning("devserver", "mobile_init: stat_update is not Base64 of a JSON object");
    }
    return base64Encode(ack.dump());
}

json ApplicationServer::userMember(const User& user) const {
    const json& bonuses = fixtures_.get("bonuses");
    const json& common = member(bonuses, "bonus_common");
    const json& friends = member(bonuses, "bonus_friends");
    json out = {{"user_id", user.userId}, {"credit", user.credit}};
    // No icon is sent as the string "false", not as 0 or a JSON boolean.
    out["icon_id"] = user.iconId > 0 ? json(user.iconId) : json("false");
    json bonusCommon = {{"time", secondsUntil(user.bonusCommonReadyAtMs, nowMs())},
                        {"bonus_time", intOf(common, "interval", 0)}};
    if (member(common, "notify").is_object()) bonusCommon["notify"] = member(common, "notify");
    out["bonus_common"] = bonusCommon;
    // The member is left out when the fixture lacks it, and bonusFriendsGet() then reports null in
    // its place.
    if (friends.is_object()) {
        out["bonus_friends"] = {{"limit", intOf(friends, "limit", 0)},
                                {"time", secondsUntil(user.bonusFriendsReadyAtMs, nowMs())},
                                {"reels", json::array({{{"coins", intOf(friends, "coins", 0)}}})}};
    }
    const json& daily = member(bonuses, "daily_notify");
    if (member(daily, "data").is_array()) out["bonus"] = {{"notify", {{"data", member(daily, "data")}}}};
    return out;
}

json ApplicationServer::wheelValues(const User& user) const {
    const json& base = member(fixtures_.get("wheel"), "wheel_data");
    if (!base.is_array()) return json::array();
    // Counts today's used tries, which works because wheelDataSpin() stores at least 1 for each of
    // them.
    const auto made =
        std::count_if(user.wheelHistory.begin(), user.wheelHistory.end(), [](int64_t v) { return v > 0; });
    const int64_t raise = std::clamp<int64_t>(intOf(fixtures_.get("wheel"), "prize_raise_percent", 0), 0, 1000);
    json values = json::array();
    for (const auto& v : base) {
        if (!v.is_number_integer()) {
            values.push_back(v);  // left as the fixture has it: the client shows what it can read
            continue;
        }
        // With a raise of 15 percent and one try made, 150 gains 150 * 15 * 1 / 100 = 22, cut to
        // 20, and shows 170. Before the day's first spin made is 0 and the fixture's values stand,
        // apart from negative ones, which become 0.
        const int64_t value = std::max<int64_t>(0, v.get<int64_t>());
        // Raised in steps of ten coins, so the labels stay round.
        values.push_back(value + (value * raise * made / 100) / 10 * 10);
    }
    return values;
}

json ApplicationServer::wheelMember(User& user) {
    // Must come first: the values, the free spin and the history below would otherwise still
    // describe the last day this user was seen.
    rollWheelDay(user);
    // A bought spin not yet used makes the next spin free.
    json out = {{"wheel_data", wheelValues(user)},
                {"wheel_id", user.wheelSpinsEver + 1},
                {"wheel_spin_free", user.wheelFreeSpin || user.paidSpins > 0},
                {"wheel_history", user.wheelHistory}};
    const std::string payId = textOf(fixtures_.get("wheel"), "wheel_pay_id");
    if (!payId.empty()) out["wheel_pay_id"] = payId;
    return out;
}

json ApplicationServer::shopMember() const {
    // Works on a copy, because the sale is rewritten or erased below and the fixture has to keep
    // its original length for the next call.
    json shop = fixtures_.get("shop");
    if (!shop.is_object()) return json::object();
    // The sale counts down from the server's start and leaves the catalogue when it is over.
    if (shop.contains("sale")) {
        // A "sale_left" of 3600 reads 600 after 3000 seconds and is gone at 3600, as zero left
        // already counts as over.
        const int64_t left = intOf(shop["sale"], "sale_left", 0) - static_cast<int64_t>(elapsedSeconds());
        if (left > 0) {
            shop["sale"] = {{"sale_left", left}};
        } else {
            shop.erase("sale");
        }
    }
    return shop;
}

json ApplicationServer::tournamentMember(User& user, const DevTournaments::Ask& ask) {
    if (!tournaments_) return json{{"data", json::array()}};
    // Settling happens when someone asks, and it pays the winners of whatever has come due, not
    // just the asking user. It precedes member(), so that the answer describes the state after
    // payout.
    for (const auto& result : tournaments_->settle(elapsedSeconds(), static_cast<double>(clock_.wallMs()))) {
        if (User* winner = users_.find(result.userId)) addCredit(*winner, result.coins, false, false);
    }
    return tournaments_->member(user.userId, user.socialId.empty() ? "false" : "Player", elapsedSeconds(), ask);
}

void ApplicationServer::recordSpin(const std::string& clientId, const std::string& family, int64_t win) {
    if (!tournaments_) return;
    // Keeps what follows the first bar, so "12|345" is recorded for user 345. An id without a bar
    // is used whole.
    const size_t bar = clientId.find('|');
    tournaments_->recordSpin(bar == std::string::npos ? clientId : clientId.substr(bar + 1), family, win,
                             elapsedSeconds());
}

// Walks the whole JSON tree and fills the address placeholders into string values in place. Object
// keys are not touched, and strings without a brace are skipped without being rewritten.
void ApplicationServer::expandAddresses(json& value) const {
    if (value.is_string()) {
        std::string s = value.get<std::string>();
        if (s.find('{') == std::string::npos) return;
        replaceAll(s, "{host}", addresses_.host);
        replaceAll(s, "{http_port}", std::to_string(addresses_.httpPort));
        value = s;
    } else if (value.is_structured()) {
        for (auto& child : value) expandAddresses(child);
    }
}

// Builds the client's whole starting state in one reply. Optional sections are left out when their
// fixture is absent, while "shop" and "slots" are sent empty.
ApplicationServer::Reply ApplicationServer::mobileInit(User& user, const FormFields& fields) {
    if (hasField(fields, "device_info") && !base64Object(formField(fields, "device_info"))) {
        rt::traceWarning("devserver", "mobile_init: device_info is not Base64 of a JSON object");
    }
    json reply = json::object();
    // Members of init.json come first, so that the computed ones below always win.
    if (fixtures_.get("init").is_object()) reply = fixtures_.get("init");
    reply["complete"] = true;
    reply["developer"] = settings_.developer;
    reply["math_ip"] = addresses_.host;
    reply["math_port"] = addresses_.mathPort;
    reply["auth_ip"] = addresses_.host;
    reply["auth_port"] = addresses_.appSocketPort;
    reply["policy_port"] = addresses_.appSocketPort;
    // Like push_token below, this is only a default: a value from the fixture is kept. Its
    // placeholders are filled by expandAddresses() at the end.
    if (!reply.contains("main_site_url")) reply["main_site_url"] = "http://{host}:{http_port}/";
    reply["shop"] = shopMember();
    if (fixtures_.get("main_menu").is_object() && fixtures_.get("main_menu").contains("message")) {
        reply["main_menu"] = fixtures_.get("main_menu");
    }
    if (fixtures_.has("offers")) reply["offers"] = fixtures_.get("offers");
    reply["user"] = userMember(user);
    if (flagOf(fixtures_.get("wheel"), "enabled", true) && fixtures_.has("wheel")) reply["wheel"] = wheelMember(user);
    if (fixtures_.has("tournaments")) reply["tournament_flash"] = tournamentMember(user, {});
    if (fixtures_.has("images")) reply["images"] = fixtures_.get("images");
    reply["slots"] = fixtures_.has("slots") ? fixtures_.get("slots") : json::array();
    if (fixtures_.has("windows")) reply["windows"] = fixtures_.get("windows");
    if (fixtures_.has("news")) reply["news"] = fixtures_.get("news");
    if (!reply.contains("push_token")) reply["push_token"] = {{"update", false}};
    reply["stat_update"] = statAcknowledgement(formField(fields, "stat_update"));
    // Has to run after the last member is added, since fixture texts copied in at any point above
    // may hold placeholders.
    expandAddresses(reply);
    return {200, reply};
}

// ---- bonuses and the wheel ------------------------------------------------------------------

ApplicationServer::Reply ApplicationServer::bonusCommonGet(User& user) {
    const json& common = member(fixtures_.get("bonuses"), "bonus_common");
    int64_t value = 0;
    // Asking too early is not an error: the reply is complete, with a value of 0 and the seconds
    // still to wait.
    if (user.bonusCommonReadyAtMs <= nowMs()) {
        value = std::max<int64_t>(0, intOf(common, "value", 0));
        // The next wait counts from now, not from when the bonus became ready, so a long absence
        // does not pile up several bonuses.
        user.bonusCommonReadyAtMs =
            nowMs() + static_cast<double>(std::max<int64_t>(0, intOf(common, "interval", 600))) * 1000.0;
        addCredit(user, value, true, false);
        stepAchievement(user, "achive_bonus_common");
    }
    return {200, json{{"complete", true},
                      {"bonus_common_value", value},
                      {"user", {{"bonus_common", {{"time", secondsUntil(user.bonusCommonReadyAtMs, nowMs())}}}}}}};
}

ApplicationServer::Reply ApplicationServer::wheelDataGet(User& user) {
    if (!flagOf(fixtures_.get("wheel"), "enabled", true)) return {200, json{{"complete", true}}};
    return {200, json{{"complete", true}, {"wheel", wheelMember(user)}}};
}

ApplicationServer::Reply ApplicationServer::wheelDataSpin(User& user) {
    const json& wheel = fixtures_.get("wheel");
    // Rolling the day first gives a spin after midnight a fresh history; otherwise yesterday's
    // full one would answer "day_limit".
    rollWheelDay(user);
    // Taken before the history changes, because wheelValues() raises the prizes by tries made. The
    // draw and the reply therefore use the same values.
    const json values = wheelValues(user);
    if (!flagOf(wheel, "enabled", true) || !values.is_array() || values.empty()) return refusal("no_wheel");
    auto slot = std::find(user.wheelHistory.begin(), user.wheelHistory.end(), 0);
    // The day's limit covers bought spins too. Both refusals come before anything is spent, so a
    // bought spin that is turned away stays on the account.
    if (slot == user.wheelHistory.end()) return refusal("day_limit");
    if (!user.wheelFreeSpin && user.paidSpins <= 0) return refusal("no_spin");
    // The free spin is used up before the bought ones, and the choice is remembered because the
    // flag changes on the next lines.
    const bool paid = !user.wheelFreeSpin;
    if (paid) --user.paidSpins;
    else user.wheelFreeSpin = false;
    // Every sector is as likely as any other.
    std::uniform_int_distribution<size_t> draw(0, values.size() - 1);
    const size_t index = draw(random_);
    // A sector that is not a whole number stays in the draw with its normal chance but pays
    // nothing.
    const int64_t coins = values[index].is_number_integer() ? std::max<int64_t>(0, values[index].get<int64_t>()) : 0;
    // The history keeps a used try above 0, so even a prize of nothing counts as a try.
    *slot = coins > 0 ? coins : 1;
    ++user.wheelSpinsEver;
    user.wheelLog.push_back({user.wheelDay, static_cast<int>(index), coins, paid});
    addCredit(user, coins, true, false);
    stepAchievement(user, "achive_wheel_spin");
    rt::traceInfo("devserver", "wheel: user " + user.userId + " won sector " + std::to_string(index) + " (" +
                                   std::to_string(coins) + (paid ? ", a paid spin)" : ", the free spin)"));
    // "wheel_id" here is the index of the drawn sector in "wheel_data", whereas wheelMember() uses
    // the same key for the number of the coming spin.
    return {200,
            json{{"complete", true}, {"wheel", {{"wheel_data", values}, {"wheel_id", index}, {"coins_win", coins}}}}};
}

ApplicationServer::Reply ApplicationServer::bonusFriendsGet(User& user, const FormFields& fields) {
    const auto count = unsignedField(formField(fields, "friends_count"));
    if (!count) return refusal("bad_friends_count");
    const json& friends = member(fixtures_.get("bonuses"), "bonus_friends");
    int64_t value = 0;
    // The server counts the friends who play by its own graph, not by what the client says.
    const int64_t playing = playingFriends_ && !user.socialId.empty()
                                ? std::max<int64_t>(0, playingFriends_(user.socialId, user.socialKey))
                                : 0;
    // The client's count serves only as a condition that must be above zero. The amount comes from
    // the server's own count.
    if (*count > 0 && playing > 0 && user.bonusFriendsReadyAtMs <= nowMs()) {
        const int64_t limit = std::max<int64_t>(0, intOf(friends, "limit", 0));
        // With 100 coins per friend, a limit of 5 and 8 friends playing, the bonus is 100 * 5 =
        // 500.
        value = std::max<int64_t>(0, intOf(friends, "coins", 0)) * std::min<int64_t>(playing, limit);
        user.bonusFriendsReadyAtMs =
            nowMs() + static_cast<double>(std::max<int64_t>(0, intOf(friends, "interval", 86400))) * 1000.0;
        addCredit(user, value, true, false);
        stepAchievement(user, "achive_bonus_friends");
    }
    json reply = {{"complete", true}, {"bonus_friends_value", value}};
    // Built after the claim, so "time" already shows the new wait.
    reply["user"] = {{"bonus_friends", userMember(user)["bonus_friends"]}};
    return {200, reply};
}

// ---- the rest -------------------------------------------------------------------------------

ApplicationServer::Reply ApplicationServer::pushTokenSet(User& user, const FormFields& fields) {
    const std::string token = formField(fields, "push_token");
    // A refused token leaves the one stored earlier in place.
    if (token.empty() || !cleanText(token)) return refusal("bad_push_token");
    user.pushToken = token;
    return {200, json{{"complete", true}}};
}

ApplicationServer::Reply ApplicationServer::payment(User& user, const FormFields& fields) {
    const auto receipts = json::parse(formField(fields, "receipts"), nullptr, false);
    if (receipts.is_discarded() || !receipts.is_array() || receipts.empty()) return refusal("bad_receipts", true);
    const json& items = member(fixtures_.get("shop"), "items");
    bool wheelBought = false;
    bool accepted = false;
    // Receipts are judged one by one. An unusable one is skipped and does not spoil the others,
    // and a single accepted receipt makes the whole request succeed.
    for (const auto& text : receipts) {
        if (!text.is_string()) continue;
        // A fresh purchase comes as Base64 of the receipt's JSON text, a lost one as the text.
        auto receipt = json::parse(text.get<std::string>(), nullptr, false);
        if (receipt.is_discarded()) {
            if (auto decoded = base64Decode(text.get<std::string>())) receipt = json::parse(*decoded, nullptr, false);
        }
        if (receipt.is_discarded() || !receipt.is_object()) {
            rt::traceWarning("devserver", "payment: a receipt is neither JSON nor Base64 of JSON");
            continue;
        }
        const std::string productId = textOf(receipt, "product_id");
        const std::string orderId = textOf(receipt, "order_id");
        if (productId.empty() || orderId.empty()) continue;
        // With a receiptCheck_ callback its verdict alone decides about repeats. Without one, the
        // account's own paidOrders do.
        if (receiptCheck_) {
            const auto verdict = receiptCheck_(receipt, formField(fields, "vendor_id"), user.userId);
            if (verdict == ReceiptVerdict::Refused) {
                rt::traceWarning("devserver", "payment: a receipt of user " + user.userId + " is refused");
                continue;
            }
            if (verdict == ReceiptVerdict::AlreadyCredited) {
                accepted = true;  // sent again after a lost answer: confirmed, not credited twice
                continue;
            }
        } else if (user.paidOrders.count(orderId) != 0) {
            accepted = true;  // sent again after a lost answer: confirmed, not credited twice
            continue;
        }
        const json* found = nullptr;
        bool isWheel = false;
        // Products are matched by id, "coins" before "wheel", so an id present in both lists is
        // sold as coins. The list decides whether the purchase grants credit or a spin.
        for (const char* list : {"coins", "wheel"}) {
            const json& entries = member(items, list);
            if (!entries.is_array()) continue;
            for (const auto& item : entries) {
                if (textOf(item, "id") == productId) {
                    found = &item;
                    isWheel = std::string(list) == "wheel";
                    break;
                }
            }
            if (found != nullptr) break;
        }
        if (found == nullptr) {
            rt::traceWarning("devserver", "payment: unknown product " + productId);
            continue;
        }
        // Recorded only once the product is known, so an unknown product does not use up its order
        // id. Doing it inside the loop also catches, without a receiptCheck_, the same order
        // listed twice in one request.
        user.paidOrders.insert(orderId);
        accepted = true;
        if (isWheel) {
            ++user.paidSpins;
            wheelBought = true;
        } else {
            // While the account is divided, addCredit() pays into the backup, so the "credit" in
            // the reply need not rise by the amount bought.
            addCredit(user, std::max<int64_t>(0, intOf(*found, "coins_total", 0)), false, false);
        }
        rt::traceInfo("devserver", "payment: " + productId + " for user " + user.userId);
    }
    if (!accepted) return refusal("receipt_refused", true);
    return {200, json{{"complete", true},
                      {"user", {{"user_id", user.userId}, {"credit", user.credit}, {"wheel", wheelBought}}}}};
}

ApplicationServer::Reply ApplicationServer::tournamentFlashGet(User& user, const FormFields& fields) {
    DevTournaments::Ask ask;
    ask.ratingId = formField(fields, "rating_id");
    // The flags arrive as text, and anything but the exact word "true", including a missing field,
    // counts as no.
    ask.top = formField(fields, "rating_top") == "true";
    ask.users = formField(fields, "rating_users") == "true";
    ask.history = formField(fields, "history_get") == "true";
    if (!fixtures_.has("tournaments")) return {200, json{{"complete", true}}};
    json reply = {{"complete", true}, {"tournament_flash", tournamentMember(user, ask)}};
    expandAddresses(reply);
    return {200, reply};
}

ApplicationServer::Reply ApplicationServer::userIconSet(User& user, const FormFields& fields) {
    const auto id = unsignedField(formField(fields, "icon_id"));
    // An unacceptable icon is answered as a completed request with "icon_set" as the string
    // "false", and the current icon stays.
    if (!id) return {200, json{{"complete", true}, {"icon_set", "false"}}};
    // Id 0 is accepted without being listed and removes the icon, since userMember() sends "false"
    // for it.
    bool known = *id == 0;
    const json& icons = member(fixtures_.get("images"), "users_icons");
    if (!known && icons.is_array()) {
        // An entry without a usable id becomes -1, which cannot equal an unsigned id as the
        // comparison is made in 64 bits.
        known = std::any_of(icons.begin(), icons.end(), [&](const json& e) { return intOf(e, "id", -1) == *id; });
    }
    if (!known) return {200, json{{"complete", true}, {"icon_set", "false"}}};
    user.iconId = static_cast<int>(*id);
    return {200, json{{"complete", true}, {"icon_set", "true"}, {"icon_id", *id}}};
}

ApplicationServer::Reply ApplicationServer::googlePlayIdSet(User& user, const FormFields& fields) {
    const std::string id = formField(fields, "google_play_id");
    if (!cleanText(id)) return refusal("bad_google_play_id");
    // The client's word "false" clears the stored id, and so does an empty field.
    user.googlePlayId = id == "false" ? std::string() : id;
    // The achievements' steps: the fixture's, raised by what this account has done here.
    std::map<std::string, int64_t> steps;
    const json& fixture = fixtures_.get("achievements");
    if (fixture.is_array()) {
        for (const auto& e : fixture) {
            const std::string name = textOf(e, "name");
            if (!name.empty()) steps[name] = intOf(e, "value", 0);
        }
    }
    // The larger count wins: a fixture value of 5 stays 5 against 3 steps made here and becomes 7
    // against 7. A name the fixture lacks starts at 0 and takes the account's count.
    for (const auto& [name, count] : user.achievements) steps[name] = std::max(steps[name], count);
    json history = json::array();
    for (const auto& [name, value] : steps) history.push_back({{"name", name}, {"value", value}});
    return {200, json{{"complete", true}, {"history", history}}};
}

}  // namespace devserver
