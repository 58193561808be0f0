/*
 * Checks where the message strips and help pages of four machines differ from one another, on the
 * art of those machines. A test loads the art, hangs a clip under a root of its own and lets the
 * widget work on it. The help pages also use the shell, whose log of sounds is shared by the pages
 * of a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/slots/frame/ScreenVariants.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace {

using app::IMsgBox;
using B = app::QuibloButtons;

// The strips and help pages of BB, VC, TZ and PD on those machines' screens art.
class ScreenVariants : public slottest::WidgetWorld {
protected:
    rt::Clip root;

    void load(const char* machine) {
        const auto loaded = library.loadFile(slottest::artDir() / (std::string("screens_") + machine + ".json"));
        ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors.front());
    }
    rt::Clip* add(const std::string& symbol, const char* name) {
        return &root.add(library.create(symbol, name));
    }
};

TEST_F(ScreenVariants, BbAndTzShowTheSameSpinMessageAndVcDoublesWithoutBlinking) {
    for (const char* m : {"bb", "tz", "vc"}) load(m);
    rt::Clip* boxBB = add("MsgBoxBB", "msgbox");
    app::MsgBoxBB bb(&root);
    bb.setScene(IMsgBox::MOVE);
    bb.setScene(IMsgBox::WAIT);
    bb.setScene(IMsgBox::MOVE);
    EXPECT_EQ(bb.label(), "move");
    // The next strip is built on the same root and its box has the same name, so the old box has
    // to go first. The strip tied to it is not used again.
    root.removeChild(boxBB);
    rt::Clip* boxTZ = add("MsgBoxTZ", "msgbox");
    app::myMsgBoxTZ tz(&root);
    tz.setScene(IMsgBox::MOVE);
    tz.setScene(IMsgBox::MOVE);
    EXPECT_EQ(tz.label(), "move");
    root.removeChild(boxTZ);
    add("MsgBoxVC", "msgbox");
    app::myMsgBoxVC vc(&root);
    vc.setScene(IMsgBox::MOVE);
    vc.setScene(IMsgBox::MOVE);
    EXPECT_EQ(vc.label(), "move2");
    vc.setScene(IMsgBox::DOUBLING, 400);
    // A blinking strip would change its label or text at some update, so both are checked after
    // each of the 200. The amount is set to the right in eight places.
    for (int u = 0; u < 200; ++u) {
        vc.update();
        ASSERT_EQ(vc.label(), "double_to") << u;
        ASSERT_EQ(vc.field("textMsgDoubleTo")->shown(), "     400") << u;
    }
}

TEST_F(ScreenVariants, HelpPagesCountTheirPagesAndPdClicksOnEveryTurn) {
    load("vc");
    load("pd");
    load("bb");
    app::myHelpVC vc(add("HelpGameVC", "help_vc"), shell.get());
    vc.reset();
    vc.prevPage();
    EXPECT_EQ(vc.page(), 6);
    vc.nextPage();
    EXPECT_EQ(vc.page(), 1);
    // Has to be checked before PD turns its pages, because both write into the same log.
    EXPECT_TRUE(shell->sounds().empty());
    app::myHelpPD pd(add("HelpGamePD", "help_pd"), shell.get());
    pd.reset();
    panel->press(B::LINE1);
    // Holding the button repeats the turn: 32 updates give two turns, from page 1 round to 5 and
    // then to 4.
    for (int f = 0; f < 32; ++f) pd.update();
    panel->release(B::LINE1);
    EXPECT_EQ(pd.page(), 4);  // two turns back from the first
    EXPECT_EQ(shell->count("sound button_click"), 2u);
    // BB: no win-up-to display; its decorations idle.
    app::HelpBB bb(add("HelpGameBB", "help_bb"), shell.get());
    bb.setData("1 25 250000");
    EXPECT_EQ(bb.playTo(5), nullptr);
    EXPECT_EQ(bb.playTo(4)->text(), "25");
    bb.reset();
    rt::Clip* hameleon = root.findClip("help_bb.hameleon");
    ASSERT_NE(hameleon, nullptr);
    bool played = false;
    // When the animation starts is left open, so the loop waits up to 800 updates and ends at the
    // first sight of it.
    for (int f = 0; f < 800 && !played; ++f) {
        bb.update();
        played = hameleon->currentLabel() == "play";
    }
    EXPECT_TRUE(played);
}

}  // namespace
