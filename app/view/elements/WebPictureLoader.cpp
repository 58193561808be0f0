/*
 * Fetches a picture over HTTP, checks its size and status, decodes it to a texture and reports
 * through the callbacks given to load(). The generation counter ties the steps together: load()
 * and cancel() raise it, and each request callback or posted error compares its own copy before
 * acting. Failures meet in fail(), while decoding is static and needs no loader.
 */
#include "app/view/elements/WebPictureLoader.h"

#include <span>

#include "runtime/display/PictureCodec.h"

#include <vector>

#include "app/localisation/LinkAction.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"
#include "runtime/display/Bitmap.h"
#include "runtime/net/HttpRequest.h"

namespace app {

WebPictureLoader::WebPictureLoader(rt::HttpClient* client, rt::EventLoop* loop) : mClient(client), mLoop(loop) {}

void WebPictureLoader::cancel() {
    mRequest.reset();
    mPendingError = false;
    // Makes errors already posted and callbacks still to come stale, so they return without
    // telling anyone.
    ++mGeneration;
}

void WebPictureLoader::fail(const std::string& reason) {
    // Told on the next turn, so that a retry from the callback never nests inside load().
    mPendingError = true;
    auto tell = mLife.bind([this, reason, generation = mGeneration] {
        if (generation != mGeneration) return;
        // Cleared before the callback, so loading() is already false there and a retry's own
        // pending error is not wiped afterwards.
        mPendingError = false;
        if (mCallbacks.onError) mCallbacks.onError(reason);
    });
    if (mLoop) {
        mLoop->post(tell);
    } else {
        tell();
    }
}

void WebPictureLoader::load(const std::string& url, Callbacks callbacks) {
    cancel();
    mCallbacks = std::move(callbacks);
    if (!mClient) return fail("no HTTP client");
    if (!LinkAction::isOpenableUrl(url)) return fail("not an http or https address");
    rt::HttpRequest request = rt::HttpRequest::get(url);
    request.timeLimitMs = TIME_LIMIT_MS;
    const uint64_t generation = mGeneration;
    // The life token is tested first, because the generation can be read only while the loader
    // exists.
    auto current = [this, generation, life = mLife.token()] { return !life.expired() && generation == mGeneration; };
    rt::HttpClient::Callbacks cb;
    cb.onProgress = [this, current](const rt::HttpProgress& p) {
        if (!current()) return;
        // The announced total can end the transfer before the bytes arrive. The limit is
        // inclusive: 4194304 bytes pass, one more fails.
        if (p.loaded > MAX_BYTES || p.total > MAX_BYTES) {
            mRequest.reset();
            fail("picture larger than 4 MiB");
        }
    };
    cb.onComplete = [this, current](rt::HttpResponse& response) {
        if (!current()) return;
        if (response.status < 200 || response.status >= 300)
            return fail("HTTP status " + std::to_string(response.status));
        // Checked again on the finished body, which covers a size that no progress call reported.
        if (response.body.size() > MAX_BYTES) return fail("picture larger than 4 MiB");
        // The fit is read now, so a setFit() made during the transfer still counts.
        rt::TexturePtr texture = decode(response.body, mFit);
        // A copy, because the handler may call load(), which replaces mCallbacks while the handler
        // is still running.
        const Callbacks told = mCallbacks;
        if (texture) {
            if (told.onPicture) told.onPicture(std::move(texture));
        } else if (told.onNotPicture) {
            told.onNotPicture();
        }
    };
    cb.onIoError = [this, current](const std::string& message) {
        if (!current()) return;
        fail(message);
    };
    cb.onSecurityError = cb.onIoError;
    mRequest = rt::HttpRequestHandle::start(*mClient, std::move(request), std::move(cb));
}

std::optional<std::pair<uint32_t, uint32_t>> WebPictureLoader::pngSize(const std::string& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach just to the end of the height: signature 0 to 7, chunk length 8 to 11, "IHDR"
    // 12 to 15, width 16 to 19, height 20 to 23.
    if (bytes.size() < 24) return std::nullopt;
    for (size_t i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return std::nullopt;
    if (bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // Big-endian: 00 00 01 00 gives 256. The unsigned cast keeps bytes from 0x80 up from
        // filling the higher bits with ones.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return std::make_pair(be32(16), be32(20));
}

rt::TexturePtr WebPictureLoader::decode(const std::string& bytes, Fit fit) {
    rt::PictureCodec::Options options;
    options.maxSide = MAX_SIDE;
    options.fitWidth = fit.width;
    options.fitHeight = fit.height;
    options.cover = fit.cover;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::string error;
    std::optional<rt::Bitmap> bitmap =
        rt::PictureCodec::decode(std::span<const uint8_t>(data, bytes.size()), options, &error);
    if (!bitmap) {
        // The reason goes only to the trace; callers just see an empty texture.
        rt::traceWarning("pictures", "not a usable picture: " + error);
        return nullptr;
    }
    return rt::Texture::fromBitmap(*bitmap);
}

}  // namespace app
