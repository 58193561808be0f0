#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/slots/frame/HelpFamily.h"
#include "app/slots/machines/ot/myRiskGameOT.h"
#include "tests/app/machines_ot/OTWorld.h"

namespace {

using app::GameShell;
using B = app::QuibloButtons;

// OT's risk screen and help pages drawn as the client draws them.
struct ScreensDrawing : slottest::OTDrawing {
    // The colour at the middle of a clip, as drawn.
    static uint32_t middle(const rt::Bitmap& b, const rt::Clip* c, double dy = 0) {
        const rt::ArtRect r = c->globalBounds();
        return b.pixel(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2 + dy)) & 0xFFFFFF;
    }
};

TEST_F(ScreensDrawing, TheDealersCardFacesUpWhileThePlayersStayDown) {
    math.script("HELP", devserver::ScriptStep::reply("HELP 1 25 250000 100 45 20 150 50 20 200 75 25 250 90 35 350 "
                                                     "125 45 500 175 55 900 275 90 1800 450 135"));
    start();
    host->setVisible(true);
    winAndOffer(100);
    math.script("RISK", devserver::ScriptStep::reply("RISK 1C"));
    tap(B::BET);
    frames(40);
    auto* risk = dynamic_cast<app::myRiskGameOT*>(machine()->screen(GameShell::RISK));
    ASSERT_EQ(risk->mode(), app::myRiskGameOT::WAIT_USER);
    const rt::Bitmap b = draw("ot_risk");
    // A face is the card's light plate (below its sign); a back is blue.
    const uint32_t face = middle(b, risk->card(0), 40);
    const uint32_t back = middle(b, risk->card(1));
    EXPECT_GT(face & 0xFF, 0xC0u) << std::hex << face;
    EXPECT_GT((face >> 16) & 0xFF, 0xC0u) << std::hex << face;
    EXPECT_LT((back >> 16) & 0xFF, 0x60u) << std::hex << back;
    EXPECT_GT(back & 0xFF, 0x50u) << std::hex << back;

    tap(B::START);  // take, then open the help from the main game
    for (int n = 0; n < 600 && game()->mode() != app::myMainGameOT::WAIT; ++n) frame();
    tap(B::HELP);
    ASSERT_EQ(machine()->subgame(), GameShell::HELP);
    draw("ot_help1");
    tap(B::LINE9);
    const rt::Bitmap page2 = draw("ot_help2");
    auto* help = dynamic_cast<app::HelpFamily*>(machine()->screen(GameShell::HELP));
    EXPECT_EQ(help->pay(1)->shown(), " 100");
    // The first pay display's glyphs are drawn: something other than the page's backdrop.
    const rt::Clip* pay = machine()->findClip("help_game.screen.textWin1");
    ASSERT_NE(pay, nullptr);
    EXPECT_TRUE(pay->isShown());
    const rt::ArtRect r = pay->globalBounds();
    int lit = 0;
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        lit += (page2.pixel(x, static_cast<int>(r.y + r.height / 2)) & 0xFFFFFF) != 0x101030u;
    EXPECT_GT(lit, 5);
}

}  // namespace
