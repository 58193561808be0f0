/*
 * Derives an info window's picture and background from its kind. The picture follows the category
 * stored in the kind, while the background and its offset depend only on whether the kind is
 * GAME_RECONNECT_ERROR_TYPE.
 */
#include "app/view/windows/kinds/InfoWindowType.h"

namespace app {

std::string InfoWindowType::getImage(const std::string& socialNetworkId) const {
    // The network id matters only for NetworkLogo: PURCHASE_ERROR_TYPE gives ERROR_TEXTURE
    // whatever is passed.
    switch (picture_) {
        case Picture::NetworkLogo:
            if (socialNetworkId == "cm") return "socials/ok_big";
            if (socialNetworkId == "fb") return "socials/fb_big";
            if (socialNetworkId == "vk") return "socials/vk_big";
            return "";
        case Picture::Error: return ERROR_TEXTURE;
        case Picture::Attention: return ATTENTION_TEXTURE;
        case Picture::Ribbon: return RIBBON_TEXTURE;
        case Picture::Coins: return COINS_TEXTURE;
    }
    return "";
}

const char* InfoWindowType::getBackgroundTexture() const {
    // Comparing addresses is enough because the kinds cannot be copied and each inline constant is
    // one object throughout the program.
    return this == &GAME_RECONNECT_ERROR_TYPE ? BIG_BACKGROUND_TEXTURE : MEDIUM_BACKGROUND_TEXTURE;
}

int32_t InfoWindowType::getBackgroundY() const { return this == &GAME_RECONNECT_ERROR_TYPE ? 10 : 0; }

const std::array<const InfoWindowType*, InfoWindowType::COUNT>& InfoWindowType::values() {
    // Kept in id order, so values()[id] is the kind with that id; a new kind goes at the end with
    // the next id, and COUNT grows with it.
    static const std::array<const InfoWindowType*, COUNT> all{&SOCIAL_EXIT_TYPE,
                                                              &SOCIAL_WELCOME_TYPE,
                                                              &SOCIAL_LOGIN_ERROR_TYPE,
                                                              &GUEST_LOGIN_ERROR_TYPE,
                                                              &GAME_RECONNECT_ERROR_TYPE,
                                                              &MAIL_FAIL,
                                                              &PURCHASE_ERROR_TYPE,
                                                              &PURCHASE_SUCCESS_TYPE,
                                                              &GAME_CENTER_FAIL_LOGIN,
                                                              &OFFER_FAIL,
                                                              &OFFER_SUCCESS,
                                                              &FACEBOOK_WARNING,
                                                              &WHEEL_ERROR};
    return all;
}

}  // namespace app
