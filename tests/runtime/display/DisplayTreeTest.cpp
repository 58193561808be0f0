/*
 * Pins down how the display tree behaves: child order under index operations, lookups, the notices
 * sent when nodes join or leave the stage, bounds and coordinate conversion, and the JSON dump.
 * Child order is compared as one string of names. The event tests share a stage and a log of what
 * was heard, so a missing, extra or misplaced notice fails the same comparison. The bounds tests
 * compare with rectangles worked out by hand, in a space where y grows downwards.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "runtime/display/DisplayStage.h"
#include "runtime/display/DisplayTreeDump.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/TextField.h"
#include "tests/runtime/display/DisplayTestSupport.h"
#include "tests/support/TraceCapture.h"

namespace {

using displaytest::childNames;
using displaytest::quad;
using displaytest::sprite;
using Nodes = std::map<std::string, std::shared_ptr<rt::Sprite>>;

// One operation on a parent that starts as "a b c d", with the child names expected afterwards,
// bottom first. The map also gives the operation nodes that are not yet in the parent.
struct IndexCase {
    const char* what;
    std::function<void(rt::Sprite&, Nodes&)> op;
    const char* expected;
};

TEST(DisplayTree, ChildIndexOperations) {
    const IndexCase cases[] = {
        {"addChild appends", [](rt::Sprite& p, Nodes& n) { p.addChild(n["e"]); }, "a b c d e"},
        {"addChildAt 0 goes lowest", [](rt::Sprite& p, Nodes& n) { p.addChildAt(n["e"], 0); }, "e a b c d"},
        {"addChildAt in the middle", [](rt::Sprite& p, Nodes& n) { p.addChildAt(n["e"], 2); }, "a b e c d"},
        {"addChildAt past the end is refused", [](rt::Sprite& p, Nodes& n) { p.addChildAt(n["e"], 5); }, "a b c d"},
        {"addChildAt below 0 is refused", [](rt::Sprite& p, Nodes& n) { p.addChildAt(n["e"], -1); }, "a b c d"},
        {"re-adding a child moves it to the top", [](rt::Sprite& p, Nodes& n) { p.addChild(n["b"]); }, "a c d b"},
        {"re-adding at an index moves it there", [](rt::Sprite& p, Nodes& n) { p.addChildAt(n["c"], 0); }, "c a b d"},
        {"removeChildAt", [](rt::Sprite& p, Nodes&) { p.removeChildAt(1); }, "a c d"},
        {"removeChildAt out of range", [](rt::Sprite& p, Nodes&) { p.removeChildAt(4); }, "a b c d"},
        {"removeChild of a stranger", [](rt::Sprite& p, Nodes& n) { p.removeChild(n["e"].get()); }, "a b c d"},
        {"removeChildren range", [](rt::Sprite& p, Nodes&) { p.removeChildren(1, 2); }, "a d"},
        {"removeChildren all", [](rt::Sprite& p, Nodes&) { p.removeChildren(); }, ""},
        {"setChildIndex up", [](rt::Sprite& p, Nodes& n) { p.setChildIndex(n["a"].get(), 3); }, "b c d a"},
        {"setChildIndex down", [](rt::Sprite& p, Nodes& n) { p.setChildIndex(n["d"].get(), 0); }, "d a b c"},
        {"setChildIndex out of range", [](rt::Sprite& p, Nodes& n) { p.setChildIndex(n["a"].get(), 4); }, "a b c d"},
        {"swapChildren", [](rt::Sprite& p, Nodes& n) { p.swapChildren(n["a"].get(), n["d"].get()); }, "d b c a"},
        {"swapChildrenAt", [](rt::Sprite& p, Nodes&) { p.swapChildrenAt(1, 2); }, "a c b d"},
        {"sortChildren",
         [](rt::Sprite& p, Nodes&) {
             // The comparison answers whether x belongs below y, so "greater name first" turns the
             // order around.
             p.sortChildren([](const rt::DisplayObject& x, const rt::DisplayObject& y) { return x.name() > y.name(); });
         },
         "d c b a"},
        {"a child of another parent moves here",
         [](rt::Sprite& p, Nodes& n) {
             // Nothing takes e out of its first parent here: addChildAt has to do that itself, or
             // e would be listed under two parents at once.
             n["other"]->addChild(n["e"]);
             p.addChildAt(n["e"], 1);
             EXPECT_EQ(n["other"]->numChildren(), 0);
         },
         "a e b c d"},
        {"a container cannot go inside itself",
         [](rt::Sprite& p, Nodes& n) {
             // The parent is offered to its own child a. Accepting it would close a ring in the
             // tree, so the call must leave the order as it was.
             auto self = std::static_pointer_cast<rt::Sprite>(p.handle());
             n["a"]->addChild(self);
         },
         "a b c d"},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TraceCapture trace;
        auto parent = sprite("p");
        Nodes n;
        // Each case gets fresh nodes, so no operation sees the order left by the one before. "e"
        // and "other" start without a parent.
        for (const char* name : {"a", "b", "c", "d", "e", "other"}) n[name] = sprite(name);
        for (const char* name : {"a", "b", "c", "d"}) parent->addChild(n[name]);
        c.op(*parent, n);
        EXPECT_EQ(childNames(*parent), c.expected);
        // The order alone would not show a stale back pointer, so each remaining child is also
        // asked for its parent.
        for (const auto& child : parent->children()) EXPECT_EQ(child->parent(), parent.get());
    }
}

TEST(DisplayTree, LookupsByIndexNameAndPath) {
    auto root = sprite("root");
    auto panel = sprite("panel");
    auto ok = quad("ok", 10, 10);
    root->addChild(sprite("first"));
    root->addChild(panel);
    panel->addChild(ok);
    // A negative index of -1 means the last child; here that is panel, at index 1 of two children.
    EXPECT_EQ(root->getChildAt(-1), panel);
    EXPECT_EQ(root->getChildAt(0)->name(), "first");
    // Index 2 equals the number of children and so is already out of range.
    EXPECT_EQ(root->getChildAt(2), nullptr);
    EXPECT_EQ(root->getChildByName("panel"), panel);
    EXPECT_EQ(root->getChildByPath("panel/ok"), ok);
    // Empty parts of a path are skipped, so leading, doubled and trailing slashes change nothing.
    EXPECT_EQ(root->getChildByPath("/panel//ok/"), ok);
    EXPECT_EQ(root->getChildByPath("panel/missing"), nullptr);
    // "ok" is a quad and has no children to search; the path must end in null there and not in a
    // failed cast.
    EXPECT_EQ(root->getChildByPath("panel/ok/deeper"), nullptr);
    EXPECT_EQ(root->getChildIndex(panel.get()), 1);
    // An index exists only for direct children, so the grandchild gives -1, while contains() below
    // looks through all levels and counts the node itself.
    EXPECT_EQ(root->getChildIndex(ok.get()), -1);
    EXPECT_TRUE(root->contains(ok.get()));
    EXPECT_TRUE(root->contains(root.get()));
    EXPECT_FALSE(panel->contains(root.get()));
}

TEST(DisplayTree, AChildKeptElsewhereOutlivesItsParentWithoutABackPointer) {
    auto child = quad("child", 1, 1);
    {
        // This is the only owner of the parent, so the parent is destroyed at the end of the block
        // while child is still held outside.
        auto parent = sprite("parent");
        parent->addChild(child);
        EXPECT_EQ(child->parent(), parent.get());
    }
    EXPECT_EQ(child->parent(), nullptr);
    // A node without a parent is its own root.
    EXPECT_EQ(child->root(), child.get());
}

// Gives each event test its own stage and an empty log. An entry reads type:listener<target, so
// "added:stage<a" means that the stage heard a being added.
struct StageFixture : ::testing::Test {
    rt::DisplayStage stage{960, 640};
    std::vector<std::string> heard;

    void listen(rt::DisplayObject& node, const char* type) {
        // The handler keeps a reference to the node and the bare type pointer. Both must stay
        // valid as long as the node can send events, so pass the event constants and not a
        // temporary string.
        node.addEventListener(type, [this, &node, type](rt::Event& e) {
            // Written as "?" when the target is no display object, so a wrong target shows up in
            // the comparison instead of crashing the test.
            auto* target = dynamic_cast<rt::DisplayObject*>(e.target);
            heard.push_back(std::string(type) + ":" + node.name() + "<" + (target ? target->name() : "?"));
        });
    }
};

TEST_F(StageFixture, AddedToStageReachesEveryDescendantAndAddedBubbles) {
    auto a = sprite("a"), b = sprite("b"), c = sprite("c");
    auto d = quad("d", 1, 1);
    a->addChild(b);
    a->addChild(c);
    c->addChild(d);
    // Listeners go on before the stage is joined, since the notices are sent during that one
    // addChild.
    for (auto* n : std::initializer_list<rt::DisplayObject*>{a.get(), b.get(), c.get(), d.get()}) {
        listen(*n, rt::DisplayEvents::ADDED_TO_STAGE);
    }
    listen(stage, rt::DisplayEvents::ADDED);
    stage.addChild(a);
    // The bubbling notice comes first, then the walk goes parent before child and lower sibling
    // before higher: a, b, c, and d after its parent c.
    EXPECT_EQ(heard, (std::vector<std::string>{"added:stage<a", "addedToStage:a<a", "addedToStage:b<b",
                                               "addedToStage:c<c", "addedToStage:d<d"}));
    EXPECT_EQ(d->stage(), &stage);
}

TEST_F(StageFixture, SubtreeOffStageHearsAddedToStageOnlyWhenItsRootJoins) {
    auto window = sprite("window");
    auto part = quad("part", 5, 5);
    listen(*window, rt::DisplayEvents::ADDED);  // hears its own joining and parts joining it
    listen(*part, rt::DisplayEvents::ADDED_TO_STAGE);
    window->addChild(part);
    // The window is not on a stage yet, so joining it gives part no addedToStage notice, only the
    // bubbling one at the window.
    EXPECT_EQ(heard, (std::vector<std::string>{"added:window<part"}));
    heard.clear();
    stage.addChild(window);
    EXPECT_EQ(heard, (std::vector<std::string>{"added:window<window", "addedToStage:part<part"}));
}

TEST_F(StageFixture, RemovalNoticesComeWhileStillOnStageThenTheNodeIsOut) {
    auto a = sprite("a"), b = sprite("b");
    a->addChild(b);
    stage.addChild(a);
    bool stageKnownDuringNotice = false;
    // The stage is read inside the handler, because after removeFromParent returns it is gone.
    // Listening on b, a level below the removed node, shows that descendants are told in time too.
    b->addEventListener(rt::DisplayEvents::REMOVED_FROM_STAGE,
                        [&](rt::Event&) { stageKnownDuringNotice = b->stage() == &stage; });
    listen(*a, rt::DisplayEvents::REMOVED_FROM_STAGE);
    listen(stage, rt::DisplayEvents::REMOVED);
    a->removeFromParent();
    EXPECT_TRUE(stageKnownDuringNotice);
    EXPECT_EQ(heard, (std::vector<std::string>{"removed:stage<a", "removedFromStage:a<a"}));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->stage(), nullptr);
}

TEST_F(StageFixture, MovingBetweenParentsOnStageLeavesAndJoinsAgainButReorderingIsSilent) {
    auto left = sprite("left"), right = sprite("right");
    auto item = quad("item", 1, 1), other = quad("other", 1, 1);
    stage.addChild(left);
    stage.addChild(right);
    left->addChild(item);
    left->addChild(other);
    listen(*item, rt::DisplayEvents::REMOVED_FROM_STAGE);
    listen(*item, rt::DisplayEvents::ADDED_TO_STAGE);
    // No explicit removal from left: adding to a new parent counts as leaving the stage and
    // joining it again, in that order.
    right->addChild(item);
    EXPECT_EQ(heard, (std::vector<std::string>{"removedFromStage:item<item", "addedToStage:item<item"}));
    heard.clear();
    // A second child gives right two indexes to move between: item goes from 0 to 1 and then back
    // to 0. Neither step changes its parent, so neither may send a stage notice.
    right->addChild(std::make_shared<rt::Sprite>());
    right->addChildAt(item, 1);
    right->setChildIndex(item.get(), 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(StageFixture, AHandlerThatRemovesASiblingKeepsItFromHearingTheNotice) {
    auto group = sprite("group"), first = sprite("first"), second = sprite("second");
    group->addChild(first);
    group->addChild(second);
    // first stands below second and is told earlier, so second is already off the stage when its
    // turn would come. The walk has to notice that, even if it gathered the nodes beforehand.
    first->addEventListener(rt::DisplayEvents::ADDED_TO_STAGE, [&](rt::Event&) { second->removeFromParent(); });
    listen(*second, rt::DisplayEvents::ADDED_TO_STAGE);
    stage.addChild(group);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(childNames(*group), "first");
}

// The box's own transform and the rectangle it must cover in its parent. Rotation is in radians,
// and the pivot is in the box's unscaled coordinates.
struct BoundsCase {
    const char* what;
    double scaleX, scaleY, rotation, pivotX, pivotY;
    rt::Rect expected;
};

// Compares with a tolerance, because the sine and cosine of multiples of pi are not exact in
// floating point.
void expectRect(const rt::Rect& got, const rt::Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.width, want.width, 1e-9);
    EXPECT_NEAR(got.height, want.height, 1e-9);
}

TEST(DisplayBounds, NegativeScaleRotationAndPivot) {
    constexpr double q = std::numbers::pi / 2;
    // Scaling comes before turning, and the position is added last. A clockwise quarter turn takes
    // (x, y) to (-y, x), so the 100 x 50 box covers x -50 to 0 and y 0 to 100; moved by 10, 20
    // that gives -40, 20, 50 x 100. With the pivot 50, 25 taken off first, the turned box reaches
    // from -25, -50 to 25, 50 and lands at -15, -30.
    const BoundsCase cases[] = {
        {"plain", 1, 1, 0, 0, 0, {10, 20, 100, 50}},
        {"mirrored left", -1, 1, 0, 0, 0, {-90, 20, 100, 50}},
        {"flipped up, doubled", 1, -2, 0, 0, 0, {10, -80, 100, 100}},
        {"quarter turn clockwise", 1, 1, q, 0, 0, {-40, 20, 50, 100}},
        {"quarter turn about the centre", 1, 1, q, 50, 25, {-15, -30, 50, 100}},
        {"mirrored and turned back", -1, 1, -q, 0, 0, {10, 20, 50, 100}},
        {"half turn", 1, 1, std::numbers::pi, 0, 0, {-90, -30, 100, 50}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = sprite("parent");
        auto box = quad("box", 100, 50);
        parent->addChild(box);
        box->setPosition(10, 20);
        box->setScaleX(c.scaleX);
        box->setScaleY(c.scaleY);
        box->setRotation(c.rotation);
        box->setPivot(c.pivotX, c.pivotY);
        expectRect(box->getBounds(parent.get()), c.expected);
        // Width is measured in the parent's space, so after a quarter turn it is the box's height,
        // 50.
        EXPECT_NEAR(box->width(), c.expected.width, 1e-9);
        // In its own space a node's transform has no part, whatever the case has set.
        expectRect(box->getBounds(box.get()), {0, 0, 100, 50});
    }
}

TEST(DisplayBounds, NestedSpacesAndSetters) {
    rt::DisplayStage stage(960, 640);
    auto outer = sprite("outer"), inner = sprite("inner");
    auto box = quad("box", 10, 10);
    stage.addChild(outer);
    outer->addChild(inner);
    inner->addChild(box);
    outer->setPosition(100, 100);
    outer->setScale(2);
    inner->setPosition(5, 5);
    box->setPosition(-5, 0);
    // Step by step: the box at -5, 0 in inner is at 0, 5 in outer; doubled and moved by 100, 100
    // it is at 100, 110, with its side of 10 grown to 20.
    expectRect(box->getBounds(nullptr), {100, 110, 20, 20});
    expectRect(inner->getBounds(outer.get()), {0, 5, 10, 10});
    // Here the target lies below the measured node, so the way down has to be inverted: the
    // doubling and both offsets cancel out.
    expectRect(outer->getBounds(box.get()), {0, 0, 10, 10});
    const rt::Point g = box->localToGlobal({10, 10});
    EXPECT_NEAR(g.x, 120, 1e-9);
    EXPECT_NEAR(g.y, 130, 1e-9);
    const rt::Point l = box->globalToLocal(g);
    EXPECT_NEAR(l.x, 10, 1e-9);
    EXPECT_NEAR(l.y, 10, 1e-9);

    // Setting a size scales the node and keeps a mirroring.
    box->setScaleX(-1);
    // The content is 10 wide, so a width of 30 needs a factor of 3, and the sign set before makes
    // it -3.
    box->setWidth(30);
    EXPECT_DOUBLE_EQ(box->scaleX(), -3);
    EXPECT_DOUBLE_EQ(box->width(), 30);

    // An empty container is a point where it stands.
    auto empty = sprite("empty");
    empty->setPosition(7, 8);
    outer->addChild(empty);
    expectRect(empty->getBounds(outer.get()), {7, 8, 0, 0});
}

TEST(DisplayBounds, TurningAboutTheCentreThroughTheMatrix) {
    // A quarter turn back about the centre, placed so the new top-left is the old one.
    auto parent = sprite("parent");
    auto box = quad("box", 100, 50);
    parent->addChild(box);
    const rt::Rect b = box->getBounds(parent.get());
    // The steps apply from left to right. The centre 50, 25 goes to the origin, the box turns
    // there, and the centre then moves to 25, 50, half of the new size of 50 x 100. Turning before
    // the first shift would swing the box about its corner instead.
    const rt::Matrix m = box->transformationMatrix()
                             .then(rt::Matrix::translation(-(b.x + b.width / 2), -(b.y + b.height / 2)))
                             .then(rt::Matrix::rotation(-std::numbers::pi / 2))
                             .then(rt::Matrix::translation(b.x + b.height / 2, b.y + b.width / 2));
    box->setTransformationMatrix(m);
    expectRect(box->getBounds(parent.get()), {0, 0, 50, 100});
    EXPECT_NEAR(box->rotation(), -std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(box->scaleX(), 1, 1e-12);

    // A mirror survives the round trip as a negative scale.
    box->setTransformationMatrix(rt::Matrix(-2, 0, 0, 3, 4, 5));
    // The same matrix could also be read as a half turn with scales 2 and -3. The test settles on
    // the reading where the mirroring stays in scaleX.
    EXPECT_NEAR(box->scaleX(), -2, 1e-12);
    EXPECT_NEAR(box->scaleY(), 3, 1e-12);
    EXPECT_EQ(box->transformationMatrix(), rt::Matrix(-2, 0, 0, 3, 4, 5));
}

TEST(DisplayTree, DumpNamesKindsTextsAndChildren) {
    rt::DisplayStage stage(960, 640);
    auto panel = sprite("panel");
    // The byte FF cannot occur in UTF-8, so this text is invalid on purpose.
    auto label = std::make_shared<rt::TextField>(100, 20, "Shop \xFF");
    label->setName("label");
    label->setPosition(3, 4);
    // Two frames, so that frame 1 exists and differs from the starting frame.
    auto clip = std::make_shared<rt::MovieClip>(
        std::vector<rt::TexturePtr>{rt::Texture::empty(4, 4), rt::Texture::empty(4, 4)});
    clip->setName("anim");
    clip->setCurrentFrame(1);
    stage.addChild(panel);
    panel->addChild(label);
    panel->addChild(clip);
    panel->setVisible(false);
    // Reading the text back with an independent parser also shows that the dump is well-formed
    // JSON. The panel is hidden by now, yet it and its children must still be listed.
    const nlohmann::json j = nlohmann::json::parse(*rt::DisplayTreeDump::toValue(stage).toJsonText());
    EXPECT_EQ(j["kind"], "Stage");
    const auto& p = j["children"][0];
    EXPECT_EQ(p["name"], "panel");
    EXPECT_EQ(p["kind"], "Sprite");
    EXPECT_EQ(p["visible"], false);
    EXPECT_EQ(p["children"][0]["text"], "Shop \xEF\xBF\xBD");  // a stray byte becomes U+FFFD
    EXPECT_EQ(p["children"][0]["x"], 3.0);
    EXPECT_FALSE(p["children"][0].contains("children"));
    EXPECT_EQ(p["children"][1]["frame"], 1);
    // nlohmann's dump() throws on strings that are not valid UTF-8, so this would catch a stray
    // byte that got through.
    EXPECT_NO_THROW((void)j.dump());
}

}  // namespace
