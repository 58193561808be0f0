/*
 * Checks which bytes WebPictureLoader accepts as a picture, and that an unsuitable address is
 * reported as an error later, by the loop.
 */
#include <gtest/gtest.h>

#include "app/view/elements/WebPictureLoader.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/net/HttpClient.h"

namespace {

using app::WebPictureLoader;

std::string png(int w, int h) {
    const auto bytes = rt::Bitmap(w, h, 0xFF00FF00).encodePng();
    return std::string(bytes.begin(), bytes.end());
}

TEST(WebPictureLoader, OnlyPngsWithinTheSideCapAreDecoded) {
    EXPECT_TRUE(WebPictureLoader::decode(png(8, 8)));
    std::string claims = png(8, 8);
    // The header claims 5000 wide: refused before decoding.
    claims[16] = 0, claims[17] = 0, claims[18] = 0x13, claims[19] = static_cast<char>(0x88);
    // A PNG stores its width from byte 16 on, highest byte first: 0x13 * 256 + 0x88 = 4864 + 136 =
    // 5000.
    EXPECT_EQ(WebPictureLoader::pngSize(claims)->first, 5000u);
    EXPECT_FALSE(WebPictureLoader::decode(claims));
    EXPECT_FALSE(WebPictureLoader::decode("GIF89a, not a png"));
    // The first 30 bytes still hold the size but no picture data.
    EXPECT_FALSE(WebPictureLoader::decode(png(8, 8).substr(0, 30)));
    EXPECT_FALSE(WebPictureLoader::pngSize("short"));
}

TEST(WebPictureLoader, AnAddressThatIsNotHttpIsNeverAskedForAndFailsOnTheNextTurn) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    rt::HttpClient http(loop);
    WebPictureLoader loader(&http, &loop);
    std::vector<std::string> errors;
    WebPictureLoader::Callbacks cb;
    cb.onError = [&](const std::string& why) { errors.push_back(why); };
    // A picture would land in the same list, so the single entry checked below also proves that
    // none was delivered.
    cb.onPicture = [&](const rt::TexturePtr&) { errors.push_back("picture"); };
    loader.load("file:///etc/passwd", cb);
    EXPECT_TRUE(errors.empty());  // never inside load()
    EXPECT_EQ(http.activeCount(), 0u);
    // Time stands still on the manual clock until this call.
    loop.advance(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("http"), std::string::npos);
}

}  // namespace
