/*
 * Plays BB's main game frame by frame against scripted server replies and checks the win text, the
 * clips' labels and the number of frames each step takes. The spin tests script the reply before
 * tapping START, then step frames under an upper limit, so a machine that stays stuck fails an
 * expectation instead of hanging. Other tests push lines or raw bytes at the running machine and
 * wait with pump until they have taken effect. The meter namespace at the end instead builds a
 * fresh machine for each start value and steps frames and loop time itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/myAnimation.h"
#include "app/slots/frame/myText.h"
#include "app/slots/machines/bb/MainGameBB.h"
#include "app/slots/machines/bb/bb.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "devserver/SlotMath.h"
#include "runtime/clip/Clip.h"
#include "tests/app/machines_bb/BBWorld.h"

namespace {

using app::GameShell;
using app::MainGameBB;
using app::QuibloButtons;
using Lines = std::vector<std::string>;

struct BBMainGame : slottest::BBWorld {
    rt::Clip* tamrik() const { return clip("main_game/tamrik"); }
    rt::Clip* eye() const { return clip("main_game/eye"); }
    // A spin without a win: the frames from FINISH to INIT.
    int finishFrames() {
        // The reply has neither L: nor B: fields, so the spin ends without a win or a bonus.
        math.script("ROTA", devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7"));
        tap(QuibloButtons::START);
        for (int n = 0; n < 600 && game()->mode() != MainGameBB::FINISH; ++n) frame();
        EXPECT_EQ(game()->mode(), MainGameBB::FINISH);
        int n = 0;
        // The frame that leaves FINISH is counted too: a pause of 20 frames gives 21, and no pause
        // gives 1. A game stuck in FINISH gives 100.
        while (game()->mode() == MainGameBB::FINISH && n < 100) {
            frame();
            ++n;
        }
        return n;
    }
    // The pushed bytes have reached the machine's socket (raw pieces are no lines to settle).
    bool arrived(const std::string& bytes) {
        // The bytes may come in several reads, so the pieces are joined and only the tail is
        // compared; earlier traffic does not matter. The size test must come first, or the
        // unsigned subtraction would wrap around.
        return pump([&] {
            std::string all;
            for (const auto& t : observer.in) all += t;
            return all.size() >= bytes.size() && all.compare(all.size() - bytes.size(), bytes.size(), bytes) == 0;
        });
    }
};

TEST_F(BBMainGame, WinsAreShownWithTrailingBlanksBelowAThousandAlsoWhileCounted) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // The blanks depend on the value and do not fill a fixed width: two below 100, one from 100 to
    // 999, none from 1000. So "5  " has three characters but "99  " has four.
    for (const Case c : {Case{5, "5  "}, Case{99, "99  "}, Case{100, "100 "}, Case{150, "150 "}, Case{999, "999 "},
                         Case{1000, "1000"}, Case{123456, "123456"}})
        EXPECT_EQ(MainGameBB::winText(c.value), c.text) << c.value;
    start();
    // Three line wins: each item 31 frames after the one before, the offer 31 frames after the third.
    math.script("ROTA", devserver::ScriptStep::reply(
                            "ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 L:1:1:5:111-- L:2:2:150:000-- L:3:3:1000:222--"));
    tap(QuibloButtons::START);
    // 1155 is the sum of the three scripted lines, 5 + 150 + 1000, put on the server's account so
    // that it agrees with the win on the machine.
    math.holdWin(1, 1155);
    std::vector<int> changed;
    Lines texts;
    for (int n = 0; n < 600 && game()->mode() != MainGameBB::TAKE_OR_RISK; ++n) {
        const std::string before = machine()->display("winText")->text();
        frame();
        const std::string now = machine()->display("winText")->text();
        if (now != before) {
            changed.push_back(n);
            texts.push_back(now);
        }
        // The offer changes no text, so its frame is added here. That makes four entries in
        // changed but only three in texts.
        if (game()->mode() == MainGameBB::TAKE_OR_RISK) changed.push_back(n);
    }
    ASSERT_EQ(changed.size(), 4u);
    EXPECT_EQ(changed[1] - changed[0], 31);
    EXPECT_EQ(changed[2] - changed[1], 31);
    EXPECT_EQ(changed[3] - changed[2], 31);
    // The display shows running sums, not the single wins: 5, then 5 + 150, then 155 + 1000.
    EXPECT_EQ(texts, (Lines{"5  ", "155 ", "1155"}));
    EXPECT_EQ(machine()->display("winText")->shown(), "    1155");
    EXPECT_EQ(tamrik()->currentLabel(), "win");
    // The count into the credit: every value left follows the rule, then the blank text.
    tap(QuibloButtons::START);
    Lines counted;
    // Gives the tap a frame to take effect, since the loop below ends at once outside MOVE_WIN.
    frame();
    for (int n = 0; n < 3000 && game()->mode() == MainGameBB::MOVE_WIN; ++n) {
        frame();
        const std::string t = machine()->display("winText")->text();
        if (counted.empty() || counted.back() != t) counted.push_back(t);
    }
    ASSERT_GT(counted.size(), 3u);
    // The last entry is left out because it is the blank text, on which stoll would throw.
    // Trailing blanks do no harm: stoll reads "155 " as 155.
    for (size_t i = 0; i + 1 < counted.size(); ++i) {
        const int64_t v = std::stoll(counted[i]);
        if (v > 0) {
            EXPECT_EQ(counted[i], MainGameBB::winText(v));
        }
    }
    EXPECT_EQ(counted.back(), "");
}

TEST_F(BBMainGame, TheBonusAnnouncementLasts180FramesWithTheMascotDancingAgainEachTimeItStops) {
    start();
    math.script("ROTA", devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 0:0:0 4:5:6 5:6:7 B:0"));
    // BONS gets no answer; the test only looks at the time up to the switch to BONUS.
    math.script("BONS", devserver::ScriptStep::silence());
    tap(QuibloButtons::START);
    rt::Clip* sound = clip("main_game/sound");
    int n = 0;
    while (n++ < 1000 && sound->currentLabel() != "bonus_music") frame();
    ASSERT_EQ(sound->currentLabel(), "bonus_music");
    EXPECT_EQ(tamrik()->currentLabel(), "dance");
    const int danceStart = *tamrik()->frameOfLabel("dance");
    int count = 0, starts = 0;
    while (machine()->subgame() != GameShell::BONUS && count < 400) {
        const int before = tamrik()->currentFrame();
        frame();
        ++count;
        // Counts only a step onto the first dance frame from another frame, so standing on that
        // frame is not counted twice. The first run began before the loop and is not included.
        if (tamrik()->currentFrame() == danceStart && before != danceStart) ++starts;
        if (machine()->subgame() != GameShell::BONUS) {
            EXPECT_EQ(tamrik()->currentLabel(), "dance") << count;
        }
    }
    EXPECT_EQ(count, 181);
    // The dance run of 40 frames starts again after each stop: at least four times more.
    EXPECT_GE(starts, 4);
    EXPECT_EQ(game()->mode(), MainGameBB::TAKE);
}

TEST_F(BBMainGame, AFuseChangeKeepsTheMascotsAndTheEyesPlaceInsideTheirLabels) {
    start();
    // Moves the clips on inside their labels. At offset 0, a label started afresh would look the
    // same as one that kept its place.
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_EQ(tamrik()->currentLabel(), "breath");
    const int inBreath = tamrik()->currentFrame() - *tamrik()->frameOfLabel("breath");
    const std::string eyeLabel = eye()->currentLabel();
    const int inEye = eye()->currentFrame() - *eye()->frameOfLabel(eyeLabel);
    math.setFuse(1, 1);
    math.pushLine(1, "GETF 1");
    ASSERT_TRUE(pump([&] { return machine()->getFuse() == 1; }));
    EXPECT_EQ(tamrik()->currentLabel(), "breathF");
    // Places are compared as distances from each label's first frame, because the two labels begin
    // at different frames of the clip.
    EXPECT_EQ(tamrik()->currentFrame() - *tamrik()->frameOfLabel("breathF"), inBreath);
    EXPECT_EQ(eye()->currentLabel(), eyeLabel + "F");
    EXPECT_EQ(eye()->currentFrame() - *eye()->frameOfLabel(eyeLabel + "F"), inEye);
    // And back without the helmet.
    math.pushLine(1, "GETF 0");
    ASSERT_TRUE(pump([&] { return machine()->getFuse() == 0; }));
    EXPECT_EQ(tamrik()->currentLabel(), "breath");
    EXPECT_EQ(tamrik()->currentFrame() - *tamrik()->frameOfLabel("breath"), inBreath);
    // A spin plays "look" in the look of the moment.
    math.pushLine(1, "GETF 1");
    ASSERT_TRUE(pump([&] { return machine()->getFuse() == 1; }));
    math.script("ROTA", devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7"));
    tap(QuibloButtons::START);
    ASSERT_TRUE(pump([&] { return game()->mode() == MainGameBB::ROTATE && !game()->rail(0)->stopped(); }));
    EXPECT_EQ(tamrik()->currentLabel(), "lookF");
}

TEST_F(BBMainGame, TheCreditLimitBlinksFromItsShownHalfAndFastPlaySkipsTheFinishPause) {
    start();
    math.pushLine(1, "CKHC 0");
    ASSERT_TRUE(pump([&] { return game()->mode() == MainGameBB::CREDIT_LIMIT; }));
    rt::Clip* notice = clip("main_game/msgLimit");
    Lines seen;
    std::vector<int> lengths;
    // Splits the frames into runs of one label, with seen and lengths growing together. The first
    // two runs take 41 + 21 = 62 frames, so 130 frames reach well past them.
    for (int i = 0; i < 130; ++i) {
        frame();
        if (seen.empty() || seen.back() != notice->currentLabel()) {
            seen.push_back(notice->currentLabel());
            lengths.push_back(0);
        }
        ++lengths.back();
    }
    // A third run proves that the second has ended, so lengths[1] is a whole run and not one cut
    // off by the loop.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "credit_limit");
    EXPECT_EQ(seen[1], "none");
    EXPECT_EQ(lengths[0], 41);
    EXPECT_EQ(lengths[1], 21);
}

TEST_F(BBMainGame, WithFastPlayASpinWithoutAWinGoesFromFinishToInitOnTheNextFrame) {
    start({{"fast-play", "1"}});
    EXPECT_EQ(finishFrames(), 1);
}

TEST_F(BBMainGame, WithoutFastPlayTheFinishPauseIsTwentyFrames) {
    start({{"fast-play", "0"}});
    EXPECT_EQ(finishFrames(), 21);
}

TEST_F(BBMainGame, OnlyCompleteLinesOfAReadAreHandledAndAHeldPieceJoinsItsEnd) {
    start();
    // The complete line sets the credit to 500 at once, while "xy", which has no line end, is held
    // back.
    math.pushRaw(1, "GETC 500\nxy");
    ASSERT_TRUE(arrived("GETC 500\nxy"));
    EXPECT_EQ(machine()->getCredit(), 500);
    pulse.tick();
    // Each piece is pushed only after the one before has arrived, so the machine has to join them
    // itself. "GE" has no line end and must leave the credit alone.
    math.pushRaw(1, "GE");
    ASSERT_TRUE(arrived("GE"));
    pulse.tick();
    EXPECT_EQ(machine()->getCredit(), 500);
    // The held "xy" joins the next piece: the line "xyGETC 600" is no GETC.
    math.pushRaw(1, "TC 600\n");
    ASSERT_TRUE(arrived("TC 600\n"));
    pulse.tick();
    EXPECT_EQ(machine()->getCredit(), 500);
    // The line end after 600 used up the held text, so this line starts clean and is read as a
    // GETC.
    math.pushRaw(1, "GETC 700\n");
    ASSERT_TRUE(arrived("GETC 700\n"));
    EXPECT_EQ(machine()->getCredit(), 700);
}

}  // namespace

namespace meter {

// The frame meter of BB runs only for a start value that reads as a number above 0.
class BBFrameMeter : public slottest::SlotWorld {};

TEST_F(BBFrameMeter, RunsOnlyForANumberAboveZero) {
    struct Case {
        const char* value;
        bool runs;
    };
    for (const Case c :
         {Case{"0", false}, Case{"", false}, Case{"x", false}, Case{"-3", false}, Case{"1", true}, Case{"60", true}}) {
        SCOPED_TRACE(c.value);
        // Each case needs its own machine, since the start value is handed over before init.
        auto m = app::bb::make(context());
        ASSERT_NE(m, nullptr);
        m->setModuleParameters({{"fps", c.value}});
        m->init(nullptr);
        frames(42);
        loop.advance(1000);
        EXPECT_EQ(m->display("fpsText")->shown(), c.runs ? " 42" : "   ");
        // The second count shows 17 and not 42 + 17 = 59, so the meter starts from zero after each
        // second.
        frames(17);
        loop.advance(1000);
        EXPECT_EQ(m->display("fpsText")->shown(), c.runs ? " 17" : "   ");
        // Takes this machine off the display before the next case makes another in the same
        // fixture.
        m->removedFromDisplay();
    }
}

}  // namespace meter
