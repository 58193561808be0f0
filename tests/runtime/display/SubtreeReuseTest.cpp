/*
 * Checks that a subtree's drawing, kept from earlier frames, is taken again only while it is still
 * right. A subtree is drawn when first seen, drawn once more and kept when it comes back unchanged
 * under the same state, and taken as kept from the third frame on. The main test puts two equal
 * trees through each change: one may reuse its drawings, the other is marked changed before every
 * draw and serves as the reference. The remaining tests count render calls, change a filter behind
 * its node's back and resize the stage.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "runtime/display/BlurFilter.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/HeadlessBackend.h"
#include "runtime/display/Image.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/RenderContext.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/display/TextField.h"
#include "tests/runtime/display/DisplayTestSupport.h"

namespace {

using displaytest::quad;
using displaytest::sprite;

// Textures shared by the trees of one case, so that two trees draw comparable lists.
struct Art {
    // One case disposes this texture, so a set of textures must not be carried over from one case
    // to the next.
    rt::TexturePtr icon = rt::Texture::fromColor(8, 8, 0xFF00FF00, "icon");
    // Its size differs from the icon's 8 x 8, so fitting an image to it changes the geometry as
    // well as the texture.
    rt::TexturePtr other = rt::Texture::fromColor(16, 4, 0xFF0000FF, "other");
    // With the grid (4, 4, 4, 4) used below, 12 x 12 splits into nine equal cells of 4 x 4.
    rt::TexturePtr sliced = rt::Texture::fromColor(12, 12, 0xFFFF0000, "sliced");
    rt::TexturePtr frame1 = rt::Texture::fromColor(4, 4, 0xFF111111, "frame1");
    rt::TexturePtr frame2 = rt::Texture::fromColor(4, 4, 0xFF222222, "frame2");
    std::shared_ptr<rt::BitmapFont> font = displaytest::testFont();
};

// A small scene with one node of each kind: the root holds the panel and top, the panel holds the
// background, texts, images and inner, and inner holds the dot and the movie clip. Changes to the
// dot are three levels below the root, so they show whether a change reaches every kept drawing
// above it.
struct Tree {
    std::shared_ptr<rt::Sprite> root = sprite("root");
    std::shared_ptr<rt::Sprite> panel = sprite("panel");
    std::shared_ptr<rt::Sprite> inner = sprite("inner");
    std::shared_ptr<rt::Quad> bg = quad("bg", 100, 50, 0x336699);
    std::shared_ptr<rt::Quad> dot = quad("dot", 3, 3, 0xFF0000);
    std::shared_ptr<rt::Quad> top = quad("top", 5, 5, 0x00FF00);
    std::shared_ptr<rt::TextField> label;
    std::shared_ptr<rt::TextField> pending;
    std::shared_ptr<rt::Image> icon;
    std::shared_ptr<rt::Scale9Image> frame;
    std::shared_ptr<rt::MovieClip> clip;

    explicit Tree(const Art& art) {
        label = std::make_shared<rt::TextField>(60, 20, "AB", "REUSE_FONT", 10, 0x202020);
        // No font has this name while the tree is built. Registering one later must change the
        // drawing although no node was touched.
        pending = std::make_shared<rt::TextField>(60, 20, "CD", "LATE_FONT", 10, 0x202020);
        icon = std::make_shared<rt::Image>(art.icon);
        frame = std::make_shared<rt::Scale9Image>(art.sliced, rt::Rect(4, 4, 4, 4));
        clip = std::make_shared<rt::MovieClip>(std::vector<rt::TexturePtr>{art.frame1, art.frame2});
        panel->setPosition(10, 20);
        inner->setPosition(30, 5);
        // The dot and the clip's 4 x 4 frame at (10, 10) both fit inside, so this clip cuts
        // nothing until a case makes it smaller or takes it off.
        inner->setClipRect(rt::Rect(0, 0, 40, 40));
        icon->setPosition(70, 0);
        frame->setSize(30, 20);
        frame->setY(25);
        clip->setPosition(10, 10);
        top->setPosition(200, 0);
        // The order of adding is the order of drawing, which the cases on child index, swapping
        // and sorting rely on.
        root->addChild(panel);
        root->addChild(top);
        panel->addChild(bg);
        panel->addChild(label);
        panel->addChild(pending);
        panel->addChild(icon);
        panel->addChild(frame);
        panel->addChild(inner);
        inner->addChild(dot);
        inner->addChild(clip);
    }
};

// Marks every node changed without changing what it draws: nothing kept is taken.
void touchAll(rt::DisplayObject& node) {
    const bool shown = node.visible();
    // Visibility is flipped and put back, so both calls set a value that differs from the current
    // one. Setting the same value once could pass as no change.
    node.setVisible(!shown);
    node.setVisible(shown);
    // Goes down into hidden containers too, so no node below keeps its old state.
    if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(&node)) {
        for (const rt::DisplayObjectPtr& child : c->children()) touchAll(*child);
    }
}

// Draws one frame with a new context but always the same matrix, alpha and clip, so between two
// calls only the tree can differ. What is kept must therefore outlive the context. The count of
// reuses is for this frame alone.
rt::DrawList drawOf(const rt::DisplayObject& root, uint64_t* reused = nullptr) {
    rt::DrawList out;
    rt::RenderContext rc(out, rt::Matrix(), 1, rt::Rect(0, 0, 500, 500));
    rc.drawObject(root);
    if (reused) *reused = rc.reused();
    return out;
}

struct SubtreeReuse : ::testing::Test {
    // Fonts are registered by name for the whole process, so they are taken out again even when a
    // test ends early on a failed assertion.
    void TearDown() override {
        rt::TextField::unregisterBitmapFont("REUSE_FONT");
        rt::TextField::unregisterBitmapFont("LATE_FONT");
    }
};

// One case of the main test. Both functions run once for each of the two trees but with the same
// textures and fonts, so a change to those is made twice and must bear it.
struct Change {
    const char* name;
    std::function<void(Tree&, const Art&)> apply;
    // Done to both trees before the first frame, when the change builds on an earlier state.
    std::function<void(Tree&, const Art&)> prepare = nullptr;
    // Guards against cases that prove nothing: a change expected to show must make the frame
    // differ from the one before it.
    bool shows = true;  // false: the change is one that a flattened drawing hides
};

// Every kind of change that alters a drawing, made once the tree's drawing is kept: the next
// frame must draw what the same tree draws when nothing is kept.
TEST_F(SubtreeReuse, EveryChangeBelowAKeptDrawingShowsInTheNextFrame) {
    const std::vector<Change> changes = {
        {"x of a deep leaf", [](Tree& t, const Art&) { t.dot->setX(7); }},
        {"y of a container", [](Tree& t, const Art&) { t.inner->setY(9); }},
        {"position", [](Tree& t, const Art&) { t.panel->setPosition(1, 2); }},
        {"scaleX", [](Tree& t, const Art&) { t.bg->setScaleX(0.5); }},
        {"scaleY", [](Tree& t, const Art&) { t.bg->setScaleY(2); }},
        {"scale", [](Tree& t, const Art&) { t.inner->setScale(1.5); }},
        {"rotation", [](Tree& t, const Art&) { t.dot->setRotation(std::numbers::pi / 3); }},
        {"skewX", [](Tree& t, const Art&) { t.bg->setSkewX(0.2); }},
        {"skewY", [](Tree& t, const Art&) { t.bg->setSkewY(0.2); }},
        {"pivot", [](Tree& t, const Art&) { t.icon->setPivot(4, 4); }},
        {"alpha of a leaf", [](Tree& t, const Art&) { t.dot->setAlpha(0.5); }},
        {"alpha of a container", [](Tree& t, const Art&) { t.panel->setAlpha(0.25); }},
        {"alpha of the root", [](Tree& t, const Art&) { t.root->setAlpha(0.5); }},
        {"hidden leaf", [](Tree& t, const Art&) { t.dot->setVisible(false); }},
        {"hidden container", [](Tree& t, const Art&) { t.inner->setVisible(false); }},
        {"shown again", [](Tree& t, const Art&) { t.inner->setVisible(true); },
         [](Tree& t, const Art&) { t.inner->setVisible(false); }},
        {"width", [](Tree& t, const Art&) { t.icon->setWidth(20); }},
        {"height", [](Tree& t, const Art&) { t.icon->setHeight(3); }},
        {"transformation matrix",
         [](Tree& t, const Art&) {
             t.dot->setTransformationMatrix({2, 0, 0, 3, 1, 1});
         }},
        {"filter set", [](Tree& t, const Art&) { t.inner->setFilter(std::make_shared<rt::BlurFilter>(2, 2)); }},
        {"filter taken off", [](Tree& t, const Art&) { t.inner->setFilter(nullptr); },
         [](Tree& t, const Art&) { t.inner->setFilter(std::make_shared<rt::BlurFilter>(2, 2)); }},
        {"leaf disposed", [](Tree& t, const Art&) { t.dot->dispose(); }},
        {"container disposed", [](Tree& t, const Art&) { t.inner->dispose(); }},
        {"child removed", [](Tree& t, const Art&) { t.dot->removeFromParent(); }},
        {"child added deep", [](Tree& t, const Art&) { t.inner->addChild(quad("new", 4, 4, 0x0000FF)); }},
        {"child added at the bottom", [](Tree& t, const Art&) { t.panel->addChildAt(quad("under", 4, 4), 0); }},
        {"child moved to another parent", [](Tree& t, const Art&) { t.inner->addChild(t.bg); }},
        {"child index", [](Tree& t, const Art&) { t.inner->setChildIndex(t.clip.get(), 0); }},
        {"children swapped", [](Tree& t, const Art&) { t.panel->swapChildren(t.bg.get(), t.icon.get()); }},
        {"children sorted",
         [](Tree& t, const Art&) {
             // Names are sorted in falling order, so "inner", the last child so far, moves ahead
             // of "b" and the order is sure to change.
             t.panel->sortChildren(
                 [](const rt::DisplayObject& a, const rt::DisplayObject& b) { return a.name() > b.name(); });
         },
         [](Tree& t, const Art&) {
             t.bg->setName("b");
             t.icon->setName("a");
         }},
        {"clip rect", [](Tree& t, const Art&) { t.inner->setClipRect(rt::Rect(0, 0, 2, 2)); }},
        {"clip rect taken off", [](Tree& t, const Art&) { t.inner->setClipRect(std::nullopt); }},
        {"flattened then changed below", [](Tree& t, const Art&) { t.dot->setColor(0xFFFFFF); },
         [](Tree& t, const Art&) { t.inner->flatten(); }, false},
        {"flattened again",
         [](Tree& t, const Art&) {
             // The colour alone would stay hidden behind the flattened drawing. Flattening again
             // takes a new one with the white dot in it.
             t.dot->setColor(0xFFFFFF);
             t.inner->flatten();
         },
         [](Tree& t, const Art&) { t.inner->flatten(); }},
        {"unflattened",
         [](Tree& t, const Art&) {
             // Changed while still flattened, so the white can only appear once the flattened
             // drawing is given up.
             t.dot->setColor(0xFFFFFF);
             t.inner->unflatten();
         },
         [](Tree& t, const Art&) { t.inner->flatten(); }},
        {"cached drawing cleared",
         [](Tree& t, const Art&) {
             t.dot->setColor(0xFFFFFF);
             // The call starts at the dot and must reach the flattened container above it.
             t.dot->clearCachedDrawingUpward();
         },
         [](Tree& t, const Art&) { t.inner->flatten(); }},
        {"quad size", [](Tree& t, const Art&) { t.bg->setSize(80, 40); }},
        {"quad colour", [](Tree& t, const Art&) { t.bg->setColor(0x123456); }},
        {"quad corner colour", [](Tree& t, const Art&) { t.dot->setVertexColor(2, 0x00FFFF); }},
        {"image texture", [](Tree& t, const Art& a) { t.icon->setTexture(a.other); }},
        {"image fitted to its texture", [](Tree& t, const Art&) { t.icon->readjustSize(); },
         [](Tree& t, const Art& a) { t.icon->setTexture(a.other); }},
        {"texture disposed", [](Tree&, const Art& a) { a.icon->dispose(); }},
        {"movie clip frame", [](Tree& t, const Art&) { t.clip->setCurrentFrame(1); }},
        {"text", [](Tree& t, const Art&) { t.label->setText("ABC"); }},
        {"font name", [](Tree& t, const Art&) { t.label->setFontName("LATE_FONT"); }},
        {"font size", [](Tree& t, const Art&) { t.label->setFontSize(20); }},
        {"text colour", [](Tree& t, const Art&) { t.label->setColor(0xFF00FF); }},
        {"horizontal alignment", [](Tree& t, const Art&) { t.label->setHAlign(rt::HAlign::Right); }},
        {"vertical alignment", [](Tree& t, const Art&) { t.label->setVAlign(rt::VAlign::Bottom); }},
        {"auto scale", [](Tree& t, const Art&) { t.label->setAutoScale(true); },
         [](Tree& t, const Art&) { t.label->setText("ABABABABABAB"); }},
        {"word wrap", [](Tree& t, const Art&) { t.label->setWordWrap(false); },
         [](Tree& t, const Art&) { t.label->setText("AB AB AB AB AB"); }},
        {"kerning", [](Tree& t, const Art&) { t.label->setKerning(false); },
         [](Tree& t, const Art&) { t.label->setText("AV"); }},
        {"leading", [](Tree& t, const Art&) { t.label->setLeading(5); },
         [](Tree& t, const Art&) { t.label->setText("AB AB AB"); }},
        {"text box", [](Tree& t, const Art&) { t.label->setSize(20, 40); }},
        {"font registered", [](Tree&, const Art& a) { rt::TextField::registerBitmapFont(a.font, "LATE_FONT"); }},
        {"font let go", [](Tree&, const Art&) { rt::TextField::unregisterBitmapFont("REUSE_FONT"); }},
        {"sliced size", [](Tree& t, const Art&) { t.frame->setSize(50, 30); }},
        {"sliced grid", [](Tree& t, const Art&) { t.frame->setGrid(rt::Rect(2, 2, 8, 8)); }},
        {"sliced colour", [](Tree& t, const Art&) { t.frame->setColor(0x808080); }},
        {"sliced texture", [](Tree& t, const Art& a) { t.frame->setTexture(a.other); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since a case may dispose a texture or change what is
        // registered.
        const Art art;
        // An earlier case may have let this font go, and it has to be there before the trees draw
        // their labels.
        rt::TextField::registerBitmapFont(art.font, "REUSE_FONT");
        // TearDown runs only after the whole loop, so a font registered by an earlier case would
        // still be there and the pending text would have nothing to wait for.
        rt::TextField::unregisterBitmapFont("LATE_FONT");
        // Both trees use the same textures, otherwise their lists could never compare as equal.
        Tree kept(art), plain(art);
        if (c.prepare) {
            // Done before the first frame, so the drawing that gets kept already holds the earlier
            // state.
            c.prepare(kept, art);
            c.prepare(plain, art);
        }
        const auto drawPlain = [&] {
            touchAll(*plain.root);
            uint64_t none = 0;
            rt::DrawList list = drawOf(*plain.root, &none);
            // The reference is only worth something if none of it was reused, so this is checked
            // at every draw.
            EXPECT_EQ(none, 0u);
            return list;
        };
        uint64_t reused = 0;
        for (int frame = 0; frame < 2; ++frame) {  // seen, then kept
            drawOf(*kept.root);
            // The reference is drawn in step, so both trees have been through the same number of
            // frames.
            drawPlain();
        }
        const rt::DrawList before = drawOf(*kept.root, &reused);
        // Without any reuse here, the comparisons below would pass without testing it.
        EXPECT_GT(reused, 0u) << "an unchanged tree is taken as it was";
        EXPECT_TRUE(before.drawsSameAs(drawPlain()));

        c.apply(kept, art);
        c.apply(plain, art);
        const rt::DrawList after = drawOf(*kept.root);
        const rt::DrawList expected = drawPlain();
        // For the one case marked false, the flattened drawing must hide the new colour, so the
        // frame has to equal the one before.
        EXPECT_EQ(!after.drawsSameAs(before), c.shows) << "whether the change shows";
        // Differing from the old frame is not enough: the new one must also equal what a full
        // redraw gives.
        EXPECT_TRUE(after.drawsSameAs(expected)) << after.size() << " commands, " << expected.size() << " expected";
        // And the drawing kept after the change is the changed one.
        for (int frame = 0; frame < 2; ++frame) {
            // Two more frames let the changed drawing be kept, and the next one takes it. A stale
            // drawing that came back only then would be caught here.
            drawOf(*kept.root);
            drawPlain();
        }
        EXPECT_TRUE(drawOf(*kept.root).drawsSameAs(drawPlain()));
    }
}

// A quad that counts how often it is asked to draw.
class CountingQuad : public rt::Quad {
public:
    using Quad::Quad;
    void render(rt::RenderContext& ctx) const override {
        // Counted only when the quad is really asked to draw. Taking its container's kept drawing
        // leaves the number as it is.
        ++renders;
        Quad::render(ctx);
    }
    // render() is const, so the counter has to be mutable.
    mutable int renders = 0;
};

TEST_F(SubtreeReuse, AnUnchangedSubtreeIsNotDrawnAgainWhileItsNeighbourMoves) {
    auto root = sprite("root");
    auto group = sprite("group");
    auto a = std::make_shared<CountingQuad>(10, 10, 0x111111);
    auto b = std::make_shared<CountingQuad>(10, 10, 0x222222);
    auto moving = quad("moving", 5, 5);
    b->setX(20);
    group->addChild(a);
    group->addChild(b);
    root->addChild(group);
    root->addChild(moving);
    for (int frame = 0; frame < 5; ++frame) {
        // The root changes with its moving child and is drawn anew, but the group next to that
        // child is not affected.
        moving->setX(frame);
        const rt::DrawList list = drawOf(*root);
        ASSERT_EQ(list.quads().size(), 3u);
        // The quads come in the order a, b, moving, so the last one follows the frame number while
        // b stays at x = 20.
        EXPECT_EQ(list.quads()[2]->corners[0], rt::Point(frame, 0));
        EXPECT_EQ(list.quads()[1]->corners[0], rt::Point(20, 0));
    }
    EXPECT_EQ(a->renders, 2) << "seen, then kept, then taken as kept";

    b->setColor(0x333333);
    // The last colour is the moving quad's, which no call here has set.
    EXPECT_EQ(displaytest::quadColors(drawOf(*root)), (std::vector<uint32_t>{0x111111, 0x333333, 0xFFFFFF}));
    EXPECT_EQ(a->renders, 3) << "its container changed";

    // Moving the container changes the state it is drawn under: drawn anew, in its new place.
    group->setX(100);
    EXPECT_EQ(drawOf(*root).commands()[0].corners[0], rt::Point(100, 0));
    // Nothing inside the group changed, but a drawing made at x = 0 does not fit at x = 100.
    EXPECT_EQ(a->renders, 4);

    // A subtree drawn under a state that changes every frame is not kept.
    for (int frame = 0; frame < 4; ++frame) {
        // Frame 0 sets y to the 0 it already has, so this is the second frame in that place and is
        // still drawn. Frames 1 to 3 each bring a new place. That makes four more renders, from 4
        // to 8.
        group->setY(frame);
        EXPECT_EQ(drawOf(*root).commands()[0].corners[0], rt::Point(100, frame));
    }
    EXPECT_EQ(a->renders, 8);
}

TEST_F(SubtreeReuse, AFilterBelowIsDrawnWithItsParametersOfNow) {
    Art art;
    Tree t(art);
    auto blur = std::make_shared<rt::BlurFilter>(2, 2);
    t.inner->setFilter(blur);
    // Three frames, so the tree is being taken as kept when the filter changes.
    for (int i = 0; i < 3; ++i) drawOf(*t.root);
    // The filter itself is changed and not the node that has it, so no setter of a display object
    // is called to mark the tree as changed.
    blur->setBlur(6, 1);
    const rt::DrawList list = drawOf(*t.root);
    const auto open = std::find_if(list.commands().begin(), list.commands().end(), [](const rt::DrawCommand& c) {
        return c.type == rt::DrawCommand::Type::BeginFilter;
    });
    // Stops the test here when no filter was opened, since the lines below read through the
    // iterator.
    ASSERT_NE(open, list.commands().end());
    EXPECT_EQ(open->filter->blurX, 6);
    EXPECT_EQ(open->filter->blurY, 1);
}

TEST_F(SubtreeReuse, TheSameTreeUnderAnotherStageSizeIsClippedAnew) {
    rt::DisplayStage stage(300, 200);
    rt::HeadlessBackend backend;
    rt::Renderer renderer(stage, backend);
    Art art;
    Tree t(art);
    stage.addChild(t.root);
    // Enough frames for the tree's drawing to be kept under the first stage size.
    for (int i = 0; i < 3; ++i) renderer.renderFrame();
    // The first quad is the panel's background. It lies outside inner's clip rect, so it carries
    // the stage's own clip.
    EXPECT_EQ(backend.lastFrame().quads()[0]->clip, rt::Rect(0, 0, 300, 200));
    // No node in the tree changes, only the clip it is drawn under, so the kept drawing must be
    // given up for that alone.
    stage.setStageSize(100, 50);
    renderer.renderFrame();
    EXPECT_EQ(backend.lastFrame().quads()[0]->clip, rt::Rect(0, 0, 100, 50));
    // The same scene built anew on a stage of the smaller size, with no earlier frames to reuse.
    // The tree and stage are gone when the lambda returns, so the list is compared after its nodes
    // no longer exist.
    const rt::DrawList fresh = [&] {
        Tree other(art);
        rt::DisplayStage small(100, 50);
        small.addChild(other.root);
        return rt::Renderer(small, backend).composeFrame();
    }();
    EXPECT_TRUE(backend.lastFrame().drawsSameAs(fresh));
}

}  // namespace
