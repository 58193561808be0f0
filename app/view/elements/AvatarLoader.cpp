#include "app/view/elements/AvatarLoader.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "app/Assets.h"
#include "app/view/elements/WebPictureLoader.h"
#include "runtime/core/EventLoop.h"
#include "runtime/net/HttpClient.h"

namespace app {

namespace {

struct Network {
    rt::HttpClient* http = nullptr;
    rt::EventLoop* loop = nullptr;
};

Network& network() {
    static Network n;
    return n;
}

// The one photo cache: the latest copy under each address, and every copy made (an earlier
// copy of an address fetched again stays until the cache is cleared).
struct Cash {
    std::unordered_map<std::string, AvatarLoader::BitmapPtr> byUrl;
    std::vector<AvatarLoader::BitmapPtr> copies;
};

Cash& cash() {
    static Cash c;
    return c;
}

}  // namespace

struct AvatarLoader::Shared {
    std::optional<std::string> source;
};

AvatarLoader::AvatarLoader() : AvatarLoader(Assets::getInstance().getTournamentDefaultAvatar()) {}

AvatarLoader::AvatarLoader(rt::TexturePtr standIn)
    : rt::Image(standIn), mStandIn(std::move(standIn)), mShared(std::make_shared<Shared>()) {}

AvatarLoader::~AvatarLoader() { releaseOwnTexture(); }

void AvatarLoader::setNetwork(rt::HttpClient* http, rt::EventLoop* loop) { network() = Network{http, loop}; }

const std::optional<std::string>& AvatarLoader::getSource() const { return mShared->source; }

bool AvatarLoader::isLoading() const { return mLoader && mLoader->loading(); }

void AvatarLoader::setSource(const std::optional<std::string>& url) {
    if (url == mShared->source) return;
    if (mLoader) mLoader->cancel();
    mShared->source = url;
    if (!url) {
        showStandIn();
        return;
    }
    if (BitmapPtr cached = getCashed(*url)) {
        // Straight from the cache: no fetch, and no stand-in in between.
        if (showBitmap(std::move(cached), true)) return;
        showStandIn();
        return;
    }
    showStandIn();
    fetch(*url);
}

void AvatarLoader::fetch(const std::string& url) {
    const Network& net = network();
    if (!mLoader) mLoader = std::make_unique<WebPictureLoader>(net.http, net.loop);
    WebPictureLoader::Callbacks cb;
    cb.onPicture = [this, url](rt::TexturePtr texture) {
        if (mShared->source != url || !texture) return;
        BitmapPtr fetched = texture->pixels();
        if (!fetched || fetched->empty()) return;
        auto copy = std::make_shared<const rt::Bitmap>(*fetched);
        Cash& c = cash();
        c.byUrl[url] = copy;
        c.copies.push_back(std::move(copy));
        showBitmap(std::move(fetched), false, std::move(texture));
    };
    // A failed fetch or an answer that is no picture keeps the stand-in and caches nothing.
    mLoader->load(url, std::move(cb));
}

void AvatarLoader::showStandIn() {
    releaseOwnTexture();
    mBitmap.reset();
    mBitmapFromCash = false;
    mLoaded = false;
    setTexture(mStandIn);
}

bool AvatarLoader::showBitmap(BitmapPtr bitmap, bool fromCash, rt::TexturePtr texture) {
    if (!texture) texture = rt::Texture::fromBitmap(*bitmap);
    if (!texture) return false;
    releaseOwnTexture();
    mBitmap = std::move(bitmap);
    mBitmapFromCash = fromCash;
    mOwnTexture = texture;
    // After a lost context the photo comes back from the cache, or the texture stays empty
    // when the cache no longer holds its address.
    texture->setOnRestore([shared = std::weak_ptr<Shared>(mShared)](rt::Texture& t) {
        const auto s = shared.lock();
        const BitmapPtr cached = s && s->source ? getCashed(*s->source) : nullptr;
        if (cached && cached->width() == t.nativeWidth() && cached->height() == t.nativeHeight() &&
            t.uploadBitmap(*cached))
            return;
        t.clearContent();
    });
    setTexture(std::move(texture));
    mLoaded = true;
    dispatchEventWith(COMPLETE);
    return true;
}

void AvatarLoader::releaseOwnTexture() {
    if (!mOwnTexture) return;
    // The texture is this control's alone; the bitmap it came from is only let go of.
    mOwnTexture->setOnRestore(nullptr);
    mOwnTexture->dispose();
    mOwnTexture.reset();
}

void AvatarLoader::onDispose() {
    if (mLoader) mLoader->cancel();
    releaseOwnTexture();
    mBitmap.reset();
    mLoaded = false;
    rt::Image::onDispose();
}

void AvatarLoader::clearCash() {
    Cash& c = cash();
    c.byUrl.clear();
    c.copies.clear();
}

AvatarLoader::BitmapPtr AvatarLoader::getCashed(const std::string& url) {
    const Cash& c = cash();
    const auto it = c.byUrl.find(url);
    return it == c.byUrl.end() ? nullptr : it->second;
}

size_t AvatarLoader::cashAddressCount() { return cash().byUrl.size(); }

size_t AvatarLoader::cashCopyCount() { return cash().copies.size(); }

}  // namespace app
