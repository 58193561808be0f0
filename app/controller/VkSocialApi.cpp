#include "app/controller/VkSocialApi.h"

#include <utility>

#include "app/controller/SocialLog.h"
#include "app/controller/SocialSettings.h"
#include "app/extensions/Vkontakte.h"
#include "runtime/value/Value.h"

namespace app {

namespace {

std::optional<std::string> textOf(const rt::Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNumeric()) return v.toJsonText();
    return std::nullopt;
}

}  // namespace

const std::string& VkSocialApi::APP_ID() { return SocialSettings::get().vkAppId; }

VkSocialApi::VkSocialApi(const std::optional<std::string>& invokeUrl) {
    if (!Vkontakte::isSupported()) return;
    const bool own = invokeUrl && !invokeUrl->empty() && invokeUrl->find("vk" + APP_ID()) != std::string::npos;
    try {
        Vkontakte::init(APP_ID(), own ? *invokeUrl : std::string(" "));
    } catch (const SocialBridgeError& e) {
        logError(rt::Value(e.what()));
    }
}

VkSocialApi::~VkSocialApi() { *mAlive = false; }

std::optional<SocialUser> VkSocialApi::toUser(const rt::Value& user, size_t shortestId) {
    const auto id = textOf(user.get("id"));
    if (!id || id->size() < shortestId) return std::nullopt;
    return SocialUser(id, user.get("first_name").asString(), user.get("last_name").asString(),
                      user.get("photo_50").asString(), user.get("photo_200").asString(), false,
                      SocialSettings::get().clock);
}

std::vector<SocialUser> VkSocialApi::users(const rt::Value& list) {
    std::vector<SocialUser> out;
    for (size_t i = 0; list.isList() && i < list.size(); ++i)
        if (auto u = toUser(list.at(i))) out.push_back(std::move(*u));
    return out;
}

void VkSocialApi::logError(const rt::Value& what) {
    SocialLog::write("onError VK " + (what.isString() ? what.asString() : SocialLog::reply(what)));
}

void VkSocialApi::request(const std::string& method, const rt::Value& params,
                          std::function<void(const rt::Value&)> complete, std::function<void(const rt::Value&)> error) {
    const std::weak_ptr<bool> alive = mAlive;
    auto guard = [alive](std::function<void(const rt::Value&)> fn) {
        return [alive, fn = std::move(fn)](const rt::Value& v) {
            if (!alive.expired() && fn) fn(v);
        };
    };
    try {
        Vkontakte::requestToApi(method, "POST", params, guard(std::move(complete)), guard(std::move(error)));
    } catch (const SocialBridgeError& e) {
        logError(rt::Value(e.what()));
        if (error) error(rt::Value(e.what()));
    }
}

void VkSocialApi::answerLogin(const LoginResult& result) {
    LoginCallback cb = std::exchange(mLoginCallback, nullptr);
    if (cb) cb(result);
}

void VkSocialApi::login(LoginCallback callback) {
    mLoginCallback = std::move(callback);
    const std::weak_ptr<bool> alive = mAlive;
    auto failed = [this, alive](const rt::Value& what) {
        if (alive.expired()) return;
        logError(what);
        answerLogin(LoginResult{});
    };
    auto profile = [this](const rt::Value& reply) {
        SocialLog::write(SocialLog::reply(reply));
        // At the login any identified first entry counts.
        auto user = reply.isList() && reply.size() > 0 ? toUser(reply.at(0), 1) : std::nullopt;
        if (!user) {
            answerLogin(LoginResult{});
            return;
        }
        mUser = std::move(user);
        answerLogin(LoginResult{*mUser});
    };
    auto token = [this, alive, failed, profile](const rt::Value& value) {
        if (alive.expired()) return;
        if (value.isNull()) {
            failed(rt::Value("no token"));
            return;
        }
        mToken = value.isString() ? value.asString() : value.toJsonText().value_or("");
        request("users.get", rt::Value::makeMap({{"fields", rt::Value(PHOTO_FIELDS)}}), profile, failed);
    };
    try {
        Vkontakte::login(
            [alive, token, failed](const rt::Value&) {
                if (alive.expired()) return;
                try {
                    Vkontakte::getAccessToken(token, failed);
                } catch (const SocialBridgeError& e) {
                    failed(rt::Value(e.what()));
                }
            },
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
    mUserDataCallback = nullptr;
    mErrorCount = 0;
}

void VkSocialApi::getSocialUserData(const std::optional<UserAuth>& auth, UserDataCallback callback) {
    mAuth = auth;
    mUserDataCallback = std::move(callback);
    requestProfile();
}

void VkSocialApi::requestProfile() {
    request(
        "users.get", rt::Value::makeMap({{"fields", rt::Value(PHOTO_FIELDS)}}),
        [this](const rt::Value& reply) { onProfile(reply); }, [](const rt::Value& what) { logError(what); });
}

void VkSocialApi::onProfile(const rt::Value& reply) {
    SocialLog::write(SocialLog::reply(reply));
    auto user = reply.isList() && reply.size() > 0 ? toUser(reply.at(0)) : std::nullopt;
    if (user) {
        mErrorCount = 0;
        mUser = std::move(user);
        const std::optional<UserAuth> auth = mAuth;
        UserDataCallback cb = std::exchange(mUserDataCallback, nullptr);
        if (cb) cb(auth ? &*auth : nullptr, &*mUser);
        return;
    }
    if (++mErrorCount <= MAX_ERROR_COUNT) {
        requestProfile();
        return;
    }
    mErrorCount = 0;
    const std::optional<UserAuth> auth = mAuth;
    UserDataCallback cb = std::exchange(mUserDataCallback, nullptr);
    if (cb) cb(auth ? &*auth : nullptr, nullptr);
}

void VkSocialApi::getAppFriends(FriendsCallback callback) {
    mAppFriendsCallback = std::move(callback);
    request(
        "friends.getAppUsers", rt::Value::makeMap(),
        [this](const rt::Value& ids) {
            if (!ids.isList()) return;
            std::string joined;
            for (size_t i = 0; i < ids.size(); ++i)
                if (auto id = textOf(ids.at(i))) joined += (joined.empty() ? "" : ",") + *id;
            request(
                "users.get", rt::Value::makeMap({{"fields", rt::Value(PHOTO_FIELDS)}, {"user_ids", rt::Value(joined)}}),
                [this](const rt::Value& list) {
                    FriendsCallback cb = std::exchange(mAppFriendsCallback, nullptr);
                    if (cb) cb(users(list));
                },
                [](const rt::Value& what) { logError(what); });
        },
        [](const rt::Value& what) { logError(what); });
}

void VkSocialApi::getNotAppFriends(FriendsCallback callback) {
    mInvitableCallback = std::move(callback);
    request(
        "apps.getFriendsList",
        rt::Value::makeMap({{"extended", rt::Value(1)},
                            {"count", rt::Value(5000)},
                            {"ofset", rt::Value(0)},
                            {"type", rt::Value("invite")},
                            {"fields", rt::Value(PHOTO_FIELDS)}}),
        [this](const rt::Value& reply) {
            FriendsCallback cb = std::exchange(mInvitableCallback, nullptr);
            if (cb) cb(users(reply.get("items")));
        },
        [](const rt::Value& what) { logError(what); });
}

}  // namespace app
