/*
 * Forwards the social operations of the three shared network objects to a back end that socialInit
 * makes once per network. Before that, a login and the queries about the user, the token and
 * friends' support throw NotInit, while logout, the friend lists and invitations quietly do
 * nothing. A factory set through setFactory takes the place of the built-in back ends, but only
 * for networks that have none yet. After reset the next socialInit builds a new one.
 */
#include "app/controller/SocialNetwork.h"

#include <utility>

#include "app/controller/FbSocialApi.h"
#include "app/controller/OkSocialApi.h"
#include "app/controller/VkSocialApi.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/localisation/LanguageManager.h"
#include "app/platform/IPlatform.h"
#include "app/platform/PlatformManager.h"

namespace app {

const SocialNetwork SocialNetwork::OK{"cm"};
const SocialNetwork SocialNetwork::FB{"fb"};
const SocialNetwork SocialNetwork::VK{"vk"};

namespace {
SocialNetwork::Factory& factory() {
    static SocialNetwork::Factory f;
    return f;
}

std::unique_ptr<ISocialApi> ownApi(const SocialNetwork& network, const std::optional<std::string>& invokeUrl,
                                   IDataChangedView* view) {
    // Networks are told apart by address, which works because they cannot be copied. Whatever is
    // neither OK nor VK gets the Facebook back end, so a further network needs its own branch
    // here.
    if (&network == &SocialNetwork::OK)
        return std::make_unique<OkSocialApi>(view, PlatformManager::getInstance().getPlatform().getOkDevices());
    if (&network == &SocialNetwork::VK) return std::make_unique<VkSocialApi>(invokeUrl);
    return std::make_unique<FbSocialApi>();
}
}  // namespace

void SocialNetwork::socialInit(const std::optional<std::string>& invokeUrl, IDataChangedView* view) const {
    // The first back end stays: a later call with another invokeUrl or view has no effect until
    // reset.
    if (mApi) return;
    mIsInit = true;
    // If a factory returns null, mIsInit is already true but requireApi still throws, and the next
    // socialInit tries again.
    mApi = factory() ? factory()(*this, invokeUrl, view) : ownApi(*this, invokeUrl, view);
}

ISocialApi& SocialNetwork::requireApi() const {
    if (!mIsInit || !mApi) throw NotInit();
    return *mApi;
}

void SocialNetwork::login(ISocialApi::LoginCallback callback) const {
    if (!mApi) throw NotInit();
    mApi->login(std::move(callback));
}

void SocialNetwork::logout() const {
    if (mApi) mApi->logout();
}

std::optional<std::string> SocialNetwork::getCurrentAccessToken() const { return requireApi().getCurrentAccessToken(); }

const SocialUser* SocialNetwork::getSocialUser() const { return requireApi().getSocialUser(); }

void SocialNetwork::getSocialUserData(const std::optional<UserAuth>& auth,
                                      ISocialApi::UserDataCallback callback) const {
    requireApi().getSocialUserData(auth, std::move(callback));
}

bool SocialNetwork::hasFriends() const { return requireApi().hasFriends(); }

std::optional<std::string> SocialNetwork::getInvokeUrl() const {
    return mApi ? mApi->getInvokeUrl() : std::optional<std::string>("");
}

// Without a back end the callback is dropped uncalled, so a caller must not wait for it.
void SocialNetwork::getAppFriends(ISocialApi::FriendsCallback callback) const {
    if (mApi) mApi->getAppFriends(std::move(callback));
}

void SocialNetwork::getNotAppFriends(ISocialApi::FriendsCallback callback) const {
    if (mApi) mApi->getNotAppFriends(std::move(callback));
}

void SocialNetwork::inviteFriends(const std::vector<std::string>& ids) const {
    if (!mApi) return;
    auto texts = LanguageManager::getInstance().getTexts();
    mApi->inviteFriends(ids, texts ? texts->getInviteText() : std::string());
}

const SocialNetwork* SocialNetwork::byId(const std::string& id) {
    if (id == "cm") return &OK;
    if (id == "vk") return &VK;
    if (id == "fb") return &FB;
    return nullptr;
}

void SocialNetwork::setFactory(Factory f) { factory() = std::move(f); }

// Destroys the back ends, so pointers got from api() are invalid afterwards.
void SocialNetwork::reset() {
    for (const SocialNetwork* n : {&OK, &FB, &VK}) {
        n->mApi.reset();
        n->mIsInit = false;
    }
}

}  // namespace app
