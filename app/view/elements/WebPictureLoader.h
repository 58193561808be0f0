#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Texture.h"
#include "runtime/net/HttpClient.h"

namespace app {

// Loads one picture from an outside address through the loop's HTTP client. Only http and https
// addresses are asked for; a body above 4 MiB is cut off, and a picture larger than 4096 by 4096,
// or one whose file ends early, is refused before it is decoded. PNG, JPEG and GIF decode at
// most to the fit box the owner shows them in. Exactly one outcome per load, never inside
// load(): the picture, "not a picture" (an answer that is not a usable picture), or an error (no
// client, a refused address, a failed transfer, an HTTP status other than 2xx, a body too large).
// A new load, cancel() or destruction ends the running one without an outcome.
class WebPictureLoader {
public:
    static constexpr uint64_t MAX_BYTES = 4ull * 1024 * 1024;
    static constexpr int MAX_SIDE = 4096;
    static constexpr double TIME_LIMIT_MS = 15000;

    // The box a picture is shown in (0: its own size); cover: it is cropped to the box.
    struct Fit {
        int width = 0;
        int height = 0;
        bool cover = false;
    };

    struct Callbacks {
        std::function<void(rt::TexturePtr)> onPicture;
        std::function<void()> onNotPicture;
        std::function<void(const std::string& reason)> onError;
    };

    WebPictureLoader(rt::HttpClient* client, rt::EventLoop* loop);
    WebPictureLoader(const WebPictureLoader&) = delete;
    WebPictureLoader& operator=(const WebPictureLoader&) = delete;

    void load(const std::string& url, Callbacks callbacks);
    // Takes effect from the next picture decoded.
    void setFit(Fit fit) { mFit = fit; }
    void cancel();
    bool loading() const { return mRequest.active() || mPendingError; }

    // Width and height from a PNG header; none when the bytes do not start like a PNG.
    static std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::string& bytes);
    // The decoded texture of a body, or none when it is not a usable picture.
    static rt::TexturePtr decode(const std::string& bytes, Fit fit);
    static rt::TexturePtr decode(const std::string& bytes) { return decode(bytes, Fit()); }

private:
    void fail(const std::string& reason);

    rt::HttpClient* mClient;
    rt::EventLoop* mLoop;
    rt::HttpRequestHandle mRequest;
    Callbacks mCallbacks;
    Fit mFit;
    bool mPendingError = false;
    uint64_t mGeneration = 0;
    rt::Life mLife;
};

}  // namespace app
