/*
 * Declares the settings window, which owns its controller, its picture loader and the widgets it
 * updates after creation. User changes enter through setUser and setUserAvatar, taps through
 * onTap, and both end in the same private refresh methods. The stored ids and avatar address are
 * the state those methods read.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/domain/UserAuth.h"
#include "app/view/windows/AbstractWindow.h"

namespace rt {
class Scroller;
class TextField;
}  // namespace rt

namespace app {

class CrossButton;
class DefaultTextButton;
class GameController;
class IDataChangedView;
class LocalNotificationController;
class NetworkController;
class SettingController;
class SettingListItem;
class WebPictureLoader;
class WindowsManager;

// Who is playing (avatar with the network badge, name, Connect or Log out, the avatar choice)
// and the list of seven rows: sound, notifications, rate us, contact us, terms, version and
// user id, the developer line.
class SettingWindow : public AbstractWindow {
public:
    // Sizes the kind table in buildRows, so a new row needs an entry there and a case in onRow if
    // it acts.
    static constexpr int ROWS = 7;
    // Retries after the first failed attempt, not attempts in total.
    static constexpr int MAX_RELOADS = 3;

    SettingWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer, CloseFunction closeFunction,
                  rt::EventLoop* loop, GameController& gameController, NetworkController& networkController,
                  LocalNotificationController& notificationController, IDataChangedView& view, std::string version,
                  WindowsManager& windowsManager, std::string siteUrl);
    ~SettingWindow() override;
    const char* getClassName() const override { return "SettingWindow"; }

    void setUser(const std::optional<UserAuth>& auth);
    void setUserAvatar(const std::string& url);

    // For tests and the automation channel.
    SettingListItem* getRow(int index) const;
    rt::Scroller* getList() const { return mList.get(); }
    const std::string& getUserId() const { return mUserId; }
    const std::string& getSocialId() const { return mSocialId; }
    // True while a downloaded picture is shown, false with the default avatar.
    bool isAvatarLoaded() const { return mAvatarLoaded; }
    int getAvatarLoadCounter() const { return mLoadCounter; }
    // The address the terms row opens.
    std::string termsUrl() const;

private:
    void buildRows();
    void onTap(rt::DisplayObject* target);
    void onRow(int index);
    void onUserData(const std::string& socialId, const std::string& name, const std::string& avatarUrl,
                    const std::string& userId);
    void showDefaultAvatar();
    void loadAvatar(const std::string& url);
    void refreshAuthButtons();
    static bool isSocial(const std::string& id);

    // Held by reference, so the manager must outlive the window.
    WindowsManager& mWindowsManager;
    std::unique_ptr<SettingController> mController;
    std::string mSiteUrl;
    std::string mVersion;
    // Empty when the account has no id.
    std::string mUserId;
    std::string mSocialId;
    // The address last requested, not necessarily the one displayed; retries read it.
    std::string mAvatarUrl;
    // Attempts for the current load; back to 0 once it succeeds or is given up.
    int mLoadCounter = 0;
    bool mAvatarLoaded = false;
    std::unique_ptr<WebPictureLoader> mLoader;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCross;
    std::shared_ptr<rt::Sprite> mAvatar;
    std::shared_ptr<rt::TextField> mName;
    std::shared_ptr<DefaultTextButton> mConnectButton;
    std::shared_ptr<DefaultTextButton> mLogoutButton;
    std::shared_ptr<rt::DisplayObject> mAvatarChoiceButton;
    std::shared_ptr<rt::Scroller> mList;
    // Same order as the list's children; the index is the row's number.
    std::vector<std::shared_ptr<SettingListItem>> mRows;
};

}  // namespace app
