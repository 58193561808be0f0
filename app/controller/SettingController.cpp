/*
 * Gathers what the settings window shows and passes its actions on to the game, network,
 * notification and mail objects. The name and avatar are worked out on request from the current
 * login and social profile. setUser stores the login record, hands it to the view and then reports
 * the new details through the callback. A mail failure comes back as an event and ends in an
 * information window.
 */
#include "app/controller/SettingController.h"

#include "app/controller/GameController.h"
#include "app/controller/IDataChangedView.h"
#include "app/controller/IMailManager.h"
#include "app/controller/LocalNotificationController.h"
#include "app/controller/NetworkController.h"
#include "app/domain/SocialUser.h"
#include "app/extensions/MailTo.h"
#include "app/extensions/MailToEvent.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/windows/kinds/InfoWindowType.h"

namespace app {

// The mail listener captures this, so its subscription is kept as a member and lives no longer
// than the controller.
SettingController::SettingController(GameController& gameController, NetworkController& networkController,
                                     LocalNotificationController* notificationController, IDataChangedView& view,
                                     UserDataCallback userData, std::shared_ptr<IMailManager> mailManager)
    : mGameController(gameController),
      mNetworkController(networkController),
      mNotificationController(notificationController),
      mView(view),
      mUserData(std::move(userData)),
      mMailManager(std::move(mailManager)) {
    // The composer may report its failure later: the player is told all the same.
    mMailFailedListener =
        MailTo::listen(MailToEvent::MAIL_RESULT_FAILED, [this](rt::Event&) { viewErrorMailMessage(); });
}

SettingController::~SettingController() = default;

std::string SettingController::getName() const { return getName(mNetworkController.getUserAuth()); }

std::string SettingController::getName(const std::optional<UserAuth>& auth) const {
    const SocialUser* user = mGameController.getSocialUser();
    // A guest, a missing login or a profile with both names empty falls through to the default
    // name below.
    if (auth && !auth->isGuest() && user) {
        const std::string first = user->firstName.value_or("");
        const std::string second = user->secondName.value_or("");
        if (!first.empty() || !second.empty()) {
            // The space is added only after a first name: "Ann" and "Lee" give "Ann Lee", while
            // "Lee" alone gets no leading space.
            std::string name = first.empty() ? "" : first + " ";
            name += second;
            return SocialUser::getShortName(name, NAME_LIMIT);
        }
    }
    // With no texts loaded, user id 42 gives "Player 42".
    auto texts = LanguageManager::getInstance().getTexts();
    const std::string id = auth && auth->userId ? *auth->userId : "";
    return (texts ? texts->getUserDefaultName() : std::string("Player")) + " " + id;
}

std::string SettingController::getAvatarUrl() const {
    const std::optional<std::string> custom = mGameController.getUserCustomAvatarUrl();
    // A custom avatar wins whenever it is not empty; the social photo must also pass isURLValid.
    // An empty result means there is neither.
    if (custom && !custom->empty()) return *custom;
    const SocialUser* user = mGameController.getSocialUser();
    if (user && SocialUser::isURLValid(user->photoBigUrl)) return *user->photoBigUrl;
    return "";
}

bool SettingController::setUser(const std::optional<UserAuth>& auth) {
    if (!auth) return false;
    // Only the user ids are compared, so a record with the same id but other fields is ignored.
    // Two records without an id count as the same user.
    if (mUserAuth && mUserAuth->userId == auth->userId) return false;
    mUserAuth = auth;
    // The view receives a pointer into mUserAuth, so the record must be stored first; the next
    // change of user overwrites that same object.
    mView.changeSocialUser(&*mUserAuth);
    if (mUserData) mUserData(auth->socialId.value_or(""), getName(auth), getAvatarUrl(), auth->userId.value_or(""));
    return true;
}

bool SettingController::isNotificationEnabled() const {
    return mNotificationController && mNotificationController->isEnabled();
}

void SettingController::enabledNotification(bool flag) {
    if (mNotificationController) mNotificationController->enabledNotification(flag);
}

void SettingController::setZantrovaMute(bool muted) { mView.setZantrovaMute(muted); }

void SettingController::rate() { mView.rateApp(true, false); }

bool SettingController::sendMailMessage() {
    const auto& auth = mNetworkController.getUserAuth();
    // Without a mail manager or a login nothing is sent and the caller gets false.
    if (!mMailManager || !auth) return false;
    return mMailManager->sendMail(auth->userId.value_or(""), mNetworkController.getVendorId(),
                                  mNetworkController.getAdvertisingId());
}

void SettingController::viewErrorMailMessage() { mView.showInfoWindow(InfoWindowType::MAIL_FAIL); }

void SettingController::guestLoin() { mView.showInfoWindow(InfoWindowType::SOCIAL_EXIT_TYPE); }

bool SettingController::isValidUserAvatar(const std::optional<std::string>& url) { return SocialUser::isURLValid(url); }

bool SettingController::isAvailableCustomAvatars() const {
    const auto& avatars = mGameController.getCustomAvatars();
    return avatars && !avatars->empty();
}

}  // namespace app
