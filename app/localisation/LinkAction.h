#pragma once
#include <string>

namespace app {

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

    explicit LinkAction(std::string id) : id_(std::move(id)) {}

    const std::string& getId() const { return id_; }
    // One of the six ids that the menu shows a button for; "view_only_wheel" is not one.
    bool isValid() const;

private:
    std::string id_;
};

}  // namespace app
