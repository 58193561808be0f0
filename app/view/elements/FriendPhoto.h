#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/view/elements/WebPictureLoader.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Texture.h"

namespace app {

// A friend's photo for the friends' windows: fetched through the picture loader (http and https
// only, size and dimension caps before decoding, a time limit), tried again at once after a
// load error while the attempts since the last success are at most NUM_AVATAR_LOAD_COUNTER (so
// four attempts in all), cut to its centred square and scaled with smoothing. One outcome per
// load: the square picture, or nothing (failed four times, or no picture at all). A new load or
// destruction ends the running one without an outcome.
class FriendPhoto {
public:
    static constexpr int NUM_AVATAR_LOAD_COUNTER = 3;
    using Done = std::function<void(std::optional<rt::Bitmap> square)>;

    FriendPhoto(rt::HttpClient* client, rt::EventLoop* loop);

    void load(const std::string& url, int side, Done done);
    // Attempts since the last success.
    int attempts() const { return mAvatarLoadCounter; }

    // The centred square of the picture (side: the smaller of its width and height), scaled to
    // side by side.
    static rt::Bitmap fitSquare(const rt::Bitmap& picture, int side);
    // Every pixel's alpha multiplied by the shape's alpha at the same place (the shape scaled to
    // the picture's size): the picture takes the shape's outline.
    static void clipToShape(rt::Bitmap& picture, const rt::Bitmap& shape);
    // An opaque disc filling a side by side square, its rim smoothed over one pixel.
    static rt::Bitmap disc(int side);
    // The pixels a texture shows (an atlas region cut out of its atlas); none when they are not
    // at hand.
    static std::optional<rt::Bitmap> pixelsOf(const rt::TexturePtr& texture);

private:
    void attempt();

    WebPictureLoader mLoader;
    std::string mUrl;
    int mSide = 1;
    Done mDone;
    int mAvatarLoadCounter = 0;
};

}  // namespace app
