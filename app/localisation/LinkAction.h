#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace app {

class ILinkActionView;
class ILinkActionWindows;
class ShopController;

// The action behind the button of a menu tip or a news item, named by its id.
class LinkAction {
public:
    static constexpr const char* FOLLOW_LINK = "follow_link";
    static constexpr const char* SHOP = "shop";
    static constexpr const char* SLOT = "slot";
    static constexpr const char* GAME_CENTER = "game_center";
    static constexpr const char* APP_STORE = "app_store";
    static constexpr const char* SOCIAL_CONNECT = "social_connect";
    static constexpr const char* VIEW_ONLY_WHEEL = "view_only_wheel";

    // Opens an address in the system's browser; the client installs the platform's one.
    using UrlOpener = std::function<void(const std::string& url)>;

    explicit LinkAction(std::string id) : id_(std::move(id)) {}

    const std::string& getId() const { return id_; }
    // One of the six ids that the menu shows a button for; "view_only_wheel" is not one.
    bool isValid() const;

    // Runs the action: the value is the address for "follow_link"; "slot" starts hostSlotId.
    // Any argument may be absent; an action whose object is absent does nothing, and so does
    // an unknown id. Only http and https addresses are opened.
    void moveToLink(const std::string& value, ILinkActionWindows* windowsManager, ShopController* shopController,
                    ILinkActionView* view, int32_t hostSlotId) const;

    // Replaces the browser door (empty: none, addresses are then only traced).
    static void setUrlOpener(UrlOpener opener);
    // An address the browser may be given: http or https, without blanks or control characters.
    static bool isOpenableUrl(const std::string& url);

private:
    std::string id_;
};

}  // namespace app
