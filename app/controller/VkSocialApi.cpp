/*
 * Logs the player in to VK and loads the profile and friends through the Vkontakte bridge. The
 * login is a chain of bridge login, access token and profile request, each started from the answer
 * to the one before, and a step that fails answers with an empty LoginResult. Profile and friend
 * requests keep their callback in a member until the reply comes, so a second request of the same
 * kind replaces the callback of the first.
 */
#include "app/controller/VkSocialApi.h"

#include <utility>

#include "app/controller/SocialLog.h"
#include "app/controller/SocialSettings.h"
#include "app/extensions/Vkontakte.h"
#include "runtime/value/Value.h"

namespace app {

const std::string& VkSocialApi::APP_ID() { return SocialSettings::get().vkAppId; }

VkSocialApi::VkSocialApi(const std::optional<std::string>& invokeUrl) : SocialApiBase("onError VK ") {
    if (!Vkontakte::isSupported()) return;
    // Only an address that contains "vk" followed by this build's application id is handed to the
    // bridge: with id 123 it must contain "vk123". For others a single blank is passed instead.
    const bool own = invokeUrl && !invokeUrl->empty() && invokeUrl->find("vk" + APP_ID()) != std::string::npos;
    // A bridge error is logged and does not leave the constructor, so socialInit still gets its
    // back end.
    try {
        Vkontakte::init(APP_ID(), own ? *invokeUrl : std::string(" "));
    } catch (const SocialBridgeError& e) {
        logError(rt::Value(e.what()));
    }
}

std::optional<SocialUser> VkSocialApi::toUser(const rt::Value& user, size_t shortestId) {
    const auto id = textOf(user.get("id"));
    // With the default shortestId of 2 an id such as "7" is refused; login passes 1 and so refuses
    // only an empty or absent one.
    if (!id || id->size() < shortestId) return std::nullopt;
    return SocialUser(id, user.get("first_name").asString(), user.get("last_name").asString(),
                      user.get("photo_50").asString(), user.get("photo_200").asString(), false,
                      SocialSettings::get().clock);
}

// Entries without a usable id are dropped, so the result can be shorter than the list. A value
// that is no list gives an empty result, because the type is tested before the size is asked for.
std::vector<SocialUser> VkSocialApi::users(const rt::Value& list) {
    std::vector<SocialUser> out;
    for (size_t i = 0; list.isList() && i < list.size(); ++i)
        if (auto u = toUser(list.at(i))) out.push_back(std::move(*u));
    return out;
}

void VkSocialApi::request(const std::string& method, const rt::Value& params, Reply complete, Reply error) {
    bridgeRequest<Vkontakte>(method, params, std::move(complete), std::move(error));
}

void VkSocialApi::login(LoginCallback callback) {
    mLoginCallback = std::move(callback);
    // The one failure path of the whole login: the later steps hold copies of it, so it outlives
    // this call.
    const Reply failed = guarded([this](const rt::Value& what) {
        logError(what);
        answerLogin(LoginResult{});
    });
    auto profile = [this](const rt::Value& reply) {
        SocialLog::write(SocialLog::reply(reply));
        // At the login any identified first entry counts.
        auto user = reply.isList() && reply.size() > 0 ? toUser(reply.at(0), 1) : std::nullopt;
        if (!user) {
            answerLogin(LoginResult{});
            return;
        }
        // Stored before the answer, so the login callback runs with the profile already in place.
        mUser = std::move(user);
        answerLogin(LoginResult{*mUser});
    };
    const Reply token = guarded([this, failed, profile](const rt::Value& value) {
        // A null token counts as a failure even though it came through the success callback; no
        // profile is requested then.
        if (value.isNull()) {
            failed(rt::Value("no token"));
            return;
        }
        // A token that is not a string is kept as its JSON text, or as "" if it has none.
        mToken = value.isString() ? value.asString() : value.toJsonText().value_or("");
        request("users.get", rt::Value::makeMap({{"fields", rt::Value(PHOTO_FIELDS)}}), profile, failed);
    });
    try {
        Vkontakte::login(guarded([token, failed](const rt::Value&) {
                             // This runs when the bridge answers, possibly after login has
                             // returned, when the outer catch can no longer help. The error must
                             // be turned into a failed login here.
                             try {
                                 Vkontakte::getAccessToken(token, failed);
                             } catch (const SocialBridgeError& e) {
                                 failed(rt::Value(e.what()));
                             }
                         }),
                         failed);
    } catch (const SocialBridgeError& e) {
        failed(rt::Value(e.what()));
    }
}

void VkSocialApi::logout() {
    try {
        if (Vkontakte::bridge()) Vkontakte::logout([](const rt::Value&) {}, [](const rt::Value&) {});
    } catch (const SocialBridgeError& e) {
        logError(rt::Value(e.what()));
    }
    // Placed after the catch so that it happens even if the bridge throws. The pending profile
    // request is forgotten and the next one starts with a fresh error count.
    mUserDataCallback = nullptr;
    mErrorCount = 0;
}

void VkSocialApi::getSocialUserData(const std::optional<UserAuth>& auth, UserDataCallback callback) {
    // The request is kept before it is sent because the reply is answered from what was kept, and
    // a retry sends the same query without the caller.
    keepProfileRequest(auth, std::move(callback));
    requestProfile();
}

void VkSocialApi::requestProfile() {
    request(
        "users.get", rt::Value::makeMap({{"fields", rt::Value(PHOTO_FIELDS)}}),
        [this](const rt::Value& reply) { onProfile(reply); }, logged());
}

void VkSocialApi::onProfile(const rt::Value& reply) {
    SocialLog::write(SocialLog::reply(reply));
    // Uses the default id length, so unlike at the login a one-character id counts as no profile
    // and leads to the retry below.
    if (auto user = reply.isList() && reply.size() > 0 ? toUser(reply.at(0)) : std::nullopt) {
        profileArrived(std::move(*user));
        return;
    }
    // retryProfile decides whether to ask again; each new reply comes back here, so the cycle
    // lasts until a profile arrives or it declines.
    if (retryProfile()) requestProfile();
}

// Needs two requests: the first yields only ids, the second turns them into profiles. If the first
// reply is not a list, the callback is not called.
void VkSocialApi::getAppFriends(FriendsCallback callback) {
    mAppFriendsCallback = std::move(callback);
    request(
        "friends.getAppUsers", rt::Value::makeMap(),
        [this](const rt::Value& ids) {
            if (!ids.isList()) return;
            std::string joined;
            // Ids are joined with commas and without a leading one: 12 and 34 give "12,34". An
            // entry that has no text form is skipped.
            for (size_t i = 0; i < ids.size(); ++i)
                if (auto id = textOf(ids.at(i))) joined += (joined.empty() ? "" : ",") + *id;
            request(
                "users.get", rt::Value::makeMap({{"fields", rt::Value(PHOTO_FIELDS)}, {"user_ids", rt::Value(joined)}}),
                [this](const rt::Value& list) { answerFriends(mAppFriendsCallback, users(list)); }, logged());
        },
        logged());
}

void VkSocialApi::getNotAppFriends(FriendsCallback callback) {
    // Has a member of its own, so this list and the one of getAppFriends can be under way at the
    // same time.
    mInvitableCallback = std::move(callback);
    request(
        "apps.getFriendsList",
        rt::Value::makeMap({{"extended", rt::Value(1)},
                            {"count", rt::Value(5000)},
                            {"ofset", rt::Value(0)},
                            {"type", rt::Value("invite")},
                            {"fields", rt::Value(PHOTO_FIELDS)}}),
        [this](const rt::Value& reply) { answerFriends(mInvitableCallback, users(reply.get("items"))); }, logged());
}

}  // namespace app
