/*
 * Fetches a picture with retries, turns it into a square bitmap, and offers static pixel helpers
 * for shaping it. load() keeps the request in members and attempt() hands it to the loader. The
 * loader's callbacks then either pass mDone a square or nothing, or call attempt() again. The
 * helpers use none of that request state.
 */
#include "app/view/elements/FriendPhoto.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {

FriendPhoto::FriendPhoto(rt::HttpClient* client, rt::EventLoop* loop) : mLoader(client, loop) {}

void FriendPhoto::load(const std::string& url, int side, Done done) {
    mUrl = url;
    mSide = std::max(1, side);
    mDone = std::move(done);
    attempt();
}

void FriendPhoto::attempt() {
    // load() does not zero this, so failures carry over from one load to the next until a square
    // is made.
    ++mAvatarLoadCounter;
    WebPictureLoader::Callbacks callbacks;
    callbacks.onPicture = [this](rt::TexturePtr texture) {
        std::shared_ptr<const rt::Bitmap> pixels = texture ? texture->pixels() : nullptr;
        // The downloaded picture goes as soon as its square is made.
        std::optional<rt::Bitmap> square;
        if (pixels && !pixels->empty()) square = fitSquare(*pixels, mSide);
        pixels.reset();
        if (texture) texture->dispose();
        if (square) mAvatarLoadCounter = 0;
        // Taken out of the member before the call, so a receiver that starts another load from
        // inside it does not have its new callback overwritten.
        Done done = std::move(mDone);
        if (done) done(std::move(square));
    };
    callbacks.onNotPicture = [this] {
        Done done = std::move(mDone);
        if (done) done(std::nullopt);
    };
    callbacks.onError = [this](const std::string&) {
        // With an error each time the counter reads 1, 2 and 3 and tries again, then 4 and reports
        // nothing.
        if (mAvatarLoadCounter <= NUM_AVATAR_LOAD_COUNTER) {
            attempt();
            return;
        }
        Done done = std::move(mDone);
        if (done) done(std::nullopt);
    };
    mLoader.load(mUrl, std::move(callbacks));
}

rt::Bitmap FriendPhoto::fitSquare(const rt::Bitmap& picture, int side) {
    const int edge = std::min(picture.width(), picture.height());
    // A 300 by 200 picture gives edge 200 and is cut from x 50, y 0. An odd remainder rounds down,
    // towards the left or top.
    rt::Bitmap square = picture.width() == picture.height()
                            ? picture
                            : picture.cropped((picture.width() - edge) / 2, (picture.height() - edge) / 2, edge, edge);
    side = std::max(1, side);
    if (square.width() == side && square.height() == side) return square;
    return square.scaled(side, side);
}

void FriendPhoto::clipToShape(rt::Bitmap& picture, const rt::Bitmap& shape) {
    if (picture.empty() || shape.empty()) return;
    const rt::Bitmap sized = shape.width() == picture.width() && shape.height() == picture.height()
                                 ? shape
                                 : shape.scaled(picture.width(), picture.height());
    std::vector<uint8_t>& px = picture.rgba();
    const std::vector<uint8_t>& mask = sized.rgba();
    // Starts at 3 and steps by 4 to touch alpha bytes alone. Adding 127 rounds to nearest: 200
    // under a mask of 128 gives 100, and a mask of 255 changes nothing.
    for (size_t i = 3; i < px.size() && i < mask.size(); i += 4)
        px[i] = static_cast<uint8_t>((static_cast<unsigned>(px[i]) * mask[i] + 127) / 255);
}

rt::Bitmap FriendPhoto::disc(int side) {
    side = std::max(1, side);
    rt::Bitmap out(side, side, 0);
    const double r = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Measured from the pixel's centre. For side 4, pixel (1, 0) lies 1.58 from the
            // middle, so its alpha is 0.42 of 255, or 107.
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            const double a = std::clamp(r - d, 0.0, 1.0);
            out.setPixel(x, y, static_cast<uint32_t>(std::lround(a * 255)) << 24);
        }
    }
    return out;
}

std::optional<rt::Bitmap> FriendPhoto::pixelsOf(const rt::TexturePtr& texture) {
    if (!texture) return std::nullopt;
    const std::shared_ptr<const rt::Bitmap> root = texture->root().pixels();
    if (!root || root->empty()) return std::nullopt;
    if (texture->isRoot()) return *root;
    // The region is read as a plain rectangle of the root's pixels, which holds only for an
    // unrotated direct child of the root.
    if (texture->rotated() || !texture->parent() || !texture->parent()->isRoot()) return std::nullopt;
    const rt::Rect& r = texture->region();
    return root->cropped(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                         static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)));
}

}  // namespace app
