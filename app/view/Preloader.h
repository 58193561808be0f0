#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/view/Velmorin.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/clip/ClipText.h"
#include "runtime/core/ClassRegistry.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Lifetime.h"
#include "runtime/device/DeviceInfo.h"
#include "runtime/device/Settings.h"

namespace app {

// The loading object: the first object the starter makes. It sets the stage up, shows the
// loading screen on the classic layer (a picture container over the whole screen, holding a
// black fill and the embedded loading picture, and one centred line of loading text near the
// bottom) in the device's language, quits when sent to
// the background before loading has finished, and once the application's content has loaded
// makes the application object by its registered name. It owns the classic layer and, once
// made, the application object, which stands inside it as its topmost child.
class Preloader {
public:
    static constexpr double TEXT_SIZE = 30;
    static constexpr double BOTTOM_MARGIN = 30;
    static constexpr uint32_t TEXT_COLOR = 0xFFFFFF;
    static constexpr uint32_t BACKGROUND_COLOR = 0x000000;
    static constexpr uint32_t STAGE_COLOR = 0x0074AF;
    static constexpr const char* NAME = "preloader";
    // Screens whose larger full-screen side exceeds this show the picture's container at half
    // scale.
    static constexpr int LARGE_SCREEN_SIDE = 2000;
    static constexpr double LARGE_SCREEN_FACTOR = 0.5;
    // The registered name of the application object's class.
    static constexpr const char* APPLICATION_CLASS = "Velmorin";
    using Registry = rt::ClassRegistry<Velmorin, Preloader&>;

    Preloader(Velmorin::Backend backend, rt::Settings settings, Velmorin::Options options = {});
    ~Preloader();
    Preloader(const Preloader&) = delete;
    Preloader& operator=(const Preloader&) = delete;

    // Hears the application object as soon as it is made (main attaches its window and its
    // automation channel to it).
    void onApplication(std::function<void(Velmorin&)> listener) { mOnApplication = std::move(listener); }
    // The application object; null until loading has finished.
    Velmorin* application() const { return mApplication.get(); }
    bool isCompleteLoad() const { return mIsCompleteLoad; }

    // Hides the system bars when the device has its immersive mode, the stage is not full
    // screen yet, the immersive size is known and differs from the stage's full-screen size,
    // and the bars are not hidden already.
    static void setFullScreenButtonsState();

    // The activation flag: set at the first layout and by every activation, cleared by every
    // deactivation, until loading has finished; then it keeps its value.
    bool isActivate() const { return mIsActivate; }
    // Only while the text line is on the layer: the text, centred across the screen.
    void setLoadText(const std::string& text);
    const std::string& loadText() const { return mLoadText; }
    // The picture container, or null once removed.
    rt::Clip* getLoadObject() const { return mBgSprite; }
    rt::ClipText* getTextField() const { return mTextField; }
    // The embedded loading picture inside the container, or null once removed (or when the
    // embedded picture cannot be read).
    rt::Clip* getPicture() const { return mPicture; }
    rt::Clip& clip() const { return *mClip; }
    void setLoadingVisible(bool visible);
    // Takes the picture and the text line off the layer for good; the frame check ends.
    void removeLoadBitmap();
    // Lays the picture out for a screen of width by height pixels: the background never ends
    // short of it.
    void layout(double width, double height);
    // The container's scale for a screen of that full-screen size: LARGE_SCREEN_FACTOR on large
    // screens, else 1. The picture and the fill still cover the whole screen.
    void adjustForScreen(int fullScreenWidth, int fullScreenHeight);

    // What the application object is made with.
    const Velmorin::Backend& backend() const { return mBackend; }
    const rt::Settings& settings() const { return mSettings; }
    const Velmorin::Options& options() const { return mOptions; }
    const rt::DeviceInfo& device() const { return mDevice; }
    rt::ClipStage& classicStage() { return mClassic; }

private:
    void setUpStage();
    void onFrame();
    void finishLoading();
    void stopFollowingActivation();
    void placePicture();
    void redrawFill();

    Velmorin::Backend mBackend;
    rt::Settings mSettings;
    Velmorin::Options mOptions;
    rt::DeviceInfo mDevice;
    rt::ClipStage mClassic;
    rt::Clip* mClip = nullptr;
    rt::Clip* mBgSprite = nullptr;
    rt::Clip* mFill = nullptr;
    rt::Clip* mPicture = nullptr;
    rt::ClipText* mTextField = nullptr;
    double mFactor = 1;
    std::string mLoadText;
    double mLong = 0;
    double mShort = 0;
    bool mIsInit = false;
    bool mIsCompleteLoad = false;
    bool mIsActivate = false;
    bool mLaidOut = false;
    rt::Subscription mFrameHandler;
    std::vector<rt::Subscription> mActivationListeners;
    std::function<void(Velmorin&)> mOnApplication;
    std::unique_ptr<Velmorin> mApplication;
};

}  // namespace app
