/*
 * Drives a real TopPanel on a test stage and checks what it shows: the counting balance, the bonus
 * area, the button layout and the avatar. The fixture hands the panel a sprite, the test loop, a
 * juggler and a scripted picture fetch, so time moves only when a test advances it and a picture
 * arrives only when a test answers. Tests call the panel's setters, move the loop and read the
 * state of its display objects. The panel has to go before the world it was built on, both at the
 * end of a test and when a test changes the screen size.
 */
#include <gtest/gtest.h>

#include "app/domain/SocialUser.h"
#include "app/domain/UserAuth.h"
#include "app/view/TopPanel.h"
#include "runtime/display/Sprite.h"
#include "tests/app/menu/MenuWorld.h"

namespace {

using app::TopPanel;

// Answers each fetch when told, recording the addresses asked for.
struct ScriptedPictures {
    std::vector<std::string> asked;
    std::vector<TopPanel::PictureDone> pending;
    // The returned function keeps a pointer to this object, so the object must outlive the panel
    // that holds the function.
    TopPanel::PictureFetch fetch() {
        return [this](const std::string& url, TopPanel::PictureDone done) {
            asked.push_back(url);
            pending.push_back(std::move(done));
        };
    }
    // Answers the oldest open fetch; one must be pending. No bitmap with failed set stands for a
    // fetch that failed, no bitmap without it for content that is not a picture.
    void answer(std::optional<rt::Bitmap> b, bool failed = false) {
        // The callback leaves the queue before it runs, because a retry calls fetch again from
        // inside it and pushes onto the same vector.
        auto d = std::move(pending.front());
        pending.erase(pending.begin());
        d(std::move(b), failed);
    }
};

class Top : public menutest::MenuWorld {
protected:
    std::shared_ptr<rt::Sprite> main = std::make_shared<rt::Sprite>();
    ScriptedPictures pictures;
    std::unique_ptr<TopPanel> panel;
    void SetUp() override {
        MenuWorld::SetUp();
        make();
    }
    // Builds a panel under a new root on the current stage. A test that replaces the world calls
    // this again, since the earlier root hung on the former stage.
    void make() {
        main = std::make_shared<rt::Sprite>();
        gpu->stage().addChild(main);
        panel = std::make_unique<TopPanel>(*main, loop, pictures.fetch(), &gpu->juggler());
    }
    void TearDown() override {
        // The panel was given the world's loop and juggler, so it is released while they still
        // exist.
        panel.reset();
        MenuWorld::TearDown();
    }
    // The coin texts shown over the next ms, one entry per change.
    std::vector<std::string> coinsOver(double ms) {
        // The list starts with the text already on screen, so a count's first step, which shows at
        // once, is its first entry.
        std::vector<std::string> seen{panel->coinText()->text()};
        // Sampling every 10 ms is finer than the 80 ms between steps, so no step is missed.
        for (double t = 0; t < ms; t += 10) {
            loop.advance(10);
            if (panel->coinText()->text() != seen.back()) seen.push_back(panel->coinText()->text());
        }
        return seen;
    }
};

TEST_F(Top, TheBalanceCountsUpInStepsAndEndsOnTheExactValue) {
    panel->setMoneyInPanel("1000");
    EXPECT_EQ(panel->coinText()->text(), "1000");
    panel->setMoneyInPanel("1150");
    EXPECT_EQ(panel->coinText()->text(), "1010");
    std::vector<std::string> expected{"1010"};
    // The difference of 150 gives steps of 10. The first, 1010, shows inside the call; the loop
    // adds 1020 to 1140, and 1150 comes as the exact value.
    for (int i = 2; i <= 14; ++i) expected.push_back(std::to_string(1000 + 10 * i));
    expected.push_back("1150");
    // 14 steps of 10, 80 ms apart, then the value 80 ms after the last step.
    loop.advance(1);
    const auto seen = coinsOver(14 * 80);
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(panel->coinText()->text() != "1150");
}

TEST_F(Top, AFallShowsOneStepThenTheExactValue) {
    panel->setMoneyInPanel("1000");
    panel->setMoneyInPanel("900");
    // The figures fit a fifteenth of the difference cut to a whole number: 100 / 15 gives 6, so
    // 994 shows before 900.
    EXPECT_EQ(panel->coinText()->text(), "994");
    loop.advance(1);
    EXPECT_EQ(coinsOver(200), (std::vector<std::string>{"994", "900"}));
}

TEST_F(Top, ANewBalanceDuringACountJumpsToTheFormerTargetFirst) {
    panel->setMoneyInPanel("1000");
    panel->setMoneyInPanel("1150");
    // Steps fall at 80 and 160 ms, so the count stands at 1030 when the new balance interrupts it.
    loop.advance(170);
    panel->setMoneyInPanel("1300");
    // From 1150: a new count of ten steps of 10 and a half.
    EXPECT_EQ(panel->coinText()->text(), "1160");
    loop.advance(1);
    const auto seen = coinsOver(2000);
    EXPECT_EQ(seen.back(), "1300");
    // A value below 1160 would mean that a step of the interrupted count still reached the text.
    for (const auto& s : seen) EXPECT_GE(std::stoll(s), 1160) << s;
    // The same target again changes nothing.
    panel->setMoneyInPanel("1300");
    EXPECT_EQ(panel->coinText()->text(), "1300");
}

TEST_F(Top, BalancesOfTwoToTheThirtyOneAndMoreShowAsTheyAre) {
    panel->setMoneyInPanel("2147483000");
    // The start lies 648 below 2^31 and the target above it. Held in a signed 32-bit number the
    // target would wrap to a negative value and fail the lower bound below.
    panel->setMoneyInPanel("3000000000");
    loop.advance(1);
    const auto seen = coinsOver(2000);
    EXPECT_EQ(seen.back(), "3000000000");
    for (const auto& s : seen) EXPECT_GE(std::stoll(s), 2147483000LL) << s;
}

TEST_F(Top, TheBonusAreaShowsTheButtonOrTheCountdown) {
    struct Case {
        int32_t seconds;
        bool ready;
        const char* text;
    };
    for (const Case& c :
         {Case{0, true, ""}, Case{-5, true, ""}, Case{3661, false, "01:01:01"}, Case{59, false, "00:00:59"},
          Case{90000, false, "25:00:00"}, Case{360000, false, "100:00:00"}}) {
        panel->setBonusTime(c.seconds);
        EXPECT_EQ(panel->getBonusButton()->visible(), c.ready) << c.seconds;
        EXPECT_EQ(panel->bonusAnimation()->visible(), c.ready) << c.seconds;
        EXPECT_EQ(panel->countdownText()->visible(), !c.ready) << c.seconds;
        EXPECT_EQ(panel->bonusBackground()->visible(), !c.ready) << c.seconds;
        if (!c.ready) {
            EXPECT_EQ(panel->countdownText()->text(), c.text);
            // The time stays on one line inside its field, however many hours it counts.
            EXPECT_EQ(panel->countdownText()->numLines(), 1) << c.text;
            EXPECT_LE(panel->countdownText()->textBounds().right(), panel->countdownText()->width() + 1e-6) << c.text;
        }
    }
}

TEST_F(Top, TheCollectedBonusAnimationHoldsTheBonusAreaForOneAndAHalfSeconds) {
    panel->setBonusTime(0);
    panel->showBonusAnimation("+500");
    EXPECT_TRUE(panel->isBonusAnimationRunning());
    EXPECT_EQ(panel->bonusValueText()->text(), "+500");
    EXPECT_EQ(panel->bonusValueText()->scaleX(), 0.5);
    // A second call while the first animation runs is ignored, so the text stays +500.
    panel->showBonusAnimation("+900");
    EXPECT_EQ(panel->bonusValueText()->text(), "+500");
    seconds(0.6);
    EXPECT_EQ(panel->bonusValueText()->scaleX(), 1);
    // A time set during the animation must not bring up the countdown. It is set again after the
    // end, at 1.6 s, where it does.
    panel->setBonusTime(100);
    EXPECT_FALSE(panel->countdownText()->visible());
    seconds(1.0);
    EXPECT_FALSE(panel->isBonusAnimationRunning());
    EXPECT_FALSE(panel->bonusValueText()->visible());
    panel->setBonusTime(100);
    EXPECT_TRUE(panel->countdownText()->visible());
}

TEST_F(Top, WithoutAGameServicesPlaceSettingsAndGameServicesShareOne) {
    // 960 by 640 is narrower than 1.6: the game-services anchor is inactive.
    EXPECT_EQ(panel->getSettingButton()->x(), panel->getGameCenterButton()->x());
    EXPECT_TRUE(panel->getSettingButton()->visible());
    EXPECT_FALSE(panel->getGameCenterButton()->visible());
    // True is the state inside a slot. With one shared place, the game-services button replaces
    // the settings button there, and false swaps them back.
    panel->setStatePanel(true);
    EXPECT_FALSE(panel->getSettingButton()->visible());
    EXPECT_TRUE(panel->getGameCenterButton()->visible());
    EXPECT_TRUE(panel->getBackMenuButton()->visible());
    EXPECT_FALSE(panel->getSocialConnectionButton()->visible());
    panel->setStatePanel(false);
    EXPECT_TRUE(panel->getSettingButton()->visible());
    EXPECT_FALSE(panel->getBackMenuButton()->visible());
    EXPECT_TRUE(panel->getSocialConnectionButton()->visible());  // no stored login: a guest
}

TEST_F(Top, OnAWideScreenBothButtonsKeepTheirPlaces) {
    panel.reset();
    // 1136 / 640 is 1.775, above the 1.6 limit, so the two buttons no longer share a place.
    world(1136, 640);
    make();
    EXPECT_NE(panel->getSettingButton()->x(), panel->getGameCenterButton()->x());
    panel->setStatePanel(true);
    EXPECT_TRUE(panel->getSettingButton()->visible());
    EXPECT_TRUE(panel->getGameCenterButton()->visible());
}

TEST_F(Top, AnAvatarIsTriedFourTimesThenTheDefaultShows) {
    app::UserAuth social(std::string("v"), std::string("u1"), std::string("k"), std::string("gp"), std::string("fb"));
    app::SocialUser profile(std::string("1"), std::string("Ann"), std::string("B"), std::string("https://x/ph.png"),
                            std::nullopt);
    panel->authorized(&social, &profile, std::nullopt);
    EXPECT_TRUE(panel->getFaceButton()->visible());
    // Each failure starts the next try before answer returns, so three failures leave the fourth
    // and last fetch pending.
    for (int i = 0; i < 3; ++i) pictures.answer(std::nullopt, true);
    ASSERT_EQ(pictures.pending.size(), 1u);
    pictures.answer(std::nullopt, true);
    EXPECT_TRUE(pictures.pending.empty());
    EXPECT_EQ(pictures.asked, std::vector<std::string>(4, "https://x/ph.png"));
    EXPECT_EQ(panel->getFaceButton()->upState(), assets().getAvatarUpStage());
    // Giving up also puts the try counter back to zero.
    EXPECT_EQ(panel->avatarLoadCounter(), 0);
    // Content that is not a picture: the default at once, no new fetch.
    panel->setUserAvatar(std::string("https://x/page.html"));
    ASSERT_EQ(pictures.pending.size(), 1u);
    pictures.answer(std::nullopt, false);
    EXPECT_TRUE(pictures.pending.empty());
    EXPECT_EQ(panel->getFaceButton()->upState(), assets().getAvatarUpStage());
}

TEST_F(Top, ALoadedAvatarGoesOnTheButtonAndAnUnusablePhotoIsNeverFetched) {
    app::UserAuth social(std::string("v"), std::string("u1"), std::string("k"), std::string("gp"), std::string("fb"));
    app::SocialUser stub(std::string("1"), std::string("Ann"), std::string("B"), std::string("http://x/stub_1.gif"),
                         std::nullopt);
    panel->authorized(&social, &stub, std::nullopt);
    EXPECT_TRUE(pictures.asked.empty());
    // The third argument is the player's custom avatar; it is fetched although the profile's own
    // photo is unusable.
    panel->authorized(&social, &stub, std::string("https://x/custom.png"));
    ASSERT_EQ(pictures.asked.size(), 1u);
    pictures.answer(rt::Bitmap(64, 64, 0xFF336699));
    EXPECT_TRUE(panel->isCustomAvatar());
    EXPECT_TRUE(panel->hasAvatarPicture());
    EXPECT_NE(panel->getFaceButton()->upState(), assets().getAvatarUpStage());
    // In a slot the button is hidden: a new choice changes nothing.
    panel->setStatePanel(true);
    panel->setUserAvatar(std::string("https://x/other.png"));
    EXPECT_EQ(pictures.asked.size(), 1u);
}

TEST_F(Top, ASocialPhotoHasRoundedCornersAndACustomAvatarIsSquare) {
    const rt::Bitmap photo(80, 80, 0xFFFF0000);
    const rt::Bitmap round = TopPanel::composeAvatar(photo, 80, 80, true);
    const rt::Bitmap square = TopPanel::composeAvatar(photo, 80, 80, false);
    // The top byte of a pixel is its alpha: 0 in the cut corner, 0xFF where the photo was kept.
    EXPECT_EQ(round.pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(round.pixel(40, 40) >> 24, 0xFFu);
    EXPECT_EQ(square.pixel(0, 0) >> 24, 0xFFu);
}

}  // namespace
