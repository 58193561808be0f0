#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/slots/frame/BonusGameFamily.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/machines/bb/BonusGameBB.h"
#include "app/slots/machines/ot/myBonusGameOT.h"
#include "app/slots/machines/pd/myBonusGamePD.h"
#include "app/slots/machines/vc/myBonusGameVC.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/BonusShellDouble.h"

namespace {

using app::BonusGameFamily;
using app::IGameShell;

// One member of the pick family on its own art, with a reply that wins every pick.
struct Member {
    const char* name;
    const char* symbol;
    int picks;
    uint32_t digits;  // of a prize display
    std::function<std::unique_ptr<BonusGameFamily>(rt::Clip*, IGameShell*)> make;
    std::string reply;            // the BONS arguments
    std::vector<int64_t> values;  // the values it plays, in pick order
    int screen;                   // where the game goes after the count
};

template <class G>
std::unique_ptr<BonusGameFamily> build(rt::Clip* c, IGameShell* s) {
    return std::make_unique<G>(c, s);
}

const Member kMembers[] = {
    {"OT", "BonusGameOT", 4, 2, &build<app::myBonusGameOT>, "3 5 7 9", {3, 5, 7, 9}, IGameShell::SUPER},
    {"PD", "BonusGamePD", 5, 6, &build<app::myBonusGamePD>, "2 3 5 5 10", {2, 3, 5, 5, 10}, IGameShell::SUPER},
    {"BB", "BonusGameBB", 5, 2, &build<app::BonusGameBB>, "2 3 4 5 6", {2, 3, 4, 5, 6}, IGameShell::SUPER},
    {"VC",
     "BonusGameVC",
     5,
     2,
     &build<app::myBonusGameVC>,
     "0:0 0:0 0:0 5 10 15 20 25",
     {5, 10, 15, 20, 25},
     IGameShell::MAIN},
};

std::string trimmed(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

class BonusFamily : public slottest::WidgetWorld, public ::testing::WithParamInterface<Member> {
protected:
    std::unique_ptr<slottest::GameShellDouble> main;
    rt::Clip* clip = nullptr;
    std::unique_ptr<BonusGameFamily> game;

    void SetUp() override {
        WidgetWorld::SetUp();
        main = std::make_unique<slottest::GameShellDouble>(context());
        main->panel = panel.get();
        clip = &stage.root().add(library.create(GetParam().symbol, "bonus"));
        game = GetParam().make(clip, main.get());
    }
    void TearDown() override { game->remove(); }
    void frame() {
        pulse.tick();
        game->update();
    }
    bool until(const std::function<bool()>& done, int bound = 8000) {
        for (int i = 0; i < bound; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    std::string prize(int i) const {
        return trimmed(
            slottest::glyphs(clip->childClip("prize" + std::to_string(i + 1)), static_cast<int>(GetParam().digits)));
    }
};

TEST_P(BonusFamily, TheStartAsksForTheResultAndOffersThePicksOnlyOnceItIsThere) {
    const Member& m = GetParam();
    game->reset();
    EXPECT_EQ(main->sent, std::vector<std::string>{"BONS"});
    EXPECT_EQ(game->mode(), BonusGameFamily::INIT);
    frame();
    for (int i = 0; i < m.picks; ++i) EXPECT_FALSE(panel->isEnabled(static_cast<uint32_t>(i))) << i;
    game->onMath("BONS", m.reply);
    game->onMath("BONS", m.reply);  // a second reply is not read
    frame();
    EXPECT_EQ(game->mode(), BonusGameFamily::WAIT);
    for (int i = 0; i < m.picks; ++i) EXPECT_TRUE(panel->isEnabled(static_cast<uint32_t>(i))) << i;
    EXPECT_EQ(main->sent, std::vector<std::string>{"BONS"});
    EXPECT_TRUE(main->errors.empty());
}

TEST_P(BonusFamily, AReplyThatCannotBePlayedEndsInTheErrorRecoveryAndReadsNothingMore) {
    const Member& m = GetParam();
    for (const char* bad : {"", "x", "3 -1 2 2", "1234567890"}) {
        SCOPED_TRACE(std::string("'") + bad + "'");
        main->errors.clear();
        game->reset();
        game->onMath("BONS", bad);
        EXPECT_EQ(main->errors.size(), 1u);
        EXPECT_EQ(game->mode(), -1);
        game->onMath("BONS", m.reply);
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_EQ(game->mode(), -1);
        EXPECT_TRUE(main->switched.empty());
    }
}

TEST_P(BonusFamily, ValuesShowInReplyOrderWhereverPickedAndAllCountIntoTheWinAfterGETW) {
    const Member& m = GetParam();
    main->win = 40;
    main->totalBet = 3;
    game->reset();
    game->onMath("BONS", m.reply);
    // The picks from the last object down, each by its button.
    std::vector<int> picked;
    std::vector<std::string> shown;  // the picked object's display when the next pick is offered
    ASSERT_TRUE(until([&] {
        if (game->mode() == BonusGameFamily::WAIT) {
            if (!picked.empty()) shown.push_back(prize(picked.back()));
            const int next = m.picks - 1 - static_cast<int>(picked.size());
            picked.push_back(next);
            panel->press(static_cast<uint32_t>(next));
            frame();
            panel->release(static_cast<uint32_t>(next));
        }
        return !main->switched.empty();
    }));
    ASSERT_EQ(picked.size(), m.values.size());
    for (size_t k = 0; k + 1 < picked.size(); ++k) EXPECT_EQ(shown[k], std::to_string(m.values[k])) << k;
    EXPECT_EQ(main->win, 40 + 3 * std::accumulate(m.values.begin(), m.values.end(), int64_t{0}));
    EXPECT_EQ(std::count(main->sent.begin(), main->sent.end(), "GETW"), 1);
    EXPECT_EQ(main->switched, std::vector<int>{m.screen});
    EXPECT_EQ(game->mode(), -1);
    // A new game starts afresh.
    main->sent.clear();
    game->reset();
    EXPECT_EQ(main->sent, std::vector<std::string>{"BONS"});
    for (int i = 0; i < m.picks; ++i) EXPECT_EQ(prize(i), "") << i;
}

TEST_P(BonusFamily, UnderAutoplayThePicksFollowEachOtherWithoutAButton) {
    const Member& m = GetParam();
    main->autoPlayOn = true;
    game->reset();
    game->onMath("BONS", m.reply);
    ASSERT_TRUE(until([&] { return !main->switched.empty(); }));
    EXPECT_EQ(main->win, 9 * std::accumulate(m.values.begin(), m.values.end(), int64_t{0}));
    for (int i = 0; i < m.picks; ++i) EXPECT_FALSE(panel->isEnabled(static_cast<uint32_t>(i))) << i;
}

INSTANTIATE_TEST_SUITE_P(Machines, BonusFamily, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& i) { return std::string(i.param.name); });

}  // namespace
