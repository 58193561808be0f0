#pragma once
#include "app/view/elements/AvatarLoader.h"
#include "runtime/core/EventLoop.h"
#include "runtime/net/HttpClient.h"

namespace windowstest {

// The avatar loaders fetching on a test's loop, with the photo cache empty at the start and
// after stop(). The client outlives stop(), so that windows released after it still cancel
// their fetches on a live client.
class AvatarNetwork {
public:
    explicit AvatarNetwork(rt::EventLoop& loop) : mHttp(loop) {
        app::AvatarLoader::setNetwork(&mHttp, &loop);
        app::AvatarLoader::clearCash();
    }
    ~AvatarNetwork() { stop(); }
    AvatarNetwork(const AvatarNetwork&) = delete;
    AvatarNetwork& operator=(const AvatarNetwork&) = delete;

    void stop() {
        app::AvatarLoader::setNetwork(nullptr, nullptr);
        app::AvatarLoader::clearCash();
    }

private:
    rt::HttpClient mHttp;
};

}  // namespace windowstest
