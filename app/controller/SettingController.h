#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/domain/UserAuth.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace app {

class GameController;
class IDataChangedView;
class IMailManager;
class LocalNotificationController;
class NetworkController;

// The settings window's logic: the player's name and avatar, the switches, rating, the support
// mail and the log-out confirmation.
class SettingController {
public:
    static constexpr uint32_t NAME_LIMIT = 17;
    // Social network id, name, avatar address, user id.
    using UserDataCallback =
        std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;

    SettingController(GameController& gameController, NetworkController& networkController,
                      LocalNotificationController* notificationController, IDataChangedView& view,
                      UserDataCallback userData, std::shared_ptr<IMailManager> mailManager);
    ~SettingController();
    SettingController(const SettingController&) = delete;
    SettingController& operator=(const SettingController&) = delete;

    std::string getName(const std::optional<UserAuth>& auth) const;
    std::string getName() const;
    std::string getAvatarUrl() const;
    // Whether the user changed; a change restarts the lobby with the record and tells the window.
    bool setUser(const std::optional<UserAuth>& auth);
    bool isNotificationEnabled() const;
    void enabledNotification(bool flag);
    void setZantrovaMute(bool muted);
    void rate();
    bool sendMailMessage();
    void viewErrorMailMessage();
    void guestLoin();
    static bool isValidUserAvatar(const std::optional<std::string>& url);
    bool isAvailableCustomAvatars() const;

private:
    GameController& mGameController;
    NetworkController& mNetworkController;
    LocalNotificationController* mNotificationController;
    IDataChangedView& mView;
    UserDataCallback mUserData;
    std::optional<UserAuth> mUserAuth;
    std::shared_ptr<IMailManager> mMailManager;
    rt::Subscription mMailFailedListener;
};

}  // namespace app
