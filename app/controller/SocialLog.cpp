/*
 * Turns network replies and login results into JSON text and writes lines to the social channel of
 * the log. Replies pass through cut, which copies the value and keeps only map members with listed
 * names; login results are built from a fixed set of user fields instead.
 */
#include "app/controller/SocialLog.h"

#include <array>
#include <string_view>

#include "app/log/Log.h"
#include "app/log/LogType.h"
#include "app/view/windows/kinds/InfoWindowType.h"

namespace app {

namespace {

// A reply field shows up in the log only if its name is here. The array size must match the list:
// a larger one would leave empty names at the end, which would match an empty key.
constexpr std::array<std::string_view, 20> kAllowed{
    "id",  "uid",           "first_name", "last_name", "pic_1", "pic_3",   "photo_50", "photo_200", "picture", "data",
    "url", "is_silhouette", "error_code", "error_msg", "error", "message", "code",     "locale",    "items",   "uids"};

bool allowed(std::string_view name) {
    for (std::string_view a : kAllowed)
        if (a == name) return true;
    return false;
}

rt::Value cut(const rt::Value& v, int depth) {
    // The top value is depth 0, so nine levels survive and anything deeper becomes null; this also
    // bounds the recursion.
    if (depth > 8) return rt::Value();
    if (v.isList()) {
        rt::Value out = rt::Value::makeList();
        for (size_t i = 0; i < v.size(); ++i) out.push(cut(v.at(i), depth + 1));
        return out;
    }
    if (const rt::Value::Map* map = v.map()) {
        rt::Value out = rt::Value::makeMap();
        // An unlisted name takes its whole subtree with it, even listed names inside:
        // {"response":{"id":1}} becomes {}, while {"items":[{"id":1,"x":2}]} becomes
        // {"items":[{"id":1}]}.
        for (const auto& [name, member] : *map)
            if (allowed(name)) out.set(name, cut(member, depth + 1));
        return out;
    }
    if (v.isString() || v.isNumeric() || v.isBool() || v.isNull()) return v;
    return rt::Value();
}

rt::Value text(const std::optional<std::string>& s) { return s ? rt::Value(*s) : rt::Value(); }

}  // namespace

std::string SocialLog::reply(const rt::Value& value) { return cut(value, 0).toJsonText().value_or("null"); }

std::string SocialLog::result(const ISocialApi::LoginResult& result) {
    if (const auto* user = std::get_if<SocialUser>(&result)) {
        return rt::Value::makeMap({{"uid", text(user->uid)},
                                   {"firstName", text(user->firstName)},
                                   {"secondName", text(user->secondName)},
                                   {"photoSmallUrl", text(user->photoSmallUrl)},
                                   {"photoBigUrl", text(user->photoBigUrl)}})
            .toJsonText()
            .value_or("null");
    }
    // The pointer itself may be null, in which case the result is logged as null like any
    // remaining alternative.
    if (const auto* kind = std::get_if<const InfoWindowType*>(&result); kind && *kind)
        return "\"" + (*kind)->toString() + "\"";
    return "null";
}

void SocialLog::write(const std::string& text) { Log::getInstance().addToLog(LogType::SOCIAL_SERVER, text); }

}  // namespace app
