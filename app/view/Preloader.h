#pragma once
#include <cstdint>
#include <string>

#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipText.h"

namespace app {

// The loading screen on the classic layer: a black picture container over the whole screen
// and one centred line of loading text near the bottom, standing above the slot clip and the
// GPU layer until it is removed.
class Preloader {
public:
    static constexpr double TEXT_SIZE = 30;
    static constexpr double BOTTOM_MARGIN = 30;
    static constexpr uint32_t TEXT_COLOR = 0xFFFFFF;
    static constexpr uint32_t BACKGROUND_COLOR = 0x000000;
    static constexpr const char* NAME = "preloader";

    // Puts the loading object on the layer, laid out for a screen of width by height pixels.
    Preloader(rt::Clip& layer, double width, double height);
    ~Preloader();
    Preloader(const Preloader&) = delete;
    Preloader& operator=(const Preloader&) = delete;

    // Follows the screen size: the background never ends short of it.
    void layout(double width, double height);
    // Only while the text line is on the layer: the text, centred across the screen.
    void setLoadText(const std::string& text);
    // The picture container, or null once removed.
    rt::Clip* getLoadObject() const { return mBgSprite; }
    rt::ClipText* getTextField() const { return mTextField; }
    rt::Clip& clip() const { return *mClip; }
    void setLoadingVisible(bool visible);
    // Takes the picture and the text line off the layer for good.
    void removeLoadBitmap();
    bool isActivate() const { return mIsActivate; }
    void setActivate(bool flag) { mIsActivate = flag; }

private:
    rt::Clip& mLayer;
    rt::Clip* mClip = nullptr;
    rt::Clip* mBgSprite = nullptr;
    rt::ClipText* mTextField = nullptr;
    double mLong = 0;
    double mShort = 0;
    bool mIsActivate = true;
};

}  // namespace app
