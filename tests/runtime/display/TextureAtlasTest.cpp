/*
 * Checks how picture layouts become drawable regions, from XML text to the quads a node puts on
 * screen. Layout text goes through the XML reader into an atlas, atlases are searched together
 * through a store, and the resulting textures feed plain, three-slice and nine-slice images. Two
 * small layouts are shared by the atlas, store and image tests, so changing a number in them
 * shifts expectations in several places. Image tests read their results from a recorded draw list,
 * which lets them compare rectangles and texture corners without a screen.
 */
#include <gtest/gtest.h>

#include "runtime/display/AtlasStore.h"
#include "runtime/display/Image.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/display/TextNumbers.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/display/XmlReader.h"
#include "tests/support/TraceCapture.h"

namespace {

TEST(XmlReader, ReadsElementsAttributesTextAndEntities) {
    const char* doc =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- art -->\n<!DOCTYPE a [ <!ENTITY x \"y\"> ]>\n"
        "<root a='1' b=\"&lt;&amp;&#65;&#x42;\">\n  <item name=\"x\"/>\n  text <![CDATA[<raw>]]>\n"
        "  <item name=\"\xD0\x96\"></item>\n</root>\n";
    std::string err;
    auto root = rt::XmlReader::parse(doc, &err);
    ASSERT_TRUE(root) << err;
    EXPECT_EQ(root->name, "root");
    EXPECT_EQ(*root->attribute("a"), "1");
    EXPECT_EQ(*root->attribute("b"), "<&AB");
    ASSERT_EQ(root->childrenNamed("item").size(), 2u);
    // Text lies between the two items, yet the second one is still children[1], so text takes no
    // slot among the children. The two-byte UTF-8 name must come through byte for byte.
    EXPECT_EQ(*root->children[1].attribute("name"), "\xD0\x96");
    // CDATA is joined to the text before it, and its angle brackets stay plain characters instead
    // of opening an element.
    EXPECT_NE(root->text.find("text <raw>"), std::string::npos);
    EXPECT_EQ(root->children[0].line, 5);
}

TEST(XmlReader, MalformedDocumentsGiveALineAndAReason) {
    const struct {
        const char* doc;
        const char* reason;
    } cases[] = {
        {"", "no root element"},
        {"<a>", "not closed"},
        {"<a></b>", "closes"},
        {"<a b=1/>", "quoted"},
        {"<a b=\"1\" b=\"2\"/>", "twice"},
        {"<a b=\"1\"c=\"2\"/>", "blank"},
        {"<a>&bogus;</a>", "unknown entity"},
        {"<a>&#xD800;</a>", "out of range"},
        {"<a/><b/>", "after the root"},
        {"<a b=\"<\"/>", "'<'"},
        {"<a><!-- open </a>", "unterminated comment"},
        {"<a>\n\n<b></a>", "line 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc);
        std::string err;
        EXPECT_FALSE(rt::XmlReader::parse(c.doc, &err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    // These elements are never closed either, so a parser without a depth limit would fail with a
    // different reason. Looking for "deeply" shows that the limit stopped it first.
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "<a>";
    std::string err;
    EXPECT_FALSE(rt::XmlReader::parse(deep, &err));
    EXPECT_NE(err.find("deeply"), std::string::npos);
}

// The negative frame offsets of "trimmed" place its 20 x 10 stored pixels at (3, 4) inside a 30 x
// 20 box. One of the bonus names starts its last part with a small letter, which the prefix and
// ordering checks depend on.
const char* kAtlas0 = R"(<?xml version="1.0" encoding="UTF-8"?>
<TextureAtlas imagePath="atlas0.png">
  <SubTexture name="btn/green_btn@2x" x="0" y="0" width="100" height="40"/>
  <SubTexture name="amination/bonus/BonusButton0010" x="100" y="0" width="10" height="10"/>
  <SubTexture name="amination/bonus/bonusButton0002" x="110" y="0" width="10" height="10"/>
  <SubTexture name="trimmed" x="0" y="40" width="20" height="10" frameX="-3" frameY="-4" frameWidth="30" frameHeight="20"/>
  <SubTexture name="turned" x="20" y="40" width="10" height="30" rotated="true"/>
</TextureAtlas>)";

// The green button repeats a name from the first layout with a width of 5 instead of 100, so the
// width alone tells which atlas answered.
const char* kAtlas1 = R"(<TextureAtlas imagePath="atlas1.png">
  <SubTexture name="amination/bonus/BonusButton0001" x="0" y="0" width="10" height="10"/>
  <SubTexture name="btn/green_btn@2x" x="10" y="0" width="5" height="5"/>
  <SubTexture name="slots/frame" x="0" y="10" width="13" height="13"/>
</TextureAtlas>)";

// A failed parse is reported here but null is still returned, because the fatal gtest assertions
// need a void function. The 128 x 128 texture holds every region of both layouts, the furthest
// edges being x = 120 and y = 70.
std::shared_ptr<rt::TextureAtlas> atlas(const char* xml, const char* image) {
    std::string err;
    auto a = rt::TextureAtlas::fromXml(rt::Texture::empty(128, 128, rt::TextureFormat::Bgra, image), xml, &err);
    EXPECT_TRUE(a) << err;
    return a;
}

TEST(TextureAtlas, ReadsRegionsFramesAndRotation) {
    auto a = atlas(kAtlas0, "atlas0.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->imagePath(), "atlas0.png");
    EXPECT_EQ(a->size(), 5u);
    auto btn = a->getTexture("btn/green_btn@2x");
    ASSERT_TRUE(btn);
    EXPECT_EQ(btn, a->getTexture("btn/green_btn@2x"));  // the same object every time
    EXPECT_EQ(btn->width(), 100);
    // A region is a view into the atlas texture, so its root is that very object and not a copy.
    EXPECT_EQ(&btn->root(), a->texture().get());

    auto trimmed = a->getTexture("trimmed");
    // The size comes from the frame, not from the 20 x 10 pixels that are stored; drawRect then
    // says where those pixels sit inside it.
    EXPECT_EQ(trimmed->width(), 30);
    EXPECT_EQ(trimmed->height(), 20);
    EXPECT_EQ(trimmed->drawRect(), rt::Rect(3, 4, 20, 10));

    // Stored turned clockwise: upright it is 30 wide and 10 high; its upright top-left is the
    // stored region's top-right.
    auto turned = a->getTexture("turned");
    EXPECT_EQ(turned->width(), 30);
    EXPECT_EQ(turned->height(), 10);
    // Corners run top-left, top-right, bottom-left, bottom-right. The stored region spans x 20 to
    // 30 and y 40 to 70, so going right along the upright picture means going down the stored one:
    // (30, 40) to (30, 70).
    const auto uv = turned->uvCorners();
    EXPECT_EQ(uv[0], rt::Point(30, 40));
    EXPECT_EQ(uv[1], rt::Point(30, 70));
    EXPECT_EQ(uv[2], rt::Point(20, 40));
    EXPECT_EQ(uv[3], rt::Point(20, 70));
    EXPECT_EQ(a->getTexture("missing"), nullptr);
}

TEST(TextureAtlas, MalformedLayoutsAreRefusedAndBadEntriesLeftOut) {
    testsupport::TraceCapture trace;
    const struct {
        const char* xml;
        const char* reason;
    } refused[] = {
        {"<TextureAtlas><SubTexture name=\"a\" x=\"0\"", "malformed layout"},
        {"<Atlas/>", "not <TextureAtlas>"},
        {"not xml at all", "malformed layout"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.xml);
        std::string err;
        EXPECT_FALSE(rt::TextureAtlas::fromXml(rt::Texture::empty(8, 8), c.xml, &err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    std::string err;
    // Without a texture there is nothing to cut regions from, so even a well-formed layout gives
    // no atlas.
    EXPECT_FALSE(rt::TextureAtlas::fromXml(nullptr, kAtlas1, &err));

    // On an 8 x 8 texture the "outside" entry would reach 6 + 4 = 10 and is dropped. One bad entry
    // costs only itself; the atlas is still built from the rest.
    const char* partly = R"(<TextureAtlas>
      <SubTexture name="good" x="0" y="0" width="4" height="4"/>
      <SubTexture x="0" y="0" width="4" height="4"/>
      <SubTexture name="nan" x="zero" y="0" width="4" height="4"/>
      <SubTexture name="nowidth" x="0" y="0" height="4"/>
      <SubTexture name="negative" x="0" y="0" width="-4" height="4"/>
      <SubTexture name="outside" x="6" y="6" width="4" height="4"/>
      <SubTexture name="good" x="1" y="1" width="2" height="2"/>
    </TextureAtlas>)";
    // Messages from the refused layouts above must not satisfy the checks below.
    trace.clear();
    auto a = rt::TextureAtlas::fromXml(rt::Texture::empty(8, 8), partly, &err, "partly");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getNames(), std::vector<std::string>{"good"});
    EXPECT_EQ(a->getTexture("good")->width(), 4);  // the first of a repeated name is kept
    EXPECT_TRUE(trace.contains("without a name"));
    EXPECT_TRUE(trace.contains("\"nan\" has a missing or bad value"));
    EXPECT_TRUE(trace.contains("\"nowidth\" has a missing or bad value"));
    EXPECT_TRUE(trace.contains("\"outside\" lies outside"));
    EXPECT_TRUE(trace.contains("appears twice"));
}

TEST(AtlasStore, FindsRegionsAcrossAtlasesAndListsPrefixesByNameIgnoringCase) {
    rt::AtlasStore store;
    store.addAtlas("TEXTURE_ATLAS_NAME_0", atlas(kAtlas0, "atlas0.png"));
    store.addAtlas("TEXTURE_ATLAS_NAME_1", atlas(kAtlas1, "atlas1.png"));
    ASSERT_TRUE(store.getTexture("slots/frame"));
    EXPECT_EQ(store.getTexture("slots/frame")->root().name(), "atlas1.png");
    // A name in both atlases comes from the one registered first.
    EXPECT_EQ(store.getTexture("btn/green_btn@2x")->width(), 100);
    EXPECT_EQ(store.getTexture("nowhere"), nullptr);

    // Matching the prefix respects case, so "bonusButton0002" is missing here, while the order of
    // the matches ignores it.
    EXPECT_EQ(store.getTextureNames("amination/bonus/BonusButton"),
              (std::vector<std::string>{"amination/bonus/BonusButton0001", "amination/bonus/BonusButton0010"}));
    // The three names come from two atlases and are merged into one order. A plain byte comparison
    // would put the small "b" last instead of between 0001 and 0010.
    EXPECT_EQ(store.getTextureNames("amination/bonus/"),
              (std::vector<std::string>{"amination/bonus/BonusButton0001", "amination/bonus/bonusButton0002",
                                        "amination/bonus/BonusButton0010"}));
    // Textures come in the same order as the names, which is what lets a numbered sequence be
    // played as frames.
    const auto frames = store.getTextures("amination/bonus/");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], store.getTexture("amination/bonus/bonusButton0002"));
    EXPECT_EQ(store.getTextureNames("btn/").size(), 1u);  // one entry per name

    auto single = rt::Texture::empty(2, 2);
    // A texture added on its own wins over a region of the same name in an atlas.
    store.addTexture("btn/green_btn@2x", single);
    EXPECT_EQ(store.getTexture("btn/green_btn@2x"), single);
    EXPECT_TRUE(store.removeAtlas("TEXTURE_ATLAS_NAME_1"));
    EXPECT_EQ(store.getTexture("slots/frame"), nullptr);
}

TEST(NameOrder, IgnoresCaseAndStaysTotal) {
    // Digits compare one by one, not as numbers, so "a10" precedes "A2". "B" and "b" differ only
    // in case and still need a fixed order, otherwise std::sort could leave them either way round.
    std::vector<std::string> names{"b", "B", "a10", "A2", "a1", "_x"};
    std::sort(names.begin(), names.end(), rt::textnum::nameLessIgnoringCase);
    // Letters compare as lower case, so "_" (below "a") comes first.
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "a1", "a10", "A2", "B", "b"}));
}

// Draws with an untransformed matrix, so the expected rectangles can be written in the node's own
// units. Order matters too: the slice tests pick pieces by index.
std::vector<rt::Rect> quadRects(const rt::DisplayObject& node) {
    std::vector<rt::Rect> out;
    const rt::DrawList list = rt::Renderer::drawWith(node, rt::Matrix());
    for (const auto* q : list.quads()) out.push_back(q->quadBounds());
    return out;
}

TEST(SlicedImages, NineSliceKeepsCornersAndStretchesTheRest) {
    auto tex = rt::Texture::empty(13, 13, rt::TextureFormat::Bgra, "frame");
    // The grid leaves 6 pixels on either side of a single centre pixel. At 204 x 154 the middle
    // therefore gets 204 - 12 = 192 by 154 - 12 = 142, and quads run row by row from the top left.
    rt::Scale9Image img(tex, rt::Rect(6, 6, 1, 1));
    img.setSize(204, 154);
    const auto rects = quadRects(img);
    ASSERT_EQ(rects.size(), 9u);
    EXPECT_EQ(rects[0], rt::Rect(0, 0, 6, 6));
    EXPECT_EQ(rects[1], rt::Rect(6, 0, 192, 6));
    EXPECT_EQ(rects[2], rt::Rect(198, 0, 6, 6));
    EXPECT_EQ(rects[4], rt::Rect(6, 6, 192, 142));
    EXPECT_EQ(rects[8], rt::Rect(198, 148, 6, 6));
    // The stretched centre samples the centre pixel only.
    const rt::DrawList list = rt::Renderer::drawWith(img, rt::Matrix());
    const auto* centre = list.quads()[4];
    EXPECT_EQ(centre->uvs[0], rt::Point(6, 6));
    EXPECT_EQ(centre->uvs[3], rt::Point(7, 7));
    EXPECT_EQ(img.width(), 204);

    // Narrower than both corners: the corners shrink alike, the middle goes.
    img.setSize(6, 13);
    const auto narrow = quadRects(img);
    ASSERT_EQ(narrow.size(), 6u);
    EXPECT_EQ(narrow[0], rt::Rect(0, 0, 3, 6));
    EXPECT_EQ(narrow[1], rt::Rect(3, 0, 3, 6));
}

TEST(SlicedImages, ThreeSliceAlongItsDirection) {
    auto tex = rt::Texture::empty(40, 103, rt::TextureFormat::Bgra, "orange");
    // The first 18 pixels and the last 40 - 19 = 21 keep their width, and the one between them
    // takes 392 - 39 = 353.
    rt::Scale3Image wide(tex, 18, 1);
    wide.setSize(392, 103);
    auto rects = quadRects(wide);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], rt::Rect(0, 0, 18, 103));
    EXPECT_EQ(rects[1], rt::Rect(18, 0, 353, 103));
    EXPECT_EQ(rects[2], rt::Rect(371, 0, 21, 103));

    auto thumb = rt::Texture::empty(12, 100, rt::TextureFormat::Bgra, "scroll");
    rt::Scale3Image tall(thumb, 10, 70, rt::Scale3Image::Direction::Vertical);
    // Only the height is set, so the width stays at the texture's 12. The ends keep 10 and 100 -
    // 80 = 20, and the middle stretches to 270.
    tall.setHeight(300);
    rects = quadRects(tall);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], rt::Rect(0, 0, 12, 10));
    EXPECT_EQ(rects[1], rt::Rect(0, 10, 12, 270));
    EXPECT_EQ(rects[2], rt::Rect(0, 280, 12, 20));
}

TEST(Images, TrimmedAndScaledRegionsDrawWhereTheirPixelsBelong) {
    auto a = atlas(kAtlas0, "atlas0.png");
    rt::Image img(a->getTexture("trimmed"));
    EXPECT_EQ(img.width(), 30);
    EXPECT_EQ(img.height(), 20);
    auto rects = quadRects(img);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], rt::Rect(3, 4, 20, 10));
    // The offset inside the frame scales along with the pixels: 60 / 30 = 2 turns (3, 4) into (6,
    // 8).
    img.setSize(60, 40);  // twice the size: the trimmed pixels scale with it
    rects = quadRects(img);
    EXPECT_EQ(rects[0], rt::Rect(6, 8, 40, 20));
    // A new texture keeps the image's size until it is readjusted.
    img.setTexture(a->getTexture("btn/green_btn@2x"));
    EXPECT_EQ(img.width(), 60);
    img.readjustSize();
    EXPECT_EQ(img.width(), 100);
}

}  // namespace
