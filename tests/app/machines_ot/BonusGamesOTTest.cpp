#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/slots/frame/MathLine.h"
#include "app/slots/machines/ot/MainOT.h"
#include "app/slots/machines/ot/myBonusGameOT.h"
#include "app/slots/machines/ot/mySuperGameOT.h"
#include "app/slots/machines/ot/ot.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "devserver/SlotMath.h"
#include "runtime/clip/Clip.h"
#include "tests/app/machines/BonusScreens.h"
#include "tests/app/machines_ot/OTWorld.h"

namespace {

using app::myBonusGameOT;
using app::mySuperGameOT;
using app::QuibloButtons;
using Lines = std::vector<std::string>;

using slottest::glyphs;

class OTBonusGames : public slottest::BonusScreens<myBonusGameOT, mySuperGameOT> {
protected:
    OTBonusGames() : BonusScreens({"BonusGameOT", "SuperGameOT", "safe", "", 2, 3000}) {}
};

TEST_F(OTBonusGames, PicksRevealTheValuesInReplyOrderWhicheverSafeIsChosenAndCountThemAfterGETW) {
    for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{3, -2, 0, -3}}) {
        SCOPED_TRACE(order[0]);
        main->switched.clear();
        main->sent.clear();
        main->winAtSend.clear();
        main->win = 40;
        wins.clear();
        std::vector<std::string> shownAtEnd;
        playBonus("5 10 15 20", order);
        EXPECT_EQ(main->switched, std::vector<int>{app::IGameShell::SUPER});  // four wins
        ASSERT_EQ(main->sent, (Lines{"BONS", "GETW"}));
        EXPECT_EQ(main->winAtSend[1], 40);  // GETW before any counting
        EXPECT_EQ(main->win, 40 + (5 + 10 + 15 + 20) * 9);
        // Counted one value after the other in pick order, each unit one total bet.
        std::vector<int64_t> steps;
        for (size_t i = 1; i < wins.size(); ++i)
            if (wins[i] != wins[i - 1]) steps.push_back(wins[i] - wins[i - 1]);
        for (int64_t s : steps) EXPECT_EQ(s % 9, 0);
        int64_t sum = 40;
        std::vector<int64_t> reached;
        for (int64_t v : {5, 10, 15, 20}) reached.push_back(sum += v * 9);
        for (int64_t r : reached) EXPECT_NE(std::find(wins.begin(), wins.end(), r), wins.end()) << r;
    }
    EXPECT_EQ(main->count("sound button_click"), 2u);
}

TEST_F(OTBonusGames, TheFirstValueShowsOnTheSafePickedFirst) {
    bonus->reset();
    bonus->onMath("BONS", "7 0");
    frame(*bonus);  // INIT offers the safes
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::LINE1));
    EXPECT_TRUE(panel->isEnabled(3));
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE9));  // "SAFE 5" is named, never enabled
    EXPECT_EQ(panel->button(4)->name().value_or(""), "SAFE");
    ASSERT_TRUE(stage.tap("bonus/safe3"));
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE1));
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == myBonusGameOT::SHOW_WIN; }));
    EXPECT_EQ(prizeShown(2), " 7");
    EXPECT_EQ(prizeShown(0), "  ");
    EXPECT_EQ(bonusClip->findClip("item3")->currentLabel(), "book");  // 6 to 10
    // A click on the opened safe does nothing.
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == myBonusGameOT::WAIT; }));
    stage.tap("bonus/safe3");
    EXPECT_EQ(bonus->mode(), myBonusGameOT::WAIT);
}

TEST_F(OTBonusGames, AButtonHeldWhenTheReplyComesOpensOneFrameAfterTheOfferAndTheLowerIdWins) {
    bonus->reset();
    panel->press(2);
    panel->press(1);
    frame(*bonus);
    EXPECT_EQ(bonus->mode(), myBonusGameOT::INIT);  // no reply yet: nothing opens
    bonus->onMath("BONS", "5 5 5 5");
    frame(*bonus);  // the offer enables the buttons
    EXPECT_EQ(bonus->mode(), myBonusGameOT::WAIT);
    frame(*bonus);
    EXPECT_EQ(bonus->mode(), myBonusGameOT::OPEN);
    EXPECT_EQ(bonusClip->childClip("safe2")->currentLabel(), "open");
    EXPECT_EQ(bonusClip->childClip("safe3")->currentLabel(), "close");
    panel->release(2);
    panel->release(1);
}

TEST_F(OTBonusGames, AClosedSafeRisesUnderThePointerWhileThePickIsOpen) {
    auto over = [&](const char* path) {
        const rt::ArtRect b = stage.find(path)->globalBounds();
        stage.pointerMove(b.x + b.width / 2, b.y + b.height / 2);
    };
    auto away = [&] { stage.pointerMove(-100, -100); };
    rt::Clip* safe2 = bonusClip->childClip("safe2");
    rt::Clip* safe3 = bonusClip->childClip("safe3");
    const double top2 = safe2->y(), top3 = safe3->y();
    superClip->setVisible(false);  // above the bonus screen
    bonus->reset();
    over("bonus/safe2");
    EXPECT_EQ(safe2->y(), top2);  // no reply yet: no pick, no look
    away();
    bonus->onMath("BONS", "5 5 5 5");
    frame(*bonus);
    over("bonus/safe2");
    EXPECT_EQ(safe2->y(), top2 - myBonusGameOT::HOVER_LIFT);
    away();
    EXPECT_EQ(safe2->y(), top2);
    over("bonus/safe2");
    ASSERT_TRUE(stage.tap("bonus/safe2"));
    EXPECT_EQ(safe2->y(), top2);  // picked: the look goes with the pick
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == myBonusGameOT::WAIT; }));
    over("bonus/safe2");
    EXPECT_EQ(safe2->y(), top2);  // opened: no look
    over("bonus/safe3");
    EXPECT_EQ(safe3->y(), top3 - myBonusGameOT::HOVER_LIFT);
    // Autoplay picks at once: no look is offered.
    away();
    main->autoPlayOn = true;
    bonus->reset();
    bonus->onMath("BONS", "5 5 5 5");
    frame(*bonus);
    over("bonus/safe3");
    EXPECT_EQ(safe3->y(), top3);
}

TEST_F(OTBonusGames, TheFuseSavesOneLossAndTheSuperRuleCountsItsToken) {
    struct Case {
        const char* reply;
        uint64_t fuse;
        int64_t counted;
        int next;
    };
    for (const Case c :
         {Case{"5 0 10 15", 1, 30, app::IGameShell::SUPER}, Case{"5 0 0 15", 1, 5, app::IGameShell::MAIN},
          Case{"0", 0, 0, app::IGameShell::MAIN}, Case{"5 0 25 10", 0, 5, app::IGameShell::MAIN}}) {
        SCOPED_TRACE(c.reply);
        main->switched.clear();
        main->sent.clear();
        main->win = 0;
        main->fuse = c.fuse;
        main->autoPlayOn = true;
        playBonus(c.reply, {});
        EXPECT_EQ(main->win, c.counted * 9);
        EXPECT_EQ(main->switched, std::vector<int>{c.next});
        // The dev server counts the same.
        std::vector<int64_t> picks;
        for (const auto& f : app::MathLine::fields(c.reply)) picks.push_back(std::stoll(f));
        const auto o = devserver::SlotMath(devserver::SlotDesign::forGame("OSTRAVIN")).bonusOutcome(picks, c.fuse > 0);
        EXPECT_EQ(o.counted, c.counted);
        EXPECT_EQ(o.super, c.next == app::IGameShell::SUPER);
    }
}

TEST_F(OTBonusGames, TheBonusPausesBetweenThePicksAfterTheExplosionAndAroundTheCount) {
    main->autoPlayOn = true;
    main->totalBet = 1;
    bonus->reset();
    bonus->onMath("BONS", "3 5 0 0");  // two prizes, then the dynamite
    // The frame of each sound, of each GETW sent, of the man's "explode" and of each win change.
    std::vector<int> raised, opened, getw, changes;
    int exploded = -1, switched = -1;
    size_t logged = 0, sentCount = main->sent.size();
    int64_t win = main->win;
    for (int n = 1; n <= 4000 && switched < 0; ++n) {
        frame(*bonus);
        for (; logged < main->log.size(); ++logged) {
            if (main->log[logged] == "sound bonus_raise") raised.push_back(n);
            if (main->log[logged] == "sound bonus_open") opened.push_back(n);
        }
        for (; sentCount < main->sent.size(); ++sentCount)
            if (main->sent[sentCount] == "GETW") getw.push_back(n);
        if (exploded < 0 && bonusClip->childClip("man")->currentLabel() == "explode") exploded = n;
        if (main->win != win) changes.push_back(n);
        win = main->win;
        if (!main->switched.empty()) switched = n;
    }
    ASSERT_EQ(raised.size(), 2u);
    ASSERT_EQ(opened.size(), 3u);
    ASSERT_EQ(getw.size(), 1u);
    ASSERT_GE(exploded, 0);
    ASSERT_GE(switched, 0);
    // A prize: one frame shown, 60 of spring, 60 of pause; the next pick is offered and taken.
    EXPECT_EQ(opened[1] - raised[0], 1 + 59 + 60 + 2);
    EXPECT_EQ(opened[2] - raised[1], 1 + 59 + 60 + 2);
    // 60 frames after the explosion the count begins with GETW.
    EXPECT_EQ(getw[0] - exploded, 60 + 1);
    // 30 frames before each value, then the counter's own first step after 20; the win moves 3
    // then 5 steps at a total bet of 1.
    ASSERT_EQ(changes.size(), 8u);
    EXPECT_EQ(changes[0] - getw[0], 1 + 30 + 20);
    EXPECT_EQ(changes[3] - changes[2], 1 + 30 + 20);
    // 60 frames of the closing pause after the last step.
    EXPECT_EQ(switched - changes.back(), 1 + 60);
    EXPECT_EQ(main->win, 8);
}

TEST_F(OTBonusGames, AtTheHighestWinTheDevServersDrawStillShowsWhatTheAccountHolds) {
    devserver::SlotMath slotMath(devserver::SlotDesign::forGame("OSTRAVIN"));
    const int64_t maxWin = slotMath.design().maxWin;
    devserver::SlotMath::Random draws(3);
    main->autoPlayOn = true;
    int atCap = 0;
    for (const int64_t room : {0, 1, 4, 12}) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE("room " + std::to_string(room) + " round " + std::to_string(round));
            devserver::SlotAccount a;
            a.bonusPending = true;
            a.bet = 25;
            a.fuse = round % 2;
            a.win = maxWin - room * 225 - 3;
            main->totalBet = 225;
            main->fuse = static_cast<uint64_t>(a.fuse);
            main->win = a.win;
            main->switched.clear();
            const auto reply = slotMath.answer(a, "BONS", "", draws);
            ASSERT_TRUE(reply);
            playBonus(reply->substr(5), {});
            EXPECT_EQ(main->win, a.win) << *reply;
            EXPECT_LE(main->win, maxWin);
            atCap += a.win > maxWin - 225;
        }
    }
    EXPECT_GT(atCap, 0);
}

TEST_F(OTBonusGames, TheSuperGameCountsItsPrizeAfterGETWOrLosesWithoutOne) {
    struct Case {
        const char* reply;
        int64_t counted;
        const char* plate;
        const char* shown;
    };
    for (const Case c :
         {Case{"5", 5, "back1", "    5"}, Case{"1000", 1000, "back5", " 1000"}, Case{"0", 0, "hide", ""}}) {
        SCOPED_TRACE(c.reply);
        main->switched.clear();
        main->sent.clear();
        main->winAtSend.clear();
        main->win = 20;
        main->autoPlayOn = false;
        super->reset();
        EXPECT_EQ(main->sent, Lines{"SBNS"});
        EXPECT_EQ(panel->button(QuibloButtons::LINE3)->name().value_or(""), "LEFT");
        frame(*super);
        EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE3));  // no reply yet
        super->onMath("SBNS", c.reply);
        EXPECT_TRUE(panel->isEnabled(QuibloButtons::LINE7));
        panel->press(QuibloButtons::LINE7);
        frame(*super);
        panel->release(QuibloButtons::LINE7);
        EXPECT_EQ(super->mode(), mySuperGameOT::OPEN);
        std::string shown;
        ASSERT_TRUE(until(*super, [&] {
            if (super->mode() == mySuperGameOT::MOVE_WIN_BEGIN) {
                shown = glyphs(superClip->childClip("prize2"), 5);
                EXPECT_EQ(superClip->childClip("back2")->currentLabel(), c.plate);
            }
            return !main->switched.empty();
        }));
        EXPECT_EQ(main->switched, std::vector<int>{app::IGameShell::MAIN});
        EXPECT_EQ(main->win, 20 + c.counted * 9);
        if (c.counted > 0) {
            EXPECT_EQ(main->sent, (Lines{"SBNS", "GETW"}));
            EXPECT_EQ(main->winAtSend[1], 20);
            EXPECT_EQ(shown, c.shown);
        } else {
            EXPECT_EQ(main->sent, Lines{"SBNS"});  // no GETW after a loss
            EXPECT_EQ(superClip->childClip("lamp2")->currentLabel(), "on");
        }
    }
}

TEST_F(OTBonusGames, UnderAutoplayTheSuperGameStillWaitsForItsOwnReply) {
    main->autoPlayOn = true;
    super->reset();
    for (int i = 0; i < 200; ++i) frame(*super);
    EXPECT_EQ(super->mode(), mySuperGameOT::WAIT);
    super->onMath("SBNS", "0");
    frame(*super);
    EXPECT_EQ(super->mode(), mySuperGameOT::OPEN);
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE3));
}

}  // namespace

namespace drawing {
namespace {

// The bonus screen drawn as the client draws it: an opened safe, its prize and a closed safe
// are told apart.
class OTBonusDrawing : public OTBonusGames {};

TEST_F(OTBonusDrawing, AnOpenedSafeWithItsPrizeLooksUnlikeAClosedOne) {
    superClip->setVisible(false);
    for (int i = 0; i < 2; ++i) stage.root().getChildAt(0)->setVisible(false);  // the panel screen
    main->autoPlayOn = true;
    bonus->reset();
    bonus->onMath("BONS", "30 0");
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == myBonusGameOT::SHOW_WIN; }));
    const rt::Bitmap b = draw(640, 360, "ot_bonus.png");
    // Safe 1 (x 96..192) stands open on its goblet; safe 2 (x 208..304) is closed.
    std::set<uint32_t> open, closed;
    for (int y = 130; y < 240; y += 6) {
        for (int x = 100; x < 188; x += 6) open.insert(b.pixel(x, y));
        for (int x = 212; x < 300; x += 6) closed.insert(b.pixel(x, y));
    }
    EXPECT_NE(open, closed);
    EXPECT_EQ(bonusClip->findClip("item1")->currentLabel(), "goblet");
}

}  // namespace
}  // namespace drawing

namespace machine {

// Machine OT on the classic stage through its host, against the dev server's math side.
struct OTBonusOnTheMachine : slottest::OTWorld {
    bool onStage() const override { return true; }
};

TEST_F(OTBonusOnTheMachine, ASpinThatWinsTheBonusPlaysTheSafesAndTheDoorsAndTheWinReachesTheCredit) {
    start();
    math.script("ROTA", devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 B:0"));
    math.script("BONS", devserver::ScriptStep::reply("BONS 5 10 15 20"));
    math.script("SBNS", devserver::ScriptStep::reply("SBNS 3"));
    tap(QuibloButtons::START);
    int n = 0;
    while (machine()->subgame() != app::GameShell::BONUS && n++ < 1000) frame();
    ASSERT_EQ(machine()->subgame(), app::GameShell::BONUS);
    const int64_t prize = (5 + 10 + 15 + 20 + 3) * 9;
    // The player picks the safes by their buttons and the right door by RIGHT.
    std::vector<int> screens;
    int64_t handedOver = -1;
    for (n = 0; n < 6000 && machine()->subgame() != app::GameShell::MAIN; ++n) {
        const int s = machine()->subgame();
        if (screens.empty() || screens.back() != s) screens.push_back(s);
        const uint32_t id = s == app::GameShell::SUPER ? QuibloButtons::LINE7 : static_cast<uint32_t>((n / 8) % 4);
        if (n % 8 == 0) tap(id);
        else frame();
    }
    screens.push_back(machine()->subgame());
    handedOver = machine()->getWin();
    EXPECT_EQ(screens, (std::vector<int>{app::GameShell::BONUS, app::GameShell::SUPER, app::GameShell::MAIN}));
    EXPECT_EQ(handedOver, prize);
    EXPECT_EQ(sentCount("GETW"), 2u);
    // The scripted replies left the server's account alone (the spin took nothing); it holds the
    // prize as its model would, and the take pays it.
    const int64_t credit = math.session(1)->credit;
    math.holdWin(1, prize);
    for (n = 0; n < 8000 && machine()->getCredit() < credit + prize; ++n) frame();
    EXPECT_EQ(machine()->getCredit(), credit + prize);
    EXPECT_EQ(sentCount("TAKE"), 1u);
}

}  // namespace machine
