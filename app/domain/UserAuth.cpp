/*
 * Carries the login record across starts as JSON text in local storage. save marks the record and
 * writes what toJsonText produces; load fetches that text and has fromJsonText rebuild the record.
 * Decoding is lenient about members, so a loaded record may lack fields, and isValid is the check
 * that tells whether it can be used on a given device. The social id alone decides the guest and
 * invitation answers.
 */
#include "app/domain/UserAuth.h"

#include <cmath>

#include "app/LocalDataManager.h"
#include "runtime/core/Trace.h"
#include "runtime/value/Value.h"

namespace app {

namespace {

constexpr std::string_view kChannel = "user_auth";

// An absent text is written as null instead of "", and memberText reads null back as absent, so
// the two stay distinct over a save and load.
rt::Value textOrNull(const std::optional<std::string>& text) { return text ? rt::Value(*text) : rt::Value(); }

// A member as text: strings as they are, integral numbers in decimal; anything else is absent.
std::optional<std::string> memberText(const rt::Value& object, const char* name) {
    const rt::Value& v = object.get(name);
    if (const std::string* s = v.stringPtr()) return *s;
    // Integers are handled before the general number case, so large ids keep all their digits
    // instead of meeting the limit for reals below.
    if (v.isInt()) return std::to_string(v.asInt());
    if (v.isUInt()) return std::to_string(v.asUInt());
    if (v.isNumber()) {
        const double d = v.asNumber();
        // 42.0 gives "42" and 42.5 is absent. From 2^53 on a double no longer holds every integer
        // exactly, so such an id could be a neighbour of the one meant. NaN fails the first test
        // and infinity the second, which keeps both away from the cast.
        if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) return std::to_string(static_cast<int64_t>(d));
    }
    return std::nullopt;
}

bool nonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

UserAuth::UserAuth(std::optional<std::string> vendorId_, std::optional<std::string> userId_,
                   std::optional<std::string> authKey_, std::optional<std::string> networkId_,
                   std::optional<std::string> socialId_)
    : userId(std::move(userId_)),
      authKey(std::move(authKey_)),
      networkId(std::move(networkId_)),
      socialId(std::move(socialId_)),
      vendorId(std::move(vendorId_)) {}

std::optional<UserAuth> UserAuth::load() {
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_AUTH);
    const std::string* text = stored.stringPtr();
    if (text == nullptr) {
        // Having nothing stored is the normal first start and is not traced; a value of another
        // type is.
        if (!stored.isNull()) rt::traceWarning(kChannel, "the stored login record is not text; ignored");
        return std::nullopt;
    }
    auto record = fromJsonText(*text);
    if (!record) rt::traceWarning(kChannel, "the stored login record does not decode; ignored");
    return record;
}

std::optional<UserAuth> UserAuth::fromJsonText(const std::string& text) {
    const auto parsed = rt::Value::fromJsonText(text);
    // Valid JSON that is a list or a bare number is refused as well.
    if (!parsed || !parsed->isMap()) return std::nullopt;
    // Missing members stay absent: the creation defaults are not applied here.
    UserAuth record(memberText(*parsed, "vendorId"), memberText(*parsed, "userId"), memberText(*parsed, "authKey"),
                    memberText(*parsed, "networkId"), memberText(*parsed, "socialId"));
    // Set regardless of the "isLocalData" member in the text, which is not read.
    record.isLocalData = true;
    return record;
}

std::string UserAuth::toJsonText() const {
    const rt::Value record = rt::Value::makeMap({{"userId", textOrNull(userId)},
                                                 {"authKey", textOrNull(authKey)},
                                                 {"networkId", textOrNull(networkId)},
                                                 {"socialId", textOrNull(socialId)},
                                                 {"isLocalData", isLocalData},
                                                 {"vendorId", textOrNull(vendorId)}});
    // The fallback "{}" still decodes, into a record with all texts absent, which isValid rejects.
    return record.toJsonText().value_or("{}");
}

bool UserAuth::isValid(const std::string& vendorId_) const {
    // An absent vendor id fits any device, whereas a present one, even an empty text, must match
    // exactly.
    return nonEmpty(userId) && nonEmpty(authKey) && (!vendorId || *vendorId == vendorId_);
}

void UserAuth::save() {
    // Must come before toJsonText, so that the stored text carries the flag as true.
    isLocalData = true;
    LocalDataManager::save(LocalDataManager::KEY_AUTH, rt::Value(toJsonText()), true);
}

bool UserAuth::isGuest() const {
    // An absent social id has to be settled before the comparisons dereference it.
    if (!socialId) return true;
    return !(*socialId == "cm" || *socialId == "vk" || *socialId == "fb");
}

// isGuest is false only when the social id is present, so the order of the operands protects the
// dereference.
bool UserAuth::hasInviteFriendsFunctional() const { return !isGuest() && *socialId != "vk"; }

}  // namespace app
