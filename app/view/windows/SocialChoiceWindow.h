#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/view/windows/AbstractWindow.h"

namespace rt {
class ImageButton;
class TextField;
}  // namespace rt

namespace app {

class CrossButton;
class GameController;
class HtmlParagraph;
class SocialChoiceWindowType;

// The choice of the social network to log in with: OK, Facebook and VK for an ordinary login,
// OK and Facebook (centred) for the friends bonus, and the privacy note whose band opens the
// privacy page. A network's button starts the lobby controller's social login, sends
// "click"/"login_social" + the network's id and closes the window; the window never hears how
// the login ends.
class SocialChoiceWindow : public AbstractWindow {
public:
    // Opens an address in the system's browser; false when it was not taken.
    using OpenUrl = std::function<bool(const std::string& url)>;

    SocialChoiceWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                       const SocialChoiceWindowType& type, GameController& controller, const std::string& mainSiteUrl,
                       std::string defaultSiteUrl = {}, OpenUrl openUrl = nullptr);
    const char* getClassName() const override { return "SocialChoiceWindow"; }
    const SocialChoiceWindowType& getType() const { return mTypeWindow; }

    // The privacy page: the site address and "privacy", or without one the build's site address,
    // the text set's id, "/" and "privacy".
    std::string privacyUrl() const;

    rt::ImageButton* okButton() const { return mOkButton.get(); }
    rt::ImageButton* fbButton() const { return mFbButton.get(); }
    rt::ImageButton* vkButton() const { return mVkButton.get(); }
    rt::ImageButton* privacyButton() const { return mTextInfoButton.get(); }
    const rt::TextField* prompt() const { return mPrompt.get(); }

private:
    void onTap(rt::DisplayObject* target);

    const SocialChoiceWindowType& mTypeWindow;
    GameController& mGameController;
    std::string mSiteUrl;
    std::string mDefaultSiteUrl;
    OpenUrl mOpenUrl;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCrossButton;
    std::shared_ptr<rt::TextField> mTitle;
    std::shared_ptr<rt::TextField> mPrompt;
    std::shared_ptr<rt::ImageButton> mOkButton, mFbButton, mVkButton;
    std::shared_ptr<HtmlParagraph> mTextInfo;
    std::shared_ptr<rt::ImageButton> mTextInfoButton;
};

}  // namespace app
