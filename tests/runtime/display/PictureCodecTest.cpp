// Pictures from outside in PNG, JPEG and GIF: decoded to the size they are shown at, refused
// past the side cap or when their file ends early.
#include "runtime/display/PictureCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.h"

namespace {

using rt::Bitmap;
using rt::PictureCodec;

// Left half red, right half blue, opaque.
Bitmap halves(int w, int h) {
    Bitmap b(w, h, 0xFF0000FF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) b.setPixel(x, y, 0xFFFF0000);
    return b;
}

struct Format {
    const char* name;
    std::function<std::vector<uint8_t>(const Bitmap&)> encode;
    PictureCodec::Format format;
};

const Format kFormats[] = {
    {"PNG", [](const Bitmap& b) { return b.encodePng(); }, PictureCodec::Format::Png},
    {"JPEG", [](const Bitmap& b) { return PictureCodec::encodeJpeg(b); }, PictureCodec::Format::Jpeg},
    {"GIF", [](const Bitmap& b) { return PictureCodec::encodeGif(b); }, PictureCodec::Format::Gif},
};

bool near(uint32_t argb, uint32_t want) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(static_cast<int>((argb >> s) & 0xFF) - static_cast<int>((want >> s) & 0xFF)) > 40) return false;
    return true;
}

TEST(PictureCodec, EachFormatDecodesAtItsOwnSizeOrTheSizeItIsShownAt) {
    struct Case {
        int w, h;
        int fitW, fitH;
        bool cover;
        int outW, outH;
    };
    const Case cases[] = {
        {40, 20, 0, 0, false, 40, 20},      // no box: its own size
        {40, 20, 100, 100, false, 40, 20},  // never enlarged
        {400, 200, 100, 100, false, 100, 50},
        {400, 200, 100, 100, true, 200, 100},  // covering the box, for a square crop
        {1000, 600, 200, 120, false, 200, 120},
        {333, 1000, 50, 50, false, 17, 50},
    };
    for (const Format& f : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " in " +
                         std::to_string(c.fitW) + "x" + std::to_string(c.fitH));
            const std::vector<uint8_t> bytes = f.encode(halves(c.w, c.h));
            ASSERT_EQ(PictureCodec::sniff(bytes), f.format);
            EXPECT_EQ(PictureCodec::size(bytes), std::make_pair(c.w, c.h));
            std::string error;
            PictureCodec::Options o;
            o.fitWidth = c.fitW;
            o.fitHeight = c.fitH;
            o.cover = c.cover;
            const auto bitmap = PictureCodec::decode(bytes, o, &error);
            ASSERT_TRUE(bitmap) << error;
            EXPECT_EQ(bitmap->width(), c.outW);
            EXPECT_EQ(bitmap->height(), c.outH);
            // The halves are still where they were.
            EXPECT_TRUE(near(bitmap->pixel(bitmap->width() / 8, bitmap->height() / 2), 0xFFFF0000))
                << std::hex << bitmap->pixel(bitmap->width() / 8, bitmap->height() / 2);
            EXPECT_TRUE(near(bitmap->pixel(bitmap->width() * 7 / 8, bitmap->height() / 2), 0xFF0000FF))
                << std::hex << bitmap->pixel(bitmap->width() * 7 / 8, bitmap->height() / 2);
        }
    }
}

TEST(PictureCodec, AClearGifPixelStaysClear) {
    Bitmap b(8, 8, 0xFF00FF00);
    for (int x = 0; x < 8; ++x) b.setPixel(x, 0, 0);
    const auto decoded = PictureCodec::decode(PictureCodec::encodeGif(b), {});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixel(3, 0) >> 24, 0u);
    EXPECT_EQ(decoded->pixel(3, 5), 0xFF00FF00u);
}

// A file cut anywhere is refused before its pixels are made; so is one whose header claims
// more than the cap, and anything that is no picture at all.
TEST(PictureCodec, CutShortOversizedAndForeignFilesAreRefused) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const std::vector<uint8_t> whole = f.encode(halves(64, 48));
        ASSERT_TRUE(PictureCodec::isComplete(whole));
        for (const size_t keep : {whole.size() - 1, whole.size() - 2, whole.size() / 2, size_t{40}, size_t{12}}) {
            SCOPED_TRACE(keep);
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
            std::string error;
            EXPECT_FALSE(PictureCodec::decode(cut, {}, &error));
            EXPECT_FALSE(error.empty());
        }
        PictureCodec::Options small;
        small.maxSide = 63;
        std::string error;
        EXPECT_FALSE(PictureCodec::decode(whole, small, &error));
        EXPECT_NE(error.find("larger"), std::string::npos) << error;
        small.maxSide = 64;
        EXPECT_TRUE(PictureCodec::decode(whole, small));
    }
    for (const std::string text : {"", "GIF89a", "not a picture at all", "\x89PNG\r\n\x1a\n"}) {
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        EXPECT_FALSE(PictureCodec::decode(bytes, {})) << text;
    }
}

// A header that claims a huge picture is refused from the header alone: the claim is all
// there is behind it.
TEST(PictureCodec, AHugeClaimIsRefusedFromItsHeader) {
    std::vector<uint8_t> png = Bitmap(2, 2, 0xFFFFFFFF).encodePng();
    png[18] = 0x13, png[19] = 0x88;  // 5000 wide
    std::vector<uint8_t> gif = PictureCodec::encodeGif(Bitmap(2, 2, 0xFFFFFFFF));
    gif[6] = 0x88, gif[7] = 0x13;
    for (const auto* bytes : {&png, &gif}) {
        ASSERT_TRUE(PictureCodec::size(*bytes));
        EXPECT_EQ(PictureCodec::size(*bytes)->first, 5000);
        std::string error;
        EXPECT_FALSE(PictureCodec::decode(*bytes, {}, &error));
        EXPECT_NE(error.find("larger"), std::string::npos) << error;
    }
}

}  // namespace
