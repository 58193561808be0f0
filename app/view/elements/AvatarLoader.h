#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Image.h"
#include "runtime/display/Texture.h"

namespace rt {
class EventLoop;
class HttpClient;
}  // namespace rt

namespace app {

class WebPictureLoader;

// A player's photo from an address. The default tournament avatar stands in until the photo is
// there (and stays after a failed fetch). Decoded photos go into one cache for the whole
// application, so a photo seen once is shown again in the same frame without a fetch, and a
// texture lost with the GPU context is filled again from that cache.
//
// Bitmaps are held with shared ownership: clearCash() drops the cache's hold on them, and a
// control that still shows one keeps it alive until it lets go of it. Fetches go through
// WebPictureLoader (http and https only, size caps before decoding, a time limit) on the client
// set with setNetwork().
class AvatarLoader : public rt::Image {
public:
    using BitmapPtr = std::shared_ptr<const rt::Bitmap>;
    // Raised (not bubbling) when the control shows its photo, fetched or taken from the cache.
    static constexpr const char* COMPLETE = "complete";

    AvatarLoader();
    ~AvatarLoader() override;
    AvatarLoader(const AvatarLoader&) = delete;
    AvatarLoader& operator=(const AvatarLoader&) = delete;

    const char* kind() const override { return "AvatarLoader"; }

    // The HTTP client and loop that every control fetches with; none: fetches fail.
    static void setNetwork(rt::HttpClient* http, rt::EventLoop* loop);

    // Shows the photo of the address; none shows the stand-in picture. The address shown
    // already changes nothing.
    void setSource(const std::optional<std::string>& url);
    const std::optional<std::string>& getSource() const;
    // Whether the control shows its photo (not the stand-in).
    bool isLoaded() const { return mLoaded; }
    bool isLoading() const;
    // The bitmap behind the texture shown, none while the stand-in shows.
    const BitmapPtr& getBitmap() const { return mBitmap; }
    // Whether that bitmap is the cache's (else the control fetched it itself).
    bool showsCachedBitmap() const { return mBitmapFromCash; }

    // Drops every cached bitmap and empties the cache.
    static void clearCash();
    // The bitmap cached under an address, none when there is none.
    static BitmapPtr getCashed(const std::string& url);
    // Addresses in the cache, and copies it holds (an address fetched twice keeps both copies).
    static size_t cashAddressCount();
    static size_t cashCopyCount();

protected:
    // A control with another stand-in picture (none: nothing shows until the photo is there).
    explicit AvatarLoader(rt::TexturePtr standIn);
    void onDispose() override;

private:
    struct Shared;

    void showStandIn();
    bool showBitmap(BitmapPtr bitmap, bool fromCash, rt::TexturePtr texture = nullptr);
    void fetch(const std::string& url);
    void releaseOwnTexture();

    rt::TexturePtr mStandIn;
    std::shared_ptr<Shared> mShared;  // the source, as the texture's restore step sees it
    std::unique_ptr<WebPictureLoader> mLoader;
    rt::TexturePtr mOwnTexture;  // a texture made by this control for its photo
    BitmapPtr mBitmap;
    bool mBitmapFromCash = false;
    bool mLoaded = false;
};

}  // namespace app
