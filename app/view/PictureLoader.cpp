/*
 * Downloads a picture and turns it into a bitmap, reporting through one callback. A missing client
 * or an unsuitable address is answered at once; otherwise the HTTP callbacks end in one shared
 * finish step, which drops the request from the active list and hands over the picture or nothing.
 * The PNG header is checked before the pixels are decoded, so a small file that claims huge
 * dimensions causes no large allocation.
 */
#include "app/view/PictureLoader.h"

#include <algorithm>

namespace app {

namespace {
// Reads four bytes, highest first: 00 00 04 00 gives 1024. The caller makes sure that at + 3 lies
// inside the string.
uint32_t be32(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}
}  // namespace

PictureLoader::~PictureLoader() {
    *mAlive = false;
    if (mClient) {
        for (rt::HttpRequestId id : mActive) mClient->cancel(id);
    }
}

bool PictureLoader::isWebAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

bool PictureLoader::admissible(const std::string& bytes) {
    static const char sig[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes reach just to the end of the height: signature 8, chunk length 4, chunk type 4,
    // width 4, height 4.
    if (bytes.size() > MAX_BYTES || bytes.size() < 24 || bytes.compare(0, 8, sig, 8) != 0) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    const uint32_t w = be32(bytes, 16), h = be32(bytes, 20);
    return w > 0 && h > 0 && w <= MAX_SIDE && h <= MAX_SIDE;
}

std::optional<rt::Bitmap> PictureLoader::decode(const std::string& bytes) {
    if (!admissible(bytes)) return std::nullopt;
    return rt::Bitmap::decodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()), "picture");
}

void PictureLoader::load(const std::string& url, Done done) {
    if (!mClient || !isWebAddress(url)) {
        if (done) done(std::nullopt);
        return;
    }
    auto finished = std::make_shared<bool>(false);
    auto id = std::make_shared<rt::HttpRequestId>(0);
    std::weak_ptr<bool> alive = mAlive;
    // The flag is shared by the copies in every callback, so the first outcome wins and later ones
    // return early.
    auto finish = [this, alive, finished, id, done](std::optional<rt::Bitmap> picture) {
        if (*finished || !alive.lock()) return;
        *finished = true;
        mActive.erase(std::remove(mActive.begin(), mActive.end(), *id), mActive.end());
        if (done) done(std::move(picture));
    };
    rt::HttpClient::Callbacks cb;
    cb.onProgress = [this, alive, finish, id](const rt::HttpProgress& p) {
        if (!alive.lock()) return;
        // The announced total counts too: a stated 5 MiB ends the transfer before that much has
        // arrived.
        if (p.loaded > MAX_BYTES || p.total > MAX_BYTES) {
            mClient->cancel(*id);
            finish(std::nullopt);
        }
    };
    cb.onComplete = [finish](rt::HttpResponse& r) {
        finish(r.status >= 200 && r.status < 300 ? decode(r.body) : std::nullopt);
    };
    cb.onIoError = [finish](const std::string&) { finish(std::nullopt); };
    cb.onSecurityError = [finish](const std::string&) { finish(std::nullopt); };
    rt::HttpRequest request = rt::HttpRequest::get(url);
    request.timeLimitMs = 30000;
    *id = mClient->start(std::move(request), std::move(cb));
    mActive.push_back(*id);
}

}  // namespace app
