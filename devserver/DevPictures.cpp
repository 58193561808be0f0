/*
 * Draws a picture for each address the fixtures give under "/static/", computed from its path
 * alone, so no image files are needed. The constructor gathers the paths once; serve() then draws,
 * encodes and keeps a picture at its first ask. The path seeds the hash behind the colours, so the
 * same path gives the same pixels in every run.
 */
#include "devserver/DevPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "runtime/display/PictureCodec.h"

namespace devserver {
namespace {

constexpr const char* kPrefix = "/static/";

// The path part of the addresses the fixtures give ("http://{host}:{http_port}/static/...").
void collect(const nlohmann::json& v, std::set<std::string>& out) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        const size_t at = s.find(kPrefix);
        if (at != std::string::npos && s.rfind("http", 0) == 0) out.insert(s.substr(at));
    } else if (v.is_structured()) {
        for (const auto& child : v) collect(child, out);
    }
}

bool endsWith(const std::string& s, const char* end) {
    const size_t n = std::strlen(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// 32-bit FNV-1a, relying on unsigned wraparound. The cast to uint8_t keeps bytes above 127 from
// being sign-extended where char is signed.
uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (const char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

}  // namespace

DevPictures::DevPictures(const Fixtures& fixtures) {
    for (const std::string& name : fixtures.names()) collect(fixtures.get(name), paths_);
}

rt::Bitmap DevPictures::picture(const std::string& name, int width, int height) {
    const uint32_t h = hashOf(name);
    const double from[3] = {static_cast<double>(h & 0xFF), static_cast<double>((h >> 8) & 0xFF),
                            static_cast<double>((h >> 16) & 0xFF)};
    // Each channel ends at the inverse of another channel's start: (200, 50, 10) blends towards
    // (205, 245, 55).
    const double to[3] = {255 - from[1], 255 - from[2], 255 - from[0]};
    const int bands = 3 + static_cast<int>((h >> 24) % 5);
    rt::Bitmap out(width, height);
    for (int y = 0; y < height; ++y) {
        // Integer division numbers the bands from 0 and the odd ones are darkened: with 3 bands
        // over 240 rows, rows 80 to 159.
        const bool darker = (y * bands / std::max(1, height)) % 2 == 1;
        for (int x = 0; x < width; ++x) {
            const double t =
                (static_cast<double>(x) / std::max(1, width - 1) + static_cast<double>(y) / std::max(1, height - 1)) /
                2;
            uint32_t argb = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const double v = (from[c] * (1 - t) + to[c] * t) * (darker ? 0.75 : 1.0);
                argb |= static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)) << (16 - 8 * c);
            }
            out.setPixel(x, y, argb);
        }
    }
    return out;
}

rt::Bitmap DevPictures::avatar(const std::string& name, int side) {
    rt::Bitmap out = picture(name, side, side);
    static constexpr uint32_t kFaces[] = {0xFFF6D7B8, 0xFFFFF1C4, 0xFFE4EEFF, 0xFFDDF7DA, 0xFFFFDDE8};
    const uint32_t face = kFaces[(hashOf(name) >> 3) % std::size(kFaces)];
    constexpr uint32_t kOutline = 0xFF1E1A30;
    const double s = side, cx = s / 2, headY = s * 0.38, headR = s * 0.2;
    const double bodyY = s * 1.05, bodyRx = s * 0.4, bodyRy = s * 0.42, line = std::max(1.5, s / 40);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double px = x + 0.5 - cx;
            // Distances are in pixels from the pixel's centre, negative inside the shape. The one
            // to the body's ellipse is approximate, scaled by the shorter radius.
            const double head = std::hypot(px, y + 0.5 - headY) - headR;
            const double body = (std::hypot(px / bodyRx, (y + 0.5 - bodyY) / bodyRy) - 1) * std::min(bodyRx, bodyRy);
            // The head stands a line apart from the shoulders.
            const double d = std::min(head, std::max(body, line * 1.5 - head));
            if (d <= 0) out.setPixel(x, y, face);
            else if (d <= line) out.setPixel(x, y, kOutline);
        }
    }
    return out;
}

std::optional<DevPictures::Picture> DevPictures::serve(const std::string& path) {
    // Paths outside the fixtures stop here, which also bounds how far made_ can grow.
    if (paths_.count(path) == 0) return std::nullopt;
    if (auto it = made_.find(path); it != made_.end()) return it->second;
    const bool isAvatar = path.rfind("/static/avatars/", 0) == 0;
    const rt::Bitmap bitmap = isAvatar ? avatar(path, AVATAR_SIDE) : picture(path, NEWS_WIDTH, NEWS_HEIGHT);
    std::vector<uint8_t> bytes;
    Picture p;
    if (endsWith(path, ".png")) {
        p.contentType = "image/png";
        bytes = bitmap.encodePng();
    } else if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) {
        p.contentType = "image/jpeg";
        bytes = rt::PictureCodec::encodeJpeg(bitmap);
    } else if (endsWith(path, ".gif")) {
        p.contentType = "image/gif";
        bytes = rt::PictureCodec::encodeGif(bitmap);
    }
    // A name with some other ending leaves bytes empty, so nothing is served or kept for it.
    if (bytes.empty()) return std::nullopt;
    p.body.assign(bytes.begin(), bytes.end());
    return made_.emplace(path, std::move(p)).first->second;
}

}  // namespace devserver
