/*
 * Runs the VC super game by itself, without a machine or server, and checks its requests, clips,
 * sounds, win and timing. A game goes from reset(), which sends GETK and BNSL, through up to five
 * locks, each a choice answered by BNSO, to the counting of the prizes and, if all five opened, to
 * the super prize asked for with SBNS. The tests feed the replies through onMath() and step frames
 * until the mode they expect. The main object records what the game sends, plays and reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/vc/mySuperGameVC.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "tests/app/machines_vc/VCScreens.h"

namespace {

using app::mySuperGameVC;
using app::QuibloButtons;
using vctest::glyphs;
using vctest::Lines;

class VCSuperGame : public vctest::VCScreenWorld {
protected:
    // The clip sits on the stage under the name "super", which is the first part of the paths
    // given to stage.tap(). It stays there when a test replaces the game object.
    rt::Clip* clip = nullptr;
    std::unique_ptr<mySuperGameVC> super;

    void SetUp() override {
        VCScreenWorld::SetUp();
        clip = &stage.root().add(library.create("SuperGameVC", "super"));
        super = std::make_unique<mySuperGameVC>(clip, main.get());
    }
    // remove() runs before the game is destroyed, so a test must leave a live object in super.
    void TearDown() override { super->remove(); }

    rt::Clip* part(const std::string& name) const { return clip->findClip(name); }
    // Two characters with the number at the right: " 3" for a prize of 3, two spaces when no prize
    // is shown.
    std::string prize(int lock) const { return glyphs(part("prize" + std::to_string(lock)), 2); }
    // Started with the key reply; the locks offered once "BNSL" has come.
    void start(const std::string& key) {
        // The exact comparison below needs an empty log, also when a test starts several games in
        // turn.
        main->sent.clear();
        super->reset();
        ASSERT_EQ(main->sent, (Lines{"GETK", "BNSL"}));
        super->onMath("GETK", key);
        frame(*super);
        EXPECT_EQ(super->mode(), mySuperGameVC::INIT);  // no lock before "BNSL"
        super->onMath("BNSL", "");
        frame(*super);
        ASSERT_EQ(super->mode(), mySuperGameVC::WAIT);
    }
    // One lock: the choice by its button, the reply, and the frames until the next offer or the end
    // of the locks.
    void lock(uint32_t button, const std::string& reply) {
        // A failed ASSERT leaves only this helper, and the calling test runs on, so the first
        // failure reported is the one to look at.
        ASSERT_EQ(super->mode(), mySuperGameVC::WAIT);
        hold(*super, button);
        ASSERT_EQ(super->mode(), mySuperGameVC::OPEN);
        super->onMath("BNSO", reply);
        // A reply above 0 leads to the next WAIT, a 0 to LOSE, and the fifth open lock to the
        // counting. With WAIT alone the loop would run to its limit after a loss or the last lock.
        ASSERT_GE(until(*super,
                        [&] {
                            const int m = super->mode();
                            return m == mySuperGameVC::WAIT || m == mySuperGameVC::LOSE ||
                                   m == mySuperGameVC::MOVE_WIN_BEGIN || m == mySuperGameVC::MOVE_WIN;
                        }),
                  0);
    }
};

TEST_F(VCSuperGame, EachChoiceSendsItsOwnRequest) {
    struct Case {
        uint32_t button;
        const char* click;
        const char* request;
    };
    for (const Case& c : {Case{QuibloButtons::LINE3, "super/picks/box1", "BNSO -1"},
                          Case{QuibloButtons::LINE7, "super/picks/box2", "BNSO 1"},
                          Case{QuibloButtons::LINE9, "super/superKey", "BNSO 0"}}) {
        for (const bool byClick : {false, true}) {
            SCOPED_TRACE(std::string(c.request) + (byClick ? " by click" : ""));
            main->sent.clear();
            main->log.clear();
            // reset() begins a new game on the same object. The key must be owned, or LINE9 would
            // not be offered.
            start("+");
            EXPECT_TRUE(panel->isEnabled(c.button));
            if (byClick) ASSERT_TRUE(stage.tap(c.click));
            else hold(*super, c.button);
            EXPECT_EQ(main->sent.back(), c.request);
            EXPECT_EQ(main->count("sound button_click"), byClick ? 1u : 0u);
            // The offer is withdrawn as soon as a choice is made, before the reply, so a lock gets
            // one request.
            EXPECT_FALSE(panel->isEnabled(c.button));
            EXPECT_EQ(part("picks/arrow")->currentLabel(), "hide");
        }
    }
}

TEST_F(VCSuperGame, TheKeyOpensItsLockWithAnEmptyReplyAndAddsNothing) {
    main->win = 30;
    start("+");
    EXPECT_EQ(part("superKey")->currentLabel(), "show");
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::LINE9));
    hold(*super, QuibloButtons::LINE9);
    EXPECT_EQ(main->sent.back(), "BNSO 0");
    // An empty reply is valid for the key alone; after a pick the same reply is an error.
    super->onMath("BNSO", "");
    EXPECT_TRUE(main->errors.empty());
    frame(*super);
    EXPECT_EQ(super->mode(), mySuperGameVC::USE_KEY);
    EXPECT_EQ(part("superKey")->currentLabel(), "hide");
    EXPECT_EQ(main->sounds().back(), "sbns_use_key");
    const int n = until(*super, [&] { return part("lock1")->currentLabel() == "open"; });
    EXPECT_EQ(n, 61);  // 60 counted down, the lock opens on the next
    EXPECT_EQ(main->sounds().back(), "sbns_unlock");
    ASSERT_GE(until(*super, [&] { return super->mode() == mySuperGameVC::WAIT; }), 0);
    EXPECT_EQ(part("back1")->currentLabel(), "key");
    EXPECT_EQ(prize(1), "  ");
    // The key's lock is entered as 0, so the position in the list still matches the lock: {2, 3,
    // 0, 4, 5} when the key opens the third.
    EXPECT_EQ(super->orders(), std::vector<int64_t>{0});
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE9));  // used once a game
    EXPECT_EQ(part("picks")->currentFrame(), 2);
    EXPECT_EQ(main->win, 30);
}

TEST_F(VCSuperGame, ALossAtTheFirstLockCountsNothingAndLeavesSixtyFramesAfterTheCountingBegins) {
    main->win = 30;
    start("3");
    EXPECT_EQ(part("superKey")->currentLabel(), "hide");
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE9));
    // A reply of 0 means that the pick lost, which ends the locks at once.
    lock(QuibloButtons::LINE7, "0");
    EXPECT_EQ(part("picks/box2")->currentLabel(), "lose");
    ASSERT_GE(until(*super, [&] { return super->mode() == mySuperGameVC::MOVE_WIN_BEGIN; }), 0);
    frame(*super);
    EXPECT_EQ(main->sent, (Lines{"GETK", "BNSL", "BNSO 1", "GETW"}));
    const int n = until(*super, [&] { return !main->switched.empty(); });
    // With nothing to count, the game leaves after 62 frames and the win stays at 30.
    EXPECT_EQ(n, 1 + 60 + 1);
    EXPECT_EQ(main->switched, std::vector<int>{app::IGameShell::MAIN});
    EXPECT_EQ(main->win, 30);
    EXPECT_EQ(main->sentCount("SBNS"), 0u);
}

TEST_F(VCSuperGame, FiveOpenLocksCountTheirPrizesThenTheSuperPrizeAndLeave711FramesLater) {
    struct Case {
        const char* superPrize;
        int64_t credits;
    };
    // A super prize of 0 must still pass through the gate, the counting and the full wait.
    for (const Case& c : {Case{"450", 450}, Case{"0", 0}}) {
        SCOPED_TRACE(c.superPrize);
        main->sent.clear();
        main->switched.clear();
        // Entry k of winAtSend is the win when request k was sent. start() clears only sent, so
        // both lists have to be emptied before it or their indices drift apart.
        main->winAtSend.clear();
        main->win = 20;
        wins.clear();
        start("+");
        lock(QuibloButtons::LINE3, "2");
        lock(QuibloButtons::LINE7, "3");
        // The key may be used at any lock; here it is the third, which is why back3 differs from
        // the others below.
        lock(QuibloButtons::LINE9, "");
        lock(QuibloButtons::LINE3, "4");
        lock(QuibloButtons::LINE7, "5");
        EXPECT_EQ(prize(2), " 3");
        EXPECT_EQ(part("back3")->currentLabel(), "key");
        EXPECT_EQ(super->orders(), (std::vector<int64_t>{2, 3, 0, 4, 5}));
        ASSERT_GE(until(*super, [&] { return super->mode() == mySuperGameVC::SUPER_PRIZE; }), 0);
        EXPECT_EQ(part("picks")->currentLabel(), "hide");
        // The key's lock adds nothing: 20 + 14 * 9 = 146.
        EXPECT_EQ(main->win, 20 + (2 + 3 + 4 + 5) * 9);
        EXPECT_EQ(main->sent.back(), "SBNS");
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(part("back" + std::to_string(i))->currentLabel(), i == 3 ? "key" : "hide");
        super->onMath("SBNS", c.superPrize);
        frame(*super);
        EXPECT_EQ(part("gate")->currentLabel(), "open");
        EXPECT_EQ(part("congratilations")->currentLabel(), "win");
        EXPECT_EQ(main->sounds().back(), "sbns_full_win");
        ASSERT_GE(until(*super, [&] { return super->mode() == mySuperGameVC::MOVE_SUPER_WIN; }), 0);
        EXPECT_EQ(part("gate")->currentLabel(), "hide");
        ASSERT_GE(until(*super, [&] { return super->mode() == mySuperGameVC::FINISH; }), 0);
        // 146 + 450 = 596 in the first case, and still 146 in the second.
        EXPECT_EQ(main->win, 20 + 14 * 9 + c.credits);
        EXPECT_EQ(main->sounds().back(), "sbns_car_win");
        EXPECT_EQ(part("congratilations")->currentLabel(), "finish");
        const int n = until(*super, [&] { return !main->switched.empty(); });
        EXPECT_EQ(n, 711 + 1);
        EXPECT_EQ(main->switched, std::vector<int>{app::IGameShell::MAIN});
        EXPECT_EQ(main->sentCount("GETW"), 2u);
        // GETW before each count.
        EXPECT_EQ(main->winAtSend[static_cast<size_t>(std::find(main->sent.begin(), main->sent.end(), "GETW") -
                                                      main->sent.begin())],
                  20);
        // The last request went out while the win stood at 146, so the super prize had not been
        // added yet.
        EXPECT_EQ(main->winAtSend.back(), 20 + 14 * 9);
    }
}

TEST_F(VCSuperGame, MalformedRepliesEndInTheErrorRecovery) {
    struct Case {
        uint32_t button;
        const char* reply;
    };
    // An empty reply to a pick, a reply that is no number, a number with a letter behind it, and
    // one of ten digits. The third shows that the key's reply is checked too if it is not empty.
    for (const Case& c : {Case{QuibloButtons::LINE3, ""}, Case{QuibloButtons::LINE7, "x"},
                          Case{QuibloButtons::LINE9, "5x"}, Case{QuibloButtons::LINE3, "1234567890"}}) {
        SCOPED_TRACE(c.reply);
        main->errors.clear();
        start("+");
        hold(*super, c.button);
        super->onMath("BNSO", c.reply);
        EXPECT_EQ(main->errors, std::vector<std::string>{mySuperGameVC::BNSO_ERROR});
        // After an error the mode is -1, and the next start() must be able to begin a game from
        // there.
        EXPECT_EQ(super->mode(), -1);
    }
    for (const char* reply : {"", "1 2x", "abc"}) {
        SCOPED_TRACE(std::string("SBNS ") + reply);
        main->errors.clear();
        start("3");
        // SBNS is asked for only after five open locks, so all five have to pay before its reply
        // can be tested.
        for (int i = 0; i < 5; ++i) lock(QuibloButtons::LINE3, "1");
        ASSERT_GE(until(*super, [&] { return super->mode() == mySuperGameVC::SUPER_PRIZE; }), 0);
        super->onMath("SBNS", reply);
        EXPECT_EQ(main->errors, std::vector<std::string>{"SBNS"});
        EXPECT_EQ(super->mode(), -1);
    }
}

TEST_F(VCSuperGame, AKeyThePlayerDoesNotOwnOpensNothing) {
    start("7");
    ASSERT_EQ(part("superKey")->currentLabel(), "hide");
    stage.tap("super/superKey");
    frame(*super);
    EXPECT_EQ(super->mode(), mySuperGameVC::WAIT);
    EXPECT_EQ(main->sent, (Lines{"GETK", "BNSL"}));
    // Autoplay then draws only between the two picks.
    main->autoPlayOn = true;
    // The draw is random, hence the repetition: if the key were one of three equal draws, twenty
    // rounds would miss it with a chance of (2/3)^20, about 0.0003.
    for (int round = 0; round < 20; ++round) {
        // Drops the GETK and BNSL of the last reset(), so the one request left after the frame is
        // the choice autoplay made.
        main->sent.clear();
        frame(*super);
        ASSERT_EQ(main->sent.size(), 1u);
        EXPECT_NE(main->sent[0], "BNSO 0");
        // The old game lets go of the clip before a new one takes it over; the frame at the end of
        // the round brings the new one to its first offer.
        super->remove();
        super = std::make_unique<mySuperGameVC>(clip, main.get());
        super->reset();
        super->onMath("GETK", "0");
        super->onMath("BNSL", "");
        frame(*super);
    }
}

TEST_F(VCSuperGame, TheKeySwingsInAndBobsNearItsTargetWhichDropsFromTheFourthLock) {
    start("+");
    double low = 1e9, high = -1e9;
    for (int i = 0; i < 400; ++i) {
        frame(*super);
        // The first frames belong to the swing inwards; the range is taken once the key has
        // settled near its target.
        if (i > 200) {
            low = std::min(low, super->keyPos());
            high = std::max(high, super->keyPos());
        }
    }
    EXPECT_GT(low, 45);
    EXPECT_LT(high, 85);
    // The position is kept as a fraction and the clip gets it cut to a whole number.
    EXPECT_EQ(part("superKey")->y(), static_cast<int>(super->keyPos()));
    // Three locks opened by picks leave the key unused and still visible when the fourth is
    // offered.
    for (int i = 0; i < 3; ++i) lock(QuibloButtons::LINE3, "1");
    low = 1e9, high = -1e9;
    for (int i = 0; i < 500; ++i) {
        frame(*super);
        // The way down to the new target is longer, so more frames are left out before measuring.
        if (i > 300) {
            low = std::min(low, super->keyPos());
            high = std::max(high, super->keyPos());
        }
    }
    EXPECT_GT(low, 200);
    EXPECT_LT(high, 260);
}

TEST_F(VCSuperGame, ALateKeyReplyShowsTheKeyButOffersItOnlyWhileAChoiceIsAwaited) {
    main->sent.clear();
    super->reset();
    super->onMath("BNSL", "");
    // The locks are offered without waiting for the key reply; BNSL alone is enough.
    frame(*super);
    hold(*super, QuibloButtons::LINE3);
    ASSERT_EQ(super->mode(), mySuperGameVC::OPEN);
    super->onMath("GETK", "+");
    EXPECT_EQ(part("superKey")->currentLabel(), "show");
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE9));
    super->onMath("BNSO", "2");
    ASSERT_GE(until(*super, [&] { return super->mode() == mySuperGameVC::WAIT; }), 0);
    // The key that arrived during OPEN is offered now, with the next choice.
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::LINE9));
    super->onMath("GETK", "+");  // no second key reply is read
    hold(*super, QuibloButtons::LINE9);
    EXPECT_EQ(main->sent.back(), "BNSO 0");
}

}  // namespace
