#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace app {

// The kind of an info window. The thirteen kinds are the only objects of the class and are
// compared by identity; their ids are dense from 0 and index the text set's info-window
// titles and texts.
class InfoWindowType {
public:
    static const InfoWindowType SOCIAL_EXIT_TYPE;
    static const InfoWindowType SOCIAL_WELCOME_TYPE;
    static const InfoWindowType SOCIAL_LOGIN_ERROR_TYPE;
    static const InfoWindowType GUEST_LOGIN_ERROR_TYPE;
    static const InfoWindowType GAME_RECONNECT_ERROR_TYPE;
    static const InfoWindowType MAIL_FAIL;
    static const InfoWindowType PURCHASE_ERROR_TYPE;
    static const InfoWindowType PURCHASE_SUCCESS_TYPE;
    static const InfoWindowType GAME_CENTER_FAIL_LOGIN;
    static const InfoWindowType OFFER_FAIL;
    static const InfoWindowType OFFER_SUCCESS;
    static const InfoWindowType FACEBOOK_WARNING;
    static const InfoWindowType WHEEL_ERROR;

    static constexpr int32_t COUNT = 13;

    static constexpr const char* ERROR_TEXTURE = "windows/error/error@2x";
    static constexpr const char* ATTENTION_TEXTURE = "windows/error/attention@2x";
    static constexpr const char* RIBBON_TEXTURE = "windows/info/Ribbon@2x";
    static constexpr const char* COINS_TEXTURE = "windows/shop/coins";
    static constexpr const char* MEDIUM_BACKGROUND_TEXTURE = "windows/medium_window@2x";
    static constexpr const char* BIG_BACKGROUND_TEXTURE = "windows/window_background@2x";

    InfoWindowType(const InfoWindowType&) = delete;
    InfoWindowType& operator=(const InfoWindowType&) = delete;

    constexpr int32_t getId() const { return id_; }
    constexpr const char* getName() const { return name_; }
    std::string toString() const { return name_; }

    // The kind's title and text are the text set's (ILanguageTexts::getAuthTitle and
    // getAuthText with the kind): the kinds sit below the texts, which index their tables by id.

    // The atlas texture of the kind's picture. Kinds 0 and 1 show the logo of the player's
    // network ("cm", "fb" or "vk"); any other network gives "", the empty 1 by 1 picture.
    std::string getImage(const std::string& socialNetworkId) const;
    constexpr int32_t getTextSize() const { return textSize_; }
    constexpr int32_t getTextHeight() const { return textHeight_; }
    const char* getBackgroundTexture() const;
    int32_t getBackgroundY() const;

    static const std::array<const InfoWindowType*, COUNT>& values();

private:
    enum class Picture { NetworkLogo, Error, Attention, Ribbon, Coins };

    constexpr InfoWindowType(int32_t id, const char* name, Picture picture, int32_t textSize, int32_t textHeight)
        : id_(id), name_(name), picture_(picture), textSize_(textSize), textHeight_(textHeight) {}

    int32_t id_;
    const char* name_;
    Picture picture_;
    int32_t textSize_;
    int32_t textHeight_;
};

inline constexpr InfoWindowType InfoWindowType::SOCIAL_EXIT_TYPE{0, "SOCIAL_EXIT_TYPE", Picture::NetworkLogo, 33, 135};
inline constexpr InfoWindowType InfoWindowType::SOCIAL_WELCOME_TYPE{1, "SOCIAL_WELCOME_TYPE", Picture::NetworkLogo, 33,
                                                                    135};
inline constexpr InfoWindowType InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE{2, "SOCIAL_LOGIN_ERROR_TYPE", Picture::Error,
                                                                        33, 135};
inline constexpr InfoWindowType InfoWindowType::GUEST_LOGIN_ERROR_TYPE{3, "GUEST_LOGIN_ERROR_TYPE", Picture::Error, 33,
                                                                       135};
inline constexpr InfoWindowType InfoWindowType::GAME_RECONNECT_ERROR_TYPE{4, "GAME_RECONNECT_ERROR_TYPE",
                                                                          Picture::Attention, 32, 250};
inline constexpr InfoWindowType InfoWindowType::MAIL_FAIL{5, "MAIL_FAIL", Picture::Attention, 30, 250};
inline constexpr InfoWindowType InfoWindowType::PURCHASE_ERROR_TYPE{6, "PURCHASE_ERROR_TYPE", Picture::Error, 35, 135};
inline constexpr InfoWindowType InfoWindowType::PURCHASE_SUCCESS_TYPE{7, "PURCHASE_SUCCESS_TYPE", Picture::Ribbon, 33,
                                                                      135};
inline constexpr InfoWindowType InfoWindowType::GAME_CENTER_FAIL_LOGIN{8, "GAME_CENTER_FAIL_LOGIN", Picture::Attention,
                                                                       33, 135};
inline constexpr InfoWindowType InfoWindowType::OFFER_FAIL{9, "OFFER_FAIL", Picture::Coins, 33, 135};
inline constexpr InfoWindowType InfoWindowType::OFFER_SUCCESS{10, "OFFER_SUCCESS", Picture::Ribbon, 33, 135};
inline constexpr InfoWindowType InfoWindowType::FACEBOOK_WARNING{11, "FACEBOOK_WARNING", Picture::Attention, 33, 135};
inline constexpr InfoWindowType InfoWindowType::WHEEL_ERROR{12, "WHEEL_ERROR", Picture::Error, 33, 135};

}  // namespace app
