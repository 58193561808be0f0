#include "app/view/Preloader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/localisation/LanguageManager.h"
#include "app/platform/PlatformManager.h"
#include "app/view/layouts/IImmersiveMode.h"
#include "app/view/layouts/LayoutsManager.h"
#include "runtime/clip/ArtSymbol.h"
#include "runtime/core/Application.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

constexpr std::string_view kChannel = "application";

std::shared_ptr<const rt::ArtSymbol> background(double width, double height) {
    auto s = std::make_shared<rt::ArtSymbol>();
    s->name = "PreloaderBackground";
    s->frames = 1;
    s->labelOn.assign(2, std::string());
    s->labelInForce.assign(2, std::string());
    s->stops.assign(2, true);
    rt::ArtShape shape;
    shape.type = rt::ArtShape::Type::Rect;
    shape.rect = rt::ArtRect{0, 0, width, height};
    rt::ArtFill fill;
    fill.color = Preloader::BACKGROUND_COLOR;
    shape.fill = fill;
    s->bounds[1] = shape.rect;
    s->shapes.push_back(std::move(shape));
    return s;
}

}  // namespace

Preloader::Preloader(Velmorin::Backend backend, rt::Settings settings, Velmorin::Options options)
    : mBackend(backend),
      mSettings(std::move(settings)),
      mOptions(std::move(options)),
      mDevice(mOptions.device ? *mOptions.device : rt::DeviceInfo::read(mSettings)),
      mClassic(backend.pulse) {
    mClip = &static_cast<rt::Clip&>(mClassic.root().addChild(std::make_unique<rt::Clip>(NAME)));
    // The texts in the device's language, before anything else can take long.
    TextsEnvironment env;
    env.appMarketName = [] { return PlatformManager::getInstance().getPlatform().getAppMarketName(); };
    env.developerName = [] { return PlatformManager::getInstance().getPlatform().getDeveloperName(); };
    env.supportMail = mSettings.getString("support.mail");
    LanguageManager::getInstance().init(mDevice.language(), env);

    rt::Application& app = mBackend.application;
    mActivationListeners.push_back(
        app.addEventListener(rt::Application::ACTIVATE, [this](rt::Event&) { mIsActivate = true; }));
    mActivationListeners.push_back(app.addEventListener(rt::Application::DEACTIVATE, [this](rt::Event&) {
        mIsActivate = false;
        // Sent to the background while loading: the application ends.
        if (mIsInit && !mIsCompleteLoad) {
            rt::traceInfo(kChannel, "sent to the background while loading: quitting");
            mBackend.application.exit();
        }
    }));
    // The stage is there from the start on this platform.
    setUpStage();
    mFrameHandler = mBackend.pulse.add(rt::FramePulse::Phase::Frame, [this](double) { onFrame(); });
}

Preloader::~Preloader() {
    if (mFrameHandler != 0) mBackend.pulse.remove(mFrameHandler);
    stopFollowingActivation();
    // The application goes first: it stands inside the loading object.
    mApplication.reset();
    if (mClip) mClassic.root().removeChild(mClip);
}

void Preloader::stopFollowingActivation() {
    for (rt::ListenerId id : mActivationListeners) mBackend.application.removeEventListener(id);
    mActivationListeners.clear();
}

void Preloader::setUpStage() {
    if (mIsInit) return;
    mIsInit = true;
    rt::Stage& stage = mBackend.stage;
    if (mBackend.frameRate > 0) stage.setFrameRate(mBackend.frameRate);
    stage.setColor(STAGE_COLOR);
    layout(std::max(1, stage.fullScreenWidth()), std::max(1, stage.fullScreenHeight()));
    if (const auto texts = LanguageManager::getInstance().getTexts()) setLoadText(texts->getLoadText(0));
}

void Preloader::onFrame() {
    const rt::Stage& stage = mBackend.stage;
    layout(std::max(1, stage.stageWidth()), std::max(1, stage.stageHeight()));
    if (!mIsInit) {
        setUpStage();
    } else if (!mIsCompleteLoad && stage.contentBytesLoaded() == stage.contentBytesTotal()) {
        finishLoading();
    }
}

void Preloader::finishLoading() {
    if (mIsCompleteLoad) return;
    mIsCompleteLoad = true;
    // The activation flag keeps its value from here on, and a deactivation no longer quits.
    stopFollowingActivation();
    const Registry::Factory make = Registry::getDefinitionByName(APPLICATION_CLASS);
    if (!make) {
        rt::traceError(kChannel, std::string("no class registered as ") + APPLICATION_CLASS);
        return;
    }
    mApplication = make(*this);
    if (mApplication && mOnApplication) mOnApplication(*mApplication);
}

void Preloader::setFullScreenButtonsState() {
    Velmorin* application = Velmorin::instance();
    if (!application) return;
    const rt::Stage& stage = application->stage();
    const IImmersiveMode* immersive = application->immersiveMode();
    if (stage.displayState() != rt::Stage::DisplayState::Normal || !immersive || !immersive->isSupported() ||
        !immersive->isImmersiveSupported() || immersive->getImmersiveWidth() == 0 ||
        (immersive->getImmersiveWidth() == stage.fullScreenWidth() &&
         immersive->getImmersiveHeight() == stage.fullScreenHeight()) ||
        immersive->isImmersiveModeOn())
        return;
    application->immersiveMode()->setImmersiveModeOn();
}

void Preloader::layout(double width, double height) {
    if (!mLaidOut) {
        // First call: the container, the text line and the activation flag.
        mLaidOut = true;
        mIsActivate = true;
        rt::ArtText art;
        art.size = TEXT_SIZE;
        art.color = TEXT_COLOR;
        art.bold = true;
        art.align = rt::ArtAlign::Center;
        art.height = TEXT_SIZE * 1.2;
        mBgSprite =
            &static_cast<rt::Clip&>(mClip->addChildAt(std::make_unique<rt::Clip>(background(0, 0), "loadBg"), 0));
        mTextField = &static_cast<rt::ClipText&>(mClip->addChildAt(std::make_unique<rt::ClipText>("loadText", art), 1));
    }
    mLong = std::max(width, height);
    mShort = std::min(width, height);
    if (mTextField) {
        mTextField->setX(0);
        mTextField->setWidth(mLong);
        mTextField->setY(mShort - BOTTOM_MARGIN - mTextField->height());
    }
    if (!mBgSprite) return;
    if (mBgSprite->width() < mLong || mBgSprite->height() < mShort) {
        // Twice the screen, so that a larger screen after a turn is covered at once.
        const bool shown = mBgSprite->visible();
        mClip->removeChild(mBgSprite);
        mBgSprite = &static_cast<rt::Clip&>(
            mClip->addChildAt(std::make_unique<rt::Clip>(background(2 * mLong, 2 * mShort), "loadBg"), 0));
        mBgSprite->setVisible(shown);
    }
}

void Preloader::setLoadText(const std::string& text) {
    if (!mTextField) return;
    mLoadText = text;
    mTextField->setX(0);
    mTextField->setWidth(mLong);
    mTextField->setText(text);
    rt::traceInfo(kChannel, "loading: " + text);
}

void Preloader::setLoadingVisible(bool visible) {
    if (!mBgSprite) return;
    mBgSprite->setVisible(visible);
    if (mTextField) mTextField->setVisible(visible);
}

void Preloader::removeLoadBitmap() {
    if (mBgSprite) {
        mClip->removeChild(mBgSprite);
        mBgSprite = nullptr;
        // Nothing is left to lay out.
        if (mFrameHandler != 0) mBackend.pulse.remove(mFrameHandler);
        mFrameHandler = 0;
    }
    if (mTextField) {
        mClip->removeChild(mTextField);
        mTextField = nullptr;
        mLoadText.clear();
    }
}

}  // namespace app
