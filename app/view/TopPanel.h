#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/elements/buttons/IncreasedHitButton.h"
#include "app/view/elements/buttons/RedButton.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Image.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Quad.h"
#include "runtime/display/TextField.h"
#include "runtime/kit/ImageButton.h"

namespace rt {
class Juggler;
}

namespace app {

class SocialUser;
class UserAuth;

// The bar across the top of the lobby: the coin balance counting to its new value, the bonus
// button or the countdown to the next bonus, the avatar or the social-login button, and the
// shop, settings, game-services and back buttons. Every item is a child of the main container;
// the root view reacts to the buttons' taps through the getters.
class TopPanel {
public:
    static constexpr int NUM_ITERATIONS = 15;
    static constexpr double DELAY_ITERATIONS = 80;
    static constexpr int MAX_AVATAR_ATTEMPTS = 4;

    // Moves the shown balance to the target in up to 15 steps, 80 ms apart. Balances are 64-bit.
    class ChangeCoinsManager {
    public:
        ChangeCoinsManager(rt::TextField& field, rt::EventLoop& loop) : mField(field), mLoop(loop) {}
        void setValue(const std::string& text);
        bool isRunning() const { return mIsRunning; }

    private:
        void step();
        void finish();
        static int64_t parse(const std::string& text);
        rt::TextField& mField;
        rt::EventLoop& mLoop;
        std::string mTarget = " ";
        bool mIsRunning = false;
        int mSteps = 0;
        int64_t mDelta = 0;
        rt::Timer mTimer;
    };

    // How a picture is fetched from an outside address: done gets the picture, or nothing
    // with loadFailed (fetch again) or without it (content that is not a picture).
    using PictureDone = std::function<void(std::optional<rt::Bitmap> picture, bool loadFailed)>;
    using PictureFetch = std::function<void(const std::string& url, PictureDone done)>;

    // The juggler runs the bonus animation (default: the current GPU runtime's). Without a
    // fetch every avatar load fails.
    TopPanel(rt::DisplayObjectContainer& mainContainer, rt::EventLoop& loop, PictureFetch fetch = {},
             rt::Juggler* juggler = nullptr);
    ~TopPanel();
    TopPanel(const TopPanel&) = delete;
    TopPanel& operator=(const TopPanel&) = delete;

    void setMoneyInPanel(const std::string& text);
    void setStatePanel(bool inSlot);
    bool isGameState() const { return mIsGameState; }
    void setBonusTime(int32_t seconds);
    void showBonusAnimation(const std::string& text);
    void setBonusTimerView(bool visible);
    void authorized(const UserAuth* login, const SocialUser* socialUser,
                    const std::optional<std::string>& customAvatarUrl);
    void setUserAvatar(const std::optional<std::string>& url);

    IncreasedHitButton* getBackMenuButton() const { return mBackButton.get(); }
    IncreasedHitButton* getFaceButton() const { return mFaceButton.get(); }
    IncreasedHitButton* getSocialConnectionButton() const { return mSocialButton.get(); }
    RedButton* getShopButton() const { return mShopButton.get(); }
    GreenButton* getBonusButton() const { return mBonusButton.get(); }
    IncreasedHitButton* getSettingButton() const { return mSettingButton.get(); }
    rt::ImageButton* getGameCenterButton() const { return mGameCenterButton.get(); }
    DefaultTextButton* getConsoleButton() const { return mConsoleButton.get(); }
    rt::Image* getSaleLabel() const { return mSaleLabel.get(); }
    rt::TextField* coinText() const { return mCoinText.get(); }
    rt::TextField* countdownText() const { return mTimerText.get(); }
    rt::TextField* bonusValueText() const { return mBonusValueText.get(); }
    rt::Image* bonusBackground() const { return mBonusBg.get(); }
    rt::MovieClip* bonusAnimation() const { return mBonusAnimation.get(); }
    bool isBonusAnimationRunning() const { return mIsBonusAnimation; }
    int avatarLoadCounter() const { return mAvatarLoadCounter; }
    const std::string& avatarUrl() const { return mAvatarUrl; }
    bool isCustomAvatar() const { return mIsCustomAvatar; }
    bool hasAvatarPicture() const { return static_cast<bool>(mAvatarUp); }
    const std::optional<rt::Bitmap>& loadedImage() const { return mLoadedImage; }

    // The avatar picture as it goes on the button: the image scaled into w by h, rounded for a
    // social photo.
    static rt::Bitmap composeAvatar(const rt::Bitmap& image, int w, int h, bool rounded);

private:
    void loadAvatar(const std::string& url, bool custom);
    void onAvatarLoaded(std::optional<rt::Bitmap> picture, bool loadFailed);
    void setDefaultAvatar();
    void putAvatarPictures();
    void makeAvatarPictures();

    rt::DisplayObjectContainer& mMain;
    PictureFetch mFetch;
    rt::EventLoop& mLoop;
    rt::Juggler* mJuggler;
    std::shared_ptr<rt::Quad> mBackground;
    std::shared_ptr<IncreasedHitButton> mBackButton, mFaceButton, mSocialButton, mSettingButton;
    std::shared_ptr<rt::ImageButton> mGameCenterButton;
    std::shared_ptr<RedButton> mShopButton;
    std::shared_ptr<rt::Image> mSaleLabel;
    std::shared_ptr<GreenButton> mBonusButton;
    std::shared_ptr<rt::MovieClip> mBonusAnimation;
    std::shared_ptr<rt::Image> mBonusBg;
    std::shared_ptr<rt::TextField> mTimerText, mBonusValueText, mCoinText;
    std::shared_ptr<rt::Image> mCoinsBg;
    std::unique_ptr<ChangeCoinsManager> mCoins;
    std::shared_ptr<DefaultTextButton> mConsoleButton;
    bool mIsGameState = false;
    std::string mAvatarUrl;
    // The network's small photo that authorized() showed: shown again, it keeps its rounding.
    std::string mSocialPhotoUrl;
    int mAvatarLoadCounter = 0;
    bool mIsCustomAvatar = false;
    std::optional<rt::Bitmap> mLoadedImage;
    rt::TexturePtr mAvatarUp, mAvatarDown;
    bool mIsBonusAnimation = false;
    rt::Subscription mContextListener;
    rt::Life mLife;
};

}  // namespace app
