/*
 * Checks the path from pixels to textures and through the loss of the graphics context. Bitmaps
 * are written, read, cropped and scaled. Textures are then built from them and count towards the
 * current context without being handed it. Losing the context empties them, and the next create()
 * refills those that have a source, a file or a restore handler, before it sends CONTEXT3D_CREATE,
 * so listeners find them ready.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "runtime/display/Bitmap.h"
#include "runtime/display/GpuContext.h"
#include "runtime/display/Image.h"
#include "runtime/display/RenderTexture.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/TextureAtlas.h"
#include "tests/runtime/display/DisplayTestSupport.h"
#include "tests/support/TraceCapture.h"

namespace {

// The process id keeps test processes that run at the same time from overwriting each other's
// files.
std::string tempPath(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / ("display_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

TEST(Bitmap, PngRoundTripAndMalformedInput) {
    rt::Bitmap bmp(3, 2, 0xFF102030);
    bmp.setPixel(2, 1, 0x80FF0000);
    const std::string path = tempPath("roundtrip.png");
    ASSERT_TRUE(bmp.savePng(path));
    auto back = rt::Bitmap::loadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(back->pixel(2, 1), 0x80FF0000u);
    // Reading outside the picture gives 0, which is fully clear, and is not an error.
    EXPECT_EQ(back->pixel(5, 5), 0u);

    // The capture has to exist before the failing calls, since their trace lines are checked
    // afterwards. Bad input yields an empty result and a line naming the picture.
    testsupport::TraceCapture trace;
    std::vector<uint8_t> bytes = bmp.encodePng();
    bytes.resize(bytes.size() / 2);  // cut short
    EXPECT_FALSE(rt::Bitmap::decodePng(bytes, "half.png"));
    EXPECT_FALSE(rt::Bitmap::decodePng({'n', 'o', 't', ' ', 'p', 'n', 'g'}, "text.png"));
    EXPECT_FALSE(rt::Bitmap::decodePng({}, "empty.png"));
    EXPECT_FALSE(rt::Bitmap::loadPng(tempPath("missing.png")));
    EXPECT_TRUE(trace.contains("malformed picture half.png"));
    EXPECT_TRUE(trace.contains("cannot read picture"));
    EXPECT_FALSE(bmp.savePng("/nonexistent-dir/x.png"));
}

TEST(Bitmap, CroppingAndScaling) {
    rt::Bitmap bmp(4, 4, 0xFF000000);
    bmp.setPixel(2, 1, 0xFFFF0000);
    // From (2, 1) only 4 - 2 = 2 columns and 4 - 1 = 3 rows are left, and the red pixel at (2, 1)
    // becomes the corner (0, 0).
    const rt::Bitmap part = bmp.cropped(2, 1, 10, 10);  // clipped to the picture
    EXPECT_EQ(part.width(), 2);
    EXPECT_EQ(part.height(), 3);
    EXPECT_EQ(part.pixel(0, 0), 0xFFFF0000u);
    // A crop that starts beyond the picture has nothing left and gives an empty bitmap.
    EXPECT_TRUE(bmp.cropped(5, 5, 2, 2).empty());

    rt::Bitmap two(2, 1, 0xFFFFFFFF);
    two.setPixel(1, 0, 0x00000000);
    const rt::Bitmap wide = two.scaled(4, 2);
    EXPECT_EQ(wide.width(), 4);
    EXPECT_EQ(wide.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(wide.pixel(3, 1), 0x00000000u);
    EXPECT_EQ(wide.pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);  // the clear neighbour does not darken it
    // 8 does not divide by 3, so source pixels are shared out unevenly. A plain colour must still
    // come out exactly the same.
    EXPECT_EQ(rt::Bitmap(8, 8, 0xFF336699).scaled(3, 3).pixel(1, 1), 0xFF336699u);
}

TEST(Texture, SixteenBitTexturesDropAlphaAndLowBits) {
    // Narrowing drops the low bits: green 0x83 is 131, and 131 >> 2 = 32; blue 7 >> 3 = 0. The
    // alpha of 0x40 has no bits to go to and reads back as opaque.
    auto t = rt::Texture::fromBitmap(rt::Bitmap(1, 1, 0x40FF8307), false, rt::TextureFormat::Bgr565);
    ASSERT_TRUE(t);
    // 5-6-5 bits widened again: red 31 -> 255, green 32 -> 130, blue 0 -> 0.
    EXPECT_EQ(t->pixels()->pixel(0, 0), 0xFFFF8200u);
}

TEST(Texture, RegionsShareTheirRootAndDisposingThemLeavesTheAtlasUsable) {
    testsupport::TraceCapture trace;
    auto root = rt::Texture::fromColor(8, 8, 0xFFFFFFFF, "atlas");
    auto region = rt::Texture::fromTexture(root, rt::Rect(2, 2, 4, 4), std::nullopt, false, "r");
    auto inner = rt::Texture::fromTexture(region, rt::Rect(1, 1, 2, 2), std::nullopt, false, "inner");
    EXPECT_EQ(&inner->root(), root.get());
    // Corners are in the root's pixels, with the offsets of nested regions added: 2 + 1 = 3, and 3
    // + 2 = 5 at the far corner.
    EXPECT_EQ(inner->uvCorners()[0], rt::Point(3, 3));
    EXPECT_EQ(inner->uvCorners()[3], rt::Point(5, 5));
    // The bitmap has exactly the region's size, so it is refused because a region has no pixels of
    // its own, not for its measure.
    EXPECT_FALSE(region->uploadBitmap(rt::Bitmap(4, 4)));
    region->dispose();
    EXPECT_TRUE(root->hasContent());
    // The content asked about is the root's, so it is still there after the region's own dispose()
    // and goes only with the root's.
    EXPECT_TRUE(region->hasContent());
    EXPECT_FALSE(root->uploadBitmap(rt::Bitmap(4, 4)));  // not its size
    root->dispose();
    EXPECT_FALSE(region->hasContent());
    EXPECT_TRUE(region->disposed());
}

TEST(GpuContext, LossAndRestoreBringTexturesBackBeforeTheNotice) {
    testsupport::TraceCapture trace;
    // The file is read again at every restore, so it has to stay on disk between the contexts.
    const std::string path = tempPath("atlas.png");
    ASSERT_TRUE(rt::Bitmap(4, 4, 0xFF00FF00).savePng(path));

    rt::GpuContext context;
    EXPECT_EQ(rt::GpuContext::current(), &context);
    std::vector<std::string> log;
    context.addEventListener(rt::GpuContext::CONTEXT3D_CREATE, [&](rt::Event&) { log.push_back("created"); });
    context.create();
    EXPECT_EQ(log, std::vector<std::string>{"created"});
    EXPECT_TRUE(context.valid());

    auto fromFile = rt::Texture::fromPngFile(path, true);
    auto label = rt::Texture::fromBitmap(rt::Bitmap(2, 2, 0xFFFFFFFF), false, rt::TextureFormat::Bgra, "label");
    auto avatar = rt::Texture::fromBitmap(rt::Bitmap(2, 2, 0xFF0000FF), false, rt::TextureFormat::Bgra, "avatar");
    auto gone = rt::Texture::fromBitmap(rt::Bitmap(2, 2));
    auto canvas = rt::RenderTexture::create(16, 16);
    ASSERT_TRUE(fromFile && label && avatar && gone && canvas);
    EXPECT_TRUE(fromFile->mipmaps());
    // Something must be drawn before the loss, or the empty list checked after it would prove
    // nothing.
    canvas->draw(*displaytest::quad("q", 4, 4));
    label->setOnRestore([&](rt::Texture& t) {
        log.push_back("label redrawn");
        // The upload must succeed inside the handler, so the context has to be valid again by the
        // time handlers run, though its event has not been sent yet.
        EXPECT_TRUE(t.uploadBitmap(rt::Bitmap(2, 2, 0xFF123456)));
    });
    gone->dispose();
    // Five textures were made and one disposed. The render texture counts too.
    EXPECT_EQ(context.textureCount(), 4u);

    context.lose();
    EXPECT_FALSE(context.valid());
    for (const auto& t : {fromFile, label, avatar}) EXPECT_FALSE(t->hasContent()) << t->name();
    EXPECT_TRUE(canvas->drawList().empty());
    EXPECT_FALSE(label->uploadBitmap(rt::Bitmap(2, 2)));  // nothing can be uploaded meanwhile

    context.create();
    // The redraw stands before the second "created": handlers run first, then the event.
    EXPECT_EQ(log, (std::vector<std::string>{"created", "label redrawn", "created"}));
    EXPECT_EQ(context.creations(), 2);
    EXPECT_TRUE(fromFile->hasContent());
    EXPECT_EQ(fromFile->pixels()->pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(label->pixels()->pixel(0, 0), 0xFF123456u);
    EXPECT_FALSE(avatar->hasContent());  // no way to restore it: it stays empty
    EXPECT_FALSE(gone->hasContent());

    context.create();  // already valid: nothing happens
    EXPECT_EQ(context.creations(), 2);

    // A file that went missing leaves its texture empty with a trace line.
    context.lose();
    // Removed while the context is lost, so the coming restore is the first to miss it.
    std::filesystem::remove(path);
    context.create();
    EXPECT_FALSE(fromFile->hasContent());
    EXPECT_TRUE(trace.contains("could not be restored from its file"));
}

TEST(GpuContext, AnImageOfALostTextureStillDrawsItsQuadAndADisposedOneDoesNot) {
    rt::GpuContext context;
    context.create();
    auto tex = rt::Texture::fromColor(4, 4, 0xFFFFFFFF, "picture");
    auto img = std::make_shared<rt::Image>(tex);
    context.lose();
    context.create();
    // Whatever the texture holds after the loss, the image keeps its place in the list with one
    // quad. Only disposing the texture takes the quad away.
    EXPECT_EQ(displaytest::drawnQuads(*img).size(), 1u);
    tex->dispose();
    EXPECT_TRUE(displaytest::drawnQuads(*img).empty());
}

}  // namespace
