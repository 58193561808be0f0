#pragma once

namespace app {

class ShopController;
class SocialChoiceWindowType;

// What a tip's or a news item's action asks of the windows manager.
class ILinkActionWindows {
public:
    virtual ~ILinkActionWindows() = default;

    virtual void createShopWindow(ShopController& shopController) = 0;
    virtual void createSocialChoiceWindow(const SocialChoiceWindowType& type) = 0;
};

}  // namespace app
