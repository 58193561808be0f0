#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "app/slots/machines/vc/myBonusGameVC.h"
#include "app/slots/machines/vc/mySuperGameVC.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/display/DrawListRasterizer.h"
#include "tests/app/machines_vc/VCScreens.h"

namespace {

// VC's bonus and super screens drawn as the client draws them; a part in one state must not
// look like the same part in another.
class VCScreensDrawing : public vctest::VCScreenWorld {
protected:
    rt::Bitmap draw(const std::string& name) {
        rt::ClipRenderer renderer{stage};
        rt::DrawList list;
        renderer.drawInto(list);
        rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 960, 640, 0xFF000000);
        if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) b.savePng(std::string(dir) + "/" + name + ".png");
        return b;
    }
    // The colours inside a part's rectangle on the stage, sampled every 3 pixels.
    static std::set<uint32_t> colours(const rt::Bitmap& b, const rt::Clip* part) {
        const auto r = part->globalBounds();
        std::set<uint32_t> out;
        for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.height) - 2; y += 3)
            for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.width) - 2; x += 3)
                out.insert(b.pixel(x, y));
        return out;
    }
};

TEST_F(VCScreensDrawing, AnOpenedBoxWithItsToolLooksUnlikeAClosedBoxAndTheIndicatorShowsItsLevel) {
    stage.root().getChildAt(0)->setVisible(false);  // the panel's screen
    rt::Clip& clip = stage.root().add(library.create("BonusGameVC", "bonus"));
    app::myBonusGameVC bonus(&clip, main.get());
    main->autoPlayOn = true;
    bonus.reset();
    bonus.onMath("BONS", "3:40 1:9 0:0 3 0");
    ASSERT_GE(until(bonus, [&] { return bonus.mode() == app::myBonusGameVC::SHOW_WIN; }), 0);
    const rt::Bitmap b = draw("vc_bonus");
    // Box 1 holds the saw; box 2 is closed; the tong's indicator at level 3 is not the sledge's at 1.
    EXPECT_NE(colours(b, clip.childClip("box1")), colours(b, clip.childClip("box2")));
    EXPECT_NE(colours(b, clip.childClip("ind1")), colours(b, clip.childClip("ind2")));
    EXPECT_EQ(clip.childClip("ind3")->currentFrame(), 2);
    bonus.remove();
}

TEST_F(VCScreensDrawing, ThePicksTheKeyAndAKeyPlateLookUnlikeEachOther) {
    stage.root().getChildAt(0)->setVisible(false);
    rt::Clip& clip = stage.root().add(library.create("SuperGameVC", "super"));
    app::mySuperGameVC super(&clip, main.get());
    super.reset();
    super.onMath("GETK", "+");
    super.onMath("BNSL", "");
    frame(super);
    hold(super, app::QuibloButtons::LINE9);
    super.onMath("BNSO", "");
    ASSERT_GE(until(super, [&] { return super.mode() == app::mySuperGameVC::WAIT; }), 0);
    hold(super, app::QuibloButtons::LINE3);
    super.onMath("BNSO", "7");
    ASSERT_GE(until(super, [&] { return super.mode() == app::mySuperGameVC::WAIT && super.step() == 2; }), 0);
    for (int i = 0; i < 60; ++i) frame(super);
    const rt::Bitmap b = draw("vc_super");
    // The key plate of lock 1 and the prize plate of lock 2; the open lock 1 and the closed lock 3.
    EXPECT_NE(colours(b, clip.childClip("back1")), colours(b, clip.childClip("back2")));
    EXPECT_NE(colours(b, clip.childClip("lock1")), colours(b, clip.childClip("lock3")));
    EXPECT_EQ(clip.childClip("back1")->currentLabel(), "key");
    // With the five locks open the gate goes and shows the car, the banner and the super prize.
    const auto closed = colours(b, clip.childClip("cars"));
    for (int lock = 2; lock < 5; ++lock) {
        ASSERT_GE(until(super, [&] { return super.mode() == app::mySuperGameVC::WAIT; }), 0);
        hold(super, app::QuibloButtons::LINE7);
        super.onMath("BNSO", "1");
        ASSERT_GE(until(super, [&] { return super.mode() != app::mySuperGameVC::OPEN; }), 0);
    }
    ASSERT_GE(until(super, [&] { return super.mode() == app::mySuperGameVC::SUPER_PRIZE; }), 0);
    super.onMath("SBNS", "450");
    ASSERT_GE(until(super, [&] { return super.mode() == app::mySuperGameVC::MOVE_SUPER_WIN; }), 0);
    const rt::Bitmap open = draw("vc_super_prize");
    EXPECT_NE(colours(open, clip.childClip("cars")), closed);
    EXPECT_EQ(vctest::glyphs(clip.childClip("superPrizeText"), 5), "  450");
    super.remove();
}

}  // namespace
