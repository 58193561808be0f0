#include "app/controller/SocialController.h"

#include <utility>

#include "app/LocalDataManager.h"
#include "app/controller/SocialLog.h"
#include "app/controller/SocialNetwork.h"
#include "app/controller/SocialSettings.h"
#include "runtime/core/Clock.h"

namespace app {

namespace {

// The stored record, read from either stored form: JSON text (written encrypted) or a plain
// structure. A text that is no JSON object is no record.
rt::Value storedRecord() {
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_SOCIAL_NETWORK);
    if (stored.isMap()) return stored;
    if (!stored.isString()) return {};
    auto parsed = rt::Value::fromJsonText(stored.asString());
    return parsed && parsed->isMap() ? *parsed : rt::Value();
}

// The shell's record of the last invocation by an address.
void clearInvocation() {
    if (auto* args = SocialSettings::get().invokeArguments) args->clear();
}

}  // namespace

SocialController::SocialController(IDataChangedView& view, std::string vendorId, const rt::Clock* clock)
    : mView(&view), mVendorId(std::move(vendorId)), mClock(clock) {
    const rt::Value record = storedRecord();
    if (record.isNull() || record.get("vendorId").asString() != mVendorId || mVendorId.empty()) return;
    mCurrent = SocialNetwork::byId(record.get("networkId").asString());
    if (!mCurrent) return;
    // The back end is made at once (its bridge picks up a token the network still holds), but
    // no login starts and the network is asked for nothing.
    const rt::Value& invokeUrl = record.get("invokeUrl");
    mCurrent->socialInit(&*mCurrent == &SocialNetwork::VK && invokeUrl.isString()
                             ? std::optional<std::string>(invokeUrl.asString())
                             : std::nullopt,
                         mView);
}

double SocialController::nowMs() const {
    if (mClock) return static_cast<double>(mClock->wallMs());
    return static_cast<double>(rt::SystemClock().wallMs());
}

void SocialController::login(const SocialNetwork* network, LoginCallback callback) {
    clearInvocation();
    if (!network) return;
    mPending = network;
    network->socialInit(std::nullopt, mView);
    isFirsSocialLogin = true;
    mLoginCallback = std::move(callback);
    network->login([this](const LoginResult& result) { onLoginResult(result); });
}

void SocialController::onLoginResult(const LoginResult& result) {
    SocialLog::write("on login " + SocialLog::result(result));
    if (std::holds_alternative<SocialUser>(result)) {
        const SocialNetwork* before = mCurrent;
        if (before && before != mPending) before->logout();
        mCurrent = mPending;
        if (before) save();
    }
    // The callback may start another login, which replaces the kept one.
    LoginCallback callback = mLoginCallback;
    if (callback) callback(result);
}

void SocialController::logout() {
    SocialLog::write("logout");
    if (mCurrent) {
        clearInvocation();
        mCurrent->logout();
    }
    mCurrent = nullptr;
}

void SocialController::save() {
    rt::Value record = rt::Value::makeMap();
    if (mCurrent && mCurrent->isInit()) {
        record.set("networkId", rt::Value(mCurrent->getId()));
        const auto invokeUrl = mCurrent->getInvokeUrl();
        record.set("invokeUrl", invokeUrl ? rt::Value(*invokeUrl) : rt::Value());
    } else {
        record.set("networkId", rt::Value(""));
        record.set("invokeUrl", rt::Value(""));
    }
    // The token is never read back, so it is never kept.
    record.set("token", rt::Value(""));
    record.set("vendorId", rt::Value(mVendorId));
    if (auto text = record.toJsonText())
        LocalDataManager::save(LocalDataManager::KEY_SOCIAL_NETWORK, rt::Value(*text), true);
}

const SocialUser* SocialController::getSocialUser() const {
    if (!mCurrent || !mCurrent->isInit()) return nullptr;
    return mCurrent->getSocialUser();
}

void SocialController::getSocialUserData(const UserAuth& auth, UserDataCallback callback) {
    if (!mCurrent || !mCurrent->isInit()) return;
    const SocialUser* cached = mCurrent->getSocialUser();
    if (cached && nowMs() - cached->updateTime < PROFILE_CACHE_MS) {
        if (callback) callback(&auth, cached);
        return;
    }
    mCurrent->getSocialUserData(auth, std::move(callback));
}

std::string SocialController::getCurrentLoginAccessToken() const {
    if (!mPending || !mPending->isInit()) return "";
    return mPending->getCurrentAccessToken().value_or("");
}

std::string SocialController::getCurrentLoginSocialId() const { return mPending ? mPending->getId() : ""; }

bool SocialController::hasFriends() const {
    if (!mCurrent || !mCurrent->isInit()) return false;
    return mCurrent->hasFriends();
}

}  // namespace app
