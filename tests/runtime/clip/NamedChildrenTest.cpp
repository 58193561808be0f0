/*
 * Checks that a name lookup which may keep its earlier answer still agrees with a fresh
 * getChildByName. The fixture loads a Face symbol, and a table of cases asks for a name, changes
 * the face and asks again. The expected child comes from the change itself, so a kept answer that
 * went stale shows as a wrong pointer.
 */
#include "runtime/clip/NamedChildren.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/runtime/clip/ClipWorld.h"

namespace {

struct NamedChildrenTest : cliptest::ClipWorld {
    NamedChildrenTest() {
        // Two children share the name mouth, one for frame 1 and one for frame 2, so moving the
        // timeline replaces the child while the name stays the same.
        load(R"({"symbols": [
            {"name": "Dot", "frames": 1},
            {"name": "Face", "frames": 2, "stops": "all", "children": [
                {"name": "eye", "symbol": "Dot"},
                {"name": "mouth", "symbol": "Dot", "frames": 1},
                {"name": "mouth", "symbol": "Dot", "frames": 2},
                {"name": "caption", "text": "Hi", "width": 20, "height": 10}]}
        ]})");
    }
};

TEST_F(NamedChildrenTest, ANameFindsTheChildOnTheListNowWhateverChangedSince) {
    struct Case {
        const char* what;
        const char* name;
        // Changes the face; returns the child the name should find after it (or null).
        std::function<rt::ClipNode*(rt::Clip& face)> change;
    };
    const std::vector<Case> cases = {
        {"nothing changes", "eye", [](rt::Clip& f) { return f.getChildByName("eye"); }},
        {"a text is found too", "caption", [](rt::Clip& f) { return f.getChildByName("caption"); }},
        {"the child is taken off", "eye",
         [](rt::Clip& f) {
             (void)f.removeChild(f.getChildByName("eye"));
             return nullptr;
         }},
        {"another takes its place", "eye",
         [](rt::Clip& f) {
             (void)f.removeChild(f.getChildByName("eye"));
             // The new clip has the old name but is another object, so comparing pointers tells it
             // from the removed eye.
             return &f.add(std::make_unique<rt::Clip>("eye"));
         }},
        {"one of the name comes on top", "eye",
         [](rt::Clip& f) {
             rt::ClipNode* first = f.getChildByName("eye");
             (void)f.add(std::make_unique<rt::Clip>("eye"));
             // With two children of one name, the one added earlier is still the answer.
             return first;
         }},
        {"the child is renamed", "eye",
         [](rt::Clip& f) {
             f.getChildByName("eye")->setName("lid");
             return nullptr;
         }},
        {"another is renamed to it", "nose",
         [](rt::Clip& f) {
             // Here the earlier question found no nose, so a remembered miss has to give way as
             // well.
             rt::ClipNode* eye = f.getChildByName("eye");
             eye->setName("nose");
             return eye;
         }},
        {"the timeline swaps the child", "mouth",
         [](rt::Clip& f) {
             f.gotoAndStop(2);
             return f.getChildByName("mouth");
         }},
        {"the child moves to another clip", "eye",
         [](rt::Clip& f) {
             // Putting the eye under the face's parent takes it off the face, though the child
             // itself lives on with its name unchanged.
             rt::ClipNode* eye = f.getChildByName("eye");
             (void)f.parent()->addChild(eye->shared_from_this());
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        rt::Clip& face = put("Face", c.what);
        // A new finder for each case, so no answer carries over from the face before.
        rt::NamedChildren named;
        // Asked before, so that the answer is one kept from then.
        (void)named.get(face, c.name);
        rt::ClipNode* want = c.change(face);
        EXPECT_EQ(named.get(face, c.name), want) << c.what;
        EXPECT_EQ(named.get(face, c.name), face.getChildByName(c.name)) << c.what;
        (void)stage.root().removeChild(&face);
    }
}

TEST_F(NamedChildrenTest, OneFinderAskedOfAnotherClipAnswersForThatClip) {
    rt::Clip& a = put("Face", "a");
    rt::Clip& b = put("Face", "b");
    rt::NamedChildren named;
    // Both faces have an eye, so an answer kept by name alone would return a's child for b.
    EXPECT_EQ(named.get(a, "eye"), a.getChildByName("eye"));
    EXPECT_EQ(named.get(b, "eye"), b.getChildByName("eye"));
    EXPECT_EQ(named.clip(a, "eye"), a.childClip("eye"));
    EXPECT_EQ(named.clip(a, "caption"), nullptr) << "a text is no clip";
}

}  // namespace
