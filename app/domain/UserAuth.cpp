#include "app/domain/UserAuth.h"

#include <nlohmann/json.hpp>

#include "app/LocalDataManager.h"
#include "runtime/core/Trace.h"
#include "runtime/value/Value.h"

namespace app {

namespace {

constexpr std::string_view kChannel = "user_auth";

nlohmann::json textOrNull(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// A member as text: strings as they are, integral numbers in decimal; anything else is absent.
std::optional<std::string> memberText(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    if (it->is_number_unsigned()) return std::to_string(it->get<uint64_t>());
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
        if (!stored.isNull()) rt::traceWarning(kChannel, "the stored login record is not text; ignored");
        return std::nullopt;
    }
    auto record = fromJsonText(*text);
    if (!record) rt::traceWarning(kChannel, "the stored login record does not decode; ignored");
    return record;
}

std::optional<UserAuth> UserAuth::fromJsonText(const std::string& text) {
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    // Missing members stay absent: the creation defaults are not applied here.
    UserAuth record(memberText(parsed, "vendorId"), memberText(parsed, "userId"), memberText(parsed, "authKey"),
                    memberText(parsed, "networkId"), memberText(parsed, "socialId"));
    record.isLocalData = true;
    return record;
}

std::string UserAuth::toJsonText() const {
    nlohmann::json j = nlohmann::json::object();
    j["userId"] = textOrNull(userId);
    j["authKey"] = textOrNull(authKey);
    j["networkId"] = textOrNull(networkId);
    j["socialId"] = textOrNull(socialId);
    j["isLocalData"] = isLocalData;
    j["vendorId"] = textOrNull(vendorId);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool UserAuth::isValid(const std::string& vendorId_) const {
    return nonEmpty(userId) && nonEmpty(authKey) && (!vendorId || *vendorId == vendorId_);
}

void UserAuth::save() {
    isLocalData = true;
    LocalDataManager::save(LocalDataManager::KEY_AUTH, rt::Value(toJsonText()), true);
}

bool UserAuth::isGuest() const {
    if (!socialId) return true;
    return !(*socialId == "cm" || *socialId == "vk" || *socialId == "fb");
}

bool UserAuth::hasInviteFriendsFunctional() const {
    return !isGuest() && *socialId != "vk";
}

}  // namespace app
