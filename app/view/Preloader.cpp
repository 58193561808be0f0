/*
 * Shows the loading screen and starts the application once the content is there. The constructor
 * loads the texts, listens for activation, sets the stage up and then subscribes to the frame
 * pulse. Each frame lays the screen out for the current stage size and, when the loaded bytes
 * equal the total, makes the application object through the class registry. Layout, picture and
 * fill share the long and short screen sides and the container's scale factor, so a change to one
 * of these has to reach both picture and fill.
 */
#include "app/view/Preloader.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/localisation/LanguageManager.h"
#include "app/platform/PlatformManager.h"
#include "app/view/EmbeddedImage2X.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/layouts/IImmersiveMode.h"
#include "app/view/layouts/LayoutsManager.h"
#include "runtime/clip/ArtSymbol.h"
#include "runtime/core/Application.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Trace.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Texture.h"

namespace app {

namespace {

constexpr std::string_view kPreloaderTrace = "application";

// A symbol of one frame that draws one shape, bounded by it.
std::shared_ptr<const rt::ArtSymbol> oneShape(std::string name, rt::ArtShape shape) {
    // Frames count from 1, so the per-frame lists get two entries and the bounds go to index 1.
    // The bounds are copied before the shape is moved into the list.
    auto s = std::make_shared<rt::ArtSymbol>();
    s->name = std::move(name);
    s->frames = 1;
    s->labelOn.assign(2, std::string());
    s->labelInForce.assign(2, std::string());
    s->stops.assign(2, true);
    s->bounds[1] = shape.rect;
    s->shapes.push_back(std::move(shape));
    return s;
}

std::shared_ptr<const rt::ArtSymbol> background(double width, double height) {
    rt::ArtShape shape;
    shape.type = rt::ArtShape::Type::Rect;
    shape.rect = rt::ArtRect{0, 0, width, height};
    rt::ArtFill fill;
    fill.color = Preloader::BACKGROUND_COLOR;
    shape.fill = fill;
    return oneShape("PreloaderBackground", std::move(shape));
}

// The width and height a PNG's header states; nothing for bytes that are no PNG.
std::optional<std::pair<int, int>> pngSize(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const uint32_t w = word(16), h = word(20);
    // The cap also keeps both sides well inside the range of int for the casts below.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
}

// The embedded picture as it is stored (turned a quarter clockwise). Its pixels are decoded only
// when it is first drawn, so a headless run never spends the time or the memory.
std::unique_ptr<rt::Clip> embeddedPicture() {
    // The deferred decoder captures this view, not a copy of the bytes, so the embedded data has
    // to outlive the texture.
    const std::string_view bytes = embeddedImage2X();
    const auto size = pngSize(bytes);
    rt::TexturePtr texture;
    if (size) {
        texture = rt::Texture::deferred(
            size->first, size->second,
            [bytes] {
                return rt::Bitmap::decodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()), "EmbeddedImage2X");
            },
            "EmbeddedImage2X");
    }
    if (!texture) {
        rt::traceWarning(kPreloaderTrace,
                         "the embedded loading picture cannot be read: the loading screen shows without it");
        return nullptr;
    }
    rt::ArtShape shape;
    shape.type = rt::ArtShape::Type::Image;
    shape.rect = rt::ArtRect{0, 0, static_cast<double>(size->first), static_cast<double>(size->second)};
    shape.image = "EmbeddedImage2X";
    shape.texture = std::move(texture);
    return std::make_unique<rt::Clip>(oneShape("EmbeddedImage2X", std::move(shape)), "picture");
}

}  // namespace

// The device is read from the settings and options already moved into the members, which works
// because both are declared before mDevice. Reordering the fields would break this.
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
    // Has to come before setUpStage, which fetches the first loading text from the language
    // manager.
    LanguageManager::getInstance().init(mDevice.language(), env);

    rt::Application& app = mBackend.application;
    mActivationListeners.push_back(
        rt::listen(app, rt::Application::ACTIVATE, [this](rt::Event&) { mIsActivate = true; }));
    mActivationListeners.push_back(rt::listen(app, rt::Application::DEACTIVATE, [this](rt::Event&) {
        mIsActivate = false;
        // Sent to the background while loading: the application ends.
        if (mIsInit && !mIsCompleteLoad) {
            // Only the span between stage set-up and the end of loading quits; finishLoading drops
            // this listener.
            rt::traceInfo(kPreloaderTrace, "sent to the background while loading: quitting");
            mBackend.application.exit();
        }
    }));
    // The stage is there from the start on this platform.
    setUpStage();
    mFrameHandler = mBackend.pulse.listen(rt::FramePulse::Phase::Frame, [this](double) { onFrame(); });
}

// The listeners go first because they capture this object. The clip is taken off the classic layer
// last, once the application object has been destroyed.
Preloader::~Preloader() {
    stopFollowingActivation();
    // The application goes first: it stands inside the loading object.
    mApplication.reset();
    if (mClip) mClassic.root().removeChild(mClip);
}

void Preloader::stopFollowingActivation() { mActivationListeners.clear(); }

void Preloader::setUpStage() {
    if (mIsInit) return;
    mIsInit = true;
    rt::Stage& stage = mBackend.stage;
    // A frame rate of zero or less leaves the stage's own rate in force.
    if (mBackend.frameRate > 0) stage.setFrameRate(mBackend.frameRate);
    stage.setColor(STAGE_COLOR);
    // Layout comes before the text because it creates the text field, without which setLoadText
    // does nothing. The lower bound of 1 keeps an unknown size of 0 out of the arithmetic.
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
    // Set before the application object is made, so a nested call returns at once. It also means
    // that a missing class is reported once and not tried again.
    mIsCompleteLoad = true;
    // The activation flag keeps its value from here on, and a deactivation no longer quits.
    stopFollowingActivation();
    const Registry::Factory make = Registry::getDefinitionByName(APPLICATION_CLASS);
    if (!make) {
        rt::traceError(kPreloaderTrace, std::string("no class registered as ") + APPLICATION_CLASS);
        return;
    }
    mApplication = make(*this);
    // The member is already set here, so application() answers inside the listener. A listener
    // registered after this point is not called.
    if (mApplication && mOnApplication) mOnApplication(*mApplication);
}

void Preloader::setFullScreenButtonsState() {
    Velmorin* application = Velmorin::instance();
    if (!application) return;
    const rt::Stage& stage = application->stage();
    const IImmersiveMode* immersive = application->immersiveMode();
    // A width of 0 means the immersive size is not known. Equal sizes mean that hiding the bars
    // would gain no room.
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
        // First call: the container with the picture, the text line and the activation flag.
        mLaidOut = true;
        mIsActivate = true;
        rt::ArtText art;
        art.size = TEXT_SIZE;
        art.color = TEXT_COLOR;
        art.bold = true;
        art.align = rt::ArtAlign::Center;
        art.height = TEXT_SIZE * 1.2;
        mBgSprite = &static_cast<rt::Clip&>(mClip->addChildAt(std::make_unique<rt::Clip>("loadBg"), 0));
        mFill = &static_cast<rt::Clip&>(mBgSprite->addChild(std::make_unique<rt::Clip>(background(0, 0), "fill")));
        if (auto picture = embeddedPicture())
            mPicture = &static_cast<rt::Clip&>(mBgSprite->addChild(std::move(picture)));
        mTextField = &static_cast<rt::ClipText&>(mClip->addChildAt(std::make_unique<rt::ClipText>("loadText", art), 1));
    }
    // Compared before the members are overwritten. Sides are kept as long and short, so 1080 by
    // 1920 and 1920 by 1080 both give 1920 and 1080: the screen is always laid out as landscape,
    // and a turn alone is no resize.
    const bool resized = std::max(width, height) != mLong || std::min(width, height) != mShort;
    mLong = std::max(width, height);
    mShort = std::min(width, height);
    if (mTextField) {
        mTextField->setX(0);
        mTextField->setWidth(mLong);
        // With a short side of 1080 and a text height of 36, the line starts at 1080 - 30 - 36 =
        // 1014.
        mTextField->setY(mShort - BOTTOM_MARGIN - mTextField->height());
    }
    if (!mBgSprite) return;
    if (resized) placePicture();
    // The fill is drawn at twice the screen, so one made for 1280 by 720 spans 2560 by 1440 and
    // still covers 1920 by 1080 without a redraw.
    if (mBgSprite->width() < mLong || mBgSprite->height() < mShort) {
        redrawFill();
    }
}

void Preloader::placePicture() {
    if (!mPicture) return;
    // Upright again, then as large as fits above the text line, centred in what is left.
    mPicture->setTransformationMatrix(rt::Matrix());
    ViewUtils::rotateAroundCenter(*mPicture, -90);
    const double textHeight = mTextField ? mTextField->height() : TEXT_SIZE * 1.2;
    const double below = textHeight + BOTTOM_MARGIN;
    const double width = mPicture->width(), height = mPicture->height();
    double fit = 1;
    // On 1920 by 1080 with 66 pixels kept below, an upright picture of 1000 by 500 gets min(1014 /
    // 500, 1920 / 1000) = 1.92. A screen too short for the text line keeps 1, which avoids a zero
    // or negative scale.
    if (mShort > below) fit = std::min((mShort - below) / height, mLong / width);
    // In the container's coordinates, which a large screen scales down.
    const double scale = fit / mFactor;
    mPicture->setScaleX(scale);
    mPicture->setScaleY(scale);
    mPicture->setPosition(mPicture->x() * scale + (mLong - width * fit) / 2 / mFactor,
                          mPicture->y() * scale + (mShort - height * fit - below) / 2 / mFactor);
}

void Preloader::adjustForScreen(int fullScreenWidth, int fullScreenHeight) {
    // The limit is exclusive: a larger side of 2000 keeps full scale, 2560 gets half. The
    // arguments choose only the factor; fill and picture are then redone from the sides the last
    // layout stored.
    mFactor = std::max(fullScreenWidth, fullScreenHeight) > LARGE_SCREEN_SIDE ? LARGE_SCREEN_FACTOR : 1.0;
    if (!mBgSprite) return;
    mBgSprite->setScaleX(mFactor);
    mBgSprite->setScaleY(mFactor);
    redrawFill();
    placePicture();
}

void Preloader::redrawFill() {
    // Twice the screen, so that a larger screen after a turn is covered at once.
    mBgSprite->removeChild(mFill);
    // The new fill goes in at index 0 to stay behind the picture. For a long side of 2560 at
    // factor 0.5 it is 10240 units wide, which shows as 5120 pixels.
    mFill = &static_cast<rt::Clip&>(mBgSprite->addChildAt(
        std::make_unique<rt::Clip>(background(2 * mLong / mFactor, 2 * mShort / mFactor), "fill"), 0));
}

void Preloader::setLoadText(const std::string& text) {
    if (!mTextField) return;
    mLoadText = text;
    mTextField->setX(0);
    mTextField->setWidth(mLong);
    mTextField->setText(text);
    rt::traceInfo(kPreloaderTrace, "loading: " + text);
}

void Preloader::setLoadingVisible(bool visible) {
    if (!mBgSprite) return;
    mBgSprite->setVisible(visible);
    if (mTextField) mTextField->setVisible(visible);
}

// Meant for after loading has finished: the frame handler dropped here is also what makes the
// application object. Calling it a second time does nothing.
void Preloader::removeLoadBitmap() {
    if (mBgSprite) {
        // This handle looks unused but keeps the container alive while its children are taken out
        // below.
        const rt::ClipNodePtr container = mClip->removeChild(mBgSprite);
        // The picture's pixels go now, not when the last handle to its symbol does.
        while (mBgSprite->numChildren() > 0) {
            const rt::ClipNodePtr child = mBgSprite->removeChild(mBgSprite->getChildAt(0));
            const rt::Clip* clip = child ? child->asClip() : nullptr;
            // Nodes that are no clip, or have no symbol, hold no texture to release.
            if (!clip || !clip->symbol()) continue;
            for (const rt::ArtShape& shape : clip->symbol()->shapes) {
                if (shape.texture) shape.texture->dispose();
            }
        }
        mBgSprite = mFill = mPicture = nullptr;
        // Nothing is left to lay out.
        mFrameHandler.reset();
    }
    if (mTextField) {
        mClip->removeChild(mTextField);
        mTextField = nullptr;
        mLoadText.clear();
    }
}

}  // namespace app
