/*
 * Puts each strip or help page on its machine's own art and drives it by hand, with no game behind
 * it. A test first checks that the art is there, then adds the clip to a root and builds the
 * object on it, because the constructor is handed a tree that must already hold the clip. After
 * that setScene, the page calls or a counted number of updates move the object on. Labels, frames,
 * field texts and positions are read back as the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/slots/machines/bb/HelpBB.h"
#include "app/slots/machines/bb/MsgBoxBB.h"
#include "app/slots/machines/pd/myHelpPD.h"
#include "app/slots/machines/pd/myMsgBoxPD.h"
#include "app/slots/machines/tz/myHelpTZ.h"
#include "app/slots/machines/tz/myMsgBoxTZ.h"
#include "app/slots/machines/vc/myHelpVC.h"
#include "app/slots/machines/vc/myMsgBoxVC.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace {

using app::IMsgBox;
using B = app::QuibloButtons;

// The strips and help pages of BB, VC, TZ and PD on those machines' screens art.
class ScreenVariants : public slottest::WidgetWorld {
protected:
    rt::Clip root;

    // Only looks the symbol up and creates nothing. A failed ASSERT leaves this helper alone, so
    // the calling test still runs on.
    void load(const char* machine) {
        // The slot art holds every machine's screens file.
        std::string upper = machine;
        // Shifts 'b' to 'B', so "bb" asks for "MsgBoxBB". The sum holds for a to z only; a digit
        // or capital would become another character.
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        ASSERT_NE(library.symbol("MsgBox" + upper), nullptr) << "screens_" << machine << ".json";
    }
    rt::Clip* add(const std::string& symbol, const char* name) { return &root.add(library.create(symbol, name)); }
};

TEST_F(ScreenVariants, BbAndTzShowTheSameSpinMessageAndVcDoublesWithoutBlinking) {
    for (const char* m : {"bb", "tz", "vc"}) load(m);
    rt::Clip* boxBB = add("MsgBoxBB", "msgbox");
    app::MsgBoxBB bb(&root);
    bb.setScene(IMsgBox::MOVE);
    bb.setScene(IMsgBox::WAIT);
    bb.setScene(IMsgBox::MOVE);
    EXPECT_EQ(bb.label(), "move");
    // All the strips carry the name "msgbox", so the old one leaves root before the next is added
    // and the name stays unique.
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
    // VC changes its look on a repeated MOVE, where TZ above stays on "move".
    EXPECT_EQ(vc.label(), "move2");
    vc.setScene(IMsgBox::DOUBLING, 400);
    for (int u = 0; u < 200; ++u) {
        vc.update();
        ASSERT_EQ(vc.label(), "double_to") << u;
        // The amount is right-aligned in eight places: five blanks and "400".
        ASSERT_EQ(vc.field("textMsgDoubleTo")->shown(), "     400") << u;
    }
}

TEST_F(ScreenVariants, HelpPagesCountTheirPagesAndPdClicksOnEveryTurn) {
    load("vc");
    load("pd");
    load("bb");
    app::myHelpVC vc(add("HelpGameVC", "help_vc"), shell.get());
    vc.reset();
    // A step back from page 1 wraps to the last page, 6, and the next step wraps forward to 1.
    vc.prevPage();
    EXPECT_EQ(vc.page(), 6);
    vc.nextPage();
    EXPECT_EQ(vc.page(), 1);
    EXPECT_TRUE(shell->sounds().empty());
    app::myHelpPD pd(add("HelpGamePD", "help_pd"), shell.get());
    pd.reset();
    panel->press(B::LINE1);
    // Holding the button repeats the turn: 32 updates give exactly two, from 1 to 5 and then to 4,
    // each with its click.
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
    // The loop stops at the first "play" and gives up after 800 updates, so an idle decoration
    // fails the test and cannot hang it.
    for (int f = 0; f < 800 && !played; ++f) {
        bb.update();
        played = hameleon->currentLabel() == "play";
    }
    EXPECT_TRUE(played);
}

TEST_F(ScreenVariants, PdShowsTheWinningSymbolsTakesInThreeLooksAndBlinksTheDoubledAmount) {
    load("pd");
    add("MsgBoxPD", "msgbox");
    app::myMsgBoxPD pd(&root);
    pd.setScene(IMsgBox::WIN, 4, 120, 6, 3);
    EXPECT_EQ(pd.label(), "win");
    // Frames count from 1, so symbol 6 stands on frame 7. The last argument, 3, fills three icons
    // and leaves the other two on frame 1.
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(pd.icon(i)->currentFrame(), i < 3 ? 7 : 1) << i;
    // One row: LINE, the number, the colon, the icons, the equals sign, the win.
    rt::Clip* box = root.childClip("msgbox");
    const double colonRight = box->getChildByName("colon")->x() + box->getChildByName("colon")->width();
    EXPECT_DOUBLE_EQ(pd.icon(0)->x(), colonRight);
    EXPECT_DOUBLE_EQ(pd.icon(1)->x(), colonRight + 20);
    // Icons are 20 apart, so three of them put the equals sign at 3 * 20 = 60 past the colon.
    EXPECT_DOUBLE_EQ(box->getChildByName("equals")->x(), colonRight + 60);
    pd.setScene(IMsgBox::TAKE);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(pd.icon(i)->currentLabel(), "hide") << i;
    std::string looks;
    for (int u = 1; u <= 53; ++u) {
        pd.update();
        // Updates 28 and 29 lie on both sides of a change; the later samples are 12 updates apart,
        // one per look.
        if (u == 28 || u == 29 || u == 41 || u == 53) looks += pd.label() + " ";
    }
    EXPECT_EQ(looks, "take3 take take2 take3 ");
    pd.setScene(IMsgBox::DOUBLE_TO, 50);
    EXPECT_EQ(pd.field("textMsgDoubleTo")->shown(), "     50?");
    EXPECT_TRUE(box->getChildByName("doubleTo")->visible());
    std::string steps;
    for (int u = 1; u <= 17 + 32 * 3; ++u) {
        pd.update();
        // Samples fall on updates 17, 49, 81 and 113, so a label that swaps every 32 updates reads
        // as alternating letters.
        if (u >= 17 && (u - 17) % 32 == 0) steps += pd.label() == "double_to" ? "A" : "T";
    }
    EXPECT_EQ(steps, "TATA");
    pd.setScene(app::myMsgBoxPD::BARREL);
    EXPECT_EQ(pd.label(), "barrel");
    EXPECT_FALSE(box->getChildByName("doubleTo")->visible());
    EXPECT_EQ(pd.field("textMsgDoubleTo")->shown(), "        ");
    pd.setScene(IMsgBox::DOUBLING);
    EXPECT_EQ(pd.label(), "barrel");  // the frame stays
    pd.setScene(app::myMsgBoxPD::CHEST);
    EXPECT_EQ(pd.label(), "chest");
}

}  // namespace
