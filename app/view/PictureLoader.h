#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/net/HttpClient.h"

namespace app {

// Fetches pictures from outside addresses: http and https only, at most MAX_BYTES, a PNG whose
// header gives at most MAX_SIDE by MAX_SIDE (checked before decoding). Anything else is a
// failure: the callback gets nothing. Never more than one callback per load; none after the
// loader is gone.
class PictureLoader {
public:
    static constexpr uint64_t MAX_BYTES = 4ull * 1024 * 1024;
    static constexpr uint32_t MAX_SIDE = 4096;
    using Done = std::function<void(std::optional<rt::Bitmap>)>;

    explicit PictureLoader(rt::HttpClient* client) : mClient(client) {}
    virtual ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    virtual void load(const std::string& url, Done done);

    static bool isWebAddress(const std::string& url);
    // The PNG header's size, when the bytes start like a PNG within the caps.
    static bool admissible(const std::string& bytes);
    static std::optional<rt::Bitmap> decode(const std::string& bytes);

private:
    rt::HttpClient* mClient;
    std::vector<rt::HttpRequestId> mActive;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace app
