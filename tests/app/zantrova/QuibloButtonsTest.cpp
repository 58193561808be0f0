/*
 * Drives the button panel through presses, releases, enabling and group calls, and compares the
 * reports that reach a recording column with exact lists. wrap() gives the panel its buttons and
 * machine; tests that need another screen or a loader call createButtons themselves. The panel
 * keeps its state between calls, so the order inside a test matters, and its label timer moves on
 * with loop.advance. In the short codes t is a text report, e+ and e- are enabled and disabled,
 * and c+ and c- are the autoplay mark on and off. The last test checks where the machine is placed
 * by the lobby's layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/view/layouts/LayoutsManager.h"
#include "app/view/zantrova/GameArea.h"
#include "app/view/zantrova/IZantrovaGame.h"
#include "runtime/clip/ClipText.h"
#include "runtime/core/Stage.h"
#include "tests/app/zantrova/PanelWorld.h"

namespace {

using app::QuibloButtons;
using K = std::vector<std::string>;
using Report = slottest::RecordingColumn::Report;

// An empty subclass is enough: googletest takes the suite's name from it, while the panel, column,
// screen, machine and loop come from the base. Each test gets a new fixture object, so button
// states held in it do not pass from one test to the next.
struct Panel : slottest::PanelWorld {};

TEST_F(Panel, WrappingReportsEveryButtonsOwnTextsThenTheDisabledState) {
    wrap();
    EXPECT_EQ(panel->buttonCount(), 13u);
    // The first report of a button carries its clip's texts as they are.
    EXPECT_EQ(column.reports.front(), (Report{'t', 0, "LINE", "1", "LINE"}));
    // These ids report their texts at wrapping and are then disabled, which adds e- and a second
    // text. The three ids checked after them stay enabled and so have the first text alone.
    for (uint32_t id = QuibloButtons::LINE1; id <= QuibloButtons::AUTOPLAY; ++id)
        EXPECT_EQ(column.kinds(id), (K{"t", "e-", "t"})) << id;
    for (uint32_t id : {QuibloButtons::SOUND, QuibloButtons::FULLSCREEN, QuibloButtons::EXIT})
        EXPECT_EQ(column.kinds(id), (K{"t"})) << id;
    // Later reports are in the lobby's words.
    EXPECT_EQ(column.reports.back(), (Report{'t', QuibloButtons::AUTOPLAY, "Auto play", std::nullopt, "AUTO"}));
    // The range check depends on the order of the ids: SOUND, FULLSCREEN and EXIT are the last
    // three of the thirteen. An id added after AUTOPLAY would have to start enabled to pass here.
    for (uint32_t id = 0; id < 13; ++id) {
        EXPECT_FALSE(screen->childClip(QuibloButtons::CLIP_NAMES[id])->visible()) << id;
        EXPECT_EQ(panel->isEnabled(id), id >= QuibloButtons::SOUND) << id;
    }
    // The click of every press plays through the machine.
    panel->press(QuibloButtons::SOUND);
    EXPECT_EQ(game->played, (std::vector<std::string>{"button_click@0.2"}));
}

TEST_F(Panel, AScreenWithoutAnExitClipGivesTwelveButtons) {
    ASSERT_TRUE(library
                    .loadText(R"({"symbols": [{"name": "ScreenNoExit", "frames": 1, "children": [
        {"name": "L1Button", "symbol": "QuibloButton_L1Button"}, {"name": "L3Button", "symbol": "QuibloButton_L3Button"},
        {"name": "L5Button", "symbol": "QuibloButton_L5Button"}, {"name": "L7Button", "symbol": "QuibloButton_L7Button"},
        {"name": "L9Button", "symbol": "QuibloButton_L9Button"}, {"name": "helpButton", "symbol": "QuibloButton_helpButton"},
        {"name": "maxButton", "symbol": "QuibloButton_maxButton"}, {"name": "betButton", "symbol": "QuibloButton_betButton"},
        {"name": "startButton", "symbol": "QuibloButton_startButton"},
        {"name": "autoPlayButton", "symbol": "QuibloButton_autoPlayButton"},
        {"name": "soundButton", "symbol": "QuibloButton_soundButton"},
        {"name": "fullscreenButton", "symbol": "QuibloButton_fullscreenButton"}]}]})")
                    .ok);
    // The symbol has a child for every button but the exit one, so id 12 gets no button while ids
    // 0 to 11 keep their numbers.
    app::QuibloButtonsScreen small(library.symbol("ScreenNoExit"));
    panel->createButtons(&small, nullptr, nullptr);
    EXPECT_EQ(panel->buttonCount(), 12u);
    panel->release(QuibloButtons::EXIT);  // ignored
    EXPECT_EQ(column.kinds(QuibloButtons::EXIT), K{});
    // createButtons got null for the machine, so the mute state has to be kept by the panel
    // itself, with nothing to play a click through.
    EXPECT_FALSE(panel->isMute());
    panel->setMute(true);
    EXPECT_TRUE(panel->isMute());
}

TEST_F(Panel, EachOperationReportsAsTheColumnExpects) {
    wrap();
    const uint32_t start = QuibloButtons::START, autoplay = QuibloButtons::AUTOPLAY;
    // One call on the panel with the report kinds it must cause for its button. The text in what
    // is printed on failure, since a loop over the steps would not show which one went wrong.
    struct Step {
        const char* what;
        std::function<void()> run;
        uint32_t id;
        K reports;
    };
    // The steps share one panel, so each starts from the state the one before it left, and moving
    // or removing a step changes what later ones report. Enabling an enabled button still reports
    // e+, while disabling a disabled one reports nothing. For AUTOPLAY, a press while disabled
    // reports c- because the toggle did not move; the enabled press gives c+, reverse turns it
    // back with c-, and setAutoPlay(true) turns it on again, so asking once more is silent.
    const std::vector<Step> steps = {
        {"press disabled", [&] { panel->press(start); }, start, {"t"}},
        {"press held", [&] { panel->press(start); }, start, {}},
        {"release disabled", [&] { panel->release(start); }, start, {}},
        {"enable disabled", [&] { panel->enable(start); }, start, {"e+", "t"}},
        {"enable enabled", [&] { panel->enable(start); }, start, {"e+"}},
        {"press enabled", [&] { panel->press(start); }, start, {"t", "t"}},
        {"release enabled", [&] { panel->release(start); }, start, {"t"}},
        {"disable enabled", [&] { panel->disable(start); }, start, {"e-", "t"}},
        {"disable disabled", [&] { panel->disable(start); }, start, {}},
        {"reverse", [&] { panel->reverse(start); }, start, {"t"}},
        {"set name", [&] { panel->setName(start, "TAKE"); }, start, {"t"}},
        {"set name again", [&] { panel->setName(start, "TAKE"); }, start, {"t"}},
        {"press disabled auto", [&] { panel->press(autoplay); }, autoplay, {"t", "c-"}},
        {"release auto", [&] { panel->release(autoplay); }, autoplay, {}},
        {"enable auto", [&] { panel->enable(autoplay); }, autoplay, {"e+", "t"}},
        {"press enabled auto", [&] { panel->press(autoplay); }, autoplay, {"t", "t", "c+"}},
        {"release auto again", [&] { panel->release(autoplay); }, autoplay, {"t"}},
        {"reverse auto", [&] { panel->reverse(autoplay); }, autoplay, {"t", "c-"}},
        {"set autoplay on", [&] { panel->setAutoPlay(true); }, autoplay, {"t", "c+"}},
        {"set autoplay on again", [&] { panel->setAutoPlay(true); }, autoplay, {}},
    };
    for (const Step& s : steps) {
        // Clearing first leaves just this step's reports in the column. The loop over all reports
        // then shows that no other button spoke up, which kinds(s.id) alone would miss.
        column.clear();
        s.run();
        EXPECT_EQ(column.kinds(s.id), s.reports) << s.what;
        for (const auto& r : column.reports) EXPECT_EQ(r.id, s.id) << s.what;
    }
    EXPECT_TRUE(panel->isAutoPlay());
}

// Follows the three answers about a press: reallyClicked is true while the button is held, clicked
// needs it to be held and enabled, and read is a mark taken by the first reader.
TEST_F(Panel, ReadIsTrueOnceForAPressMadeWhileEnabledAndOnlyBeforeItsRelease) {
    wrap();
    const uint32_t bet = QuibloButtons::BET;
    panel->enable(bet);
    panel->press(bet);
    EXPECT_TRUE(panel->clicked(bet));
    EXPECT_TRUE(panel->read(bet));
    EXPECT_FALSE(panel->read(bet));
    panel->release(bet);
    // A press and release with no read between them leave nothing behind, so a caller that polls
    // too late misses the press.
    panel->press(bet);
    panel->release(bet);
    EXPECT_FALSE(panel->read(bet));
    EXPECT_FALSE(panel->clicked(bet));
    EXPECT_FALSE(panel->reallyClicked(bet));
    // A press while disabled: held, not clicked, nothing to read; enabling it makes it clicked.
    panel->disable(bet);
    panel->press(bet);
    EXPECT_TRUE(panel->reallyClicked(bet));
    EXPECT_FALSE(panel->clicked(bet));
    // Enabling a held button makes clicked true but sets no read mark, because that mark is made
    // at the moment of the press, when the button was still disabled.
    panel->enable(bet);
    EXPECT_TRUE(panel->clicked(bet));
    EXPECT_FALSE(panel->read(bet));
    // The click plays all the same, each press.
    EXPECT_EQ(game->played.size(), 3u);
}

TEST_F(Panel, GroupOperationsCoverTheirIdsOnly) {
    wrap();
    panel->enableAll();
    for (uint32_t id = 0; id <= QuibloButtons::AUTOPLAY; ++id) EXPECT_TRUE(panel->isEnabled(id)) << id;
    // The call covers ids 0 to START. AUTOPLAY was enabled by enableAll and must stay so, here and
    // after disableAll, as neither call reaches past START.
    panel->disableAllExlude(QuibloButtons::BET);
    for (uint32_t id = 0; id <= QuibloButtons::START; ++id) EXPECT_EQ(panel->isEnabled(id), id == QuibloButtons::BET);
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::AUTOPLAY));
    panel->disableAll();
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::BET));
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::AUTOPLAY));

    // Every button gets a name and number that no default uses, so a button that resetAllNames
    // passes over still shows X. The column is cleared afterwards to keep these thirteen texts out
    // of the count below.
    for (uint32_t id = 0; id < 13; ++id) panel->setName(id, "X", "9");
    column.clear();
    panel->resetAllNames();
    EXPECT_EQ(panel->button(QuibloButtons::LINE1)->name(), "LINE");
    EXPECT_EQ(panel->button(QuibloButtons::LINE3)->name(), "LINES");
    EXPECT_EQ(panel->button(QuibloButtons::LINE3)->num(), "3");
    EXPECT_EQ(panel->button(QuibloButtons::START)->name(), "START");
    for (uint32_t id : {QuibloButtons::AUTOPLAY, QuibloButtons::SOUND, QuibloButtons::FULLSCREEN, QuibloButtons::EXIT})
        EXPECT_EQ(panel->button(id)->name(), "X") << id;
    // Nine reports are one for each id from LINE1 to START; the four ids above keep their X and
    // report nothing.
    EXPECT_EQ(column.reports.size(), 9u);
    // The texts go to the column in the lobby's words; the number is left as it is.
    EXPECT_EQ(column.reports[1], (Report{'t', 1, "Lines", "3", "LINES"}));
    panel->setName(QuibloButtons::LINE1, "CARD", "2");
    EXPECT_EQ(column.reports.back(), (Report{'t', 0, "Card", "2", "CARD"}));
    // The number text is read as a count, so "3" gives 3, and a text that does not start with a
    // digit gives 0.
    EXPECT_EQ(app::QuibloButton::countOf("3"), 3u);
    EXPECT_EQ(app::QuibloButton::countOf("x3"), 0u);
}

TEST_F(Panel, TogglesFlipOnEnabledPressesAndReverseReportsTheAutoToggle) {
    wrap();
    const uint32_t autoplay = QuibloButtons::AUTOPLAY;
    // AUTOPLAY is still disabled after wrapping, yet reverse flips it, on and then off again. A
    // press on a disabled button leaves the toggle alone, so the two are not interchangeable.
    panel->reverse(autoplay);
    EXPECT_TRUE(panel->triggered(autoplay));
    panel->reverse(autoplay);
    EXPECT_FALSE(panel->triggered(autoplay));
    // The lobby's autoplay mark learns of a reversal.
    EXPECT_EQ(column.kinds(autoplay).back(), "c-");
    // A plain button never toggles.
    panel->enable(QuibloButtons::START);
    panel->press(QuibloButtons::START);
    EXPECT_FALSE(panel->triggered(QuibloButtons::START));
    // setAutoPlay on a disabled AUTOPLAY: held, unchanged, reported unchanged, a click played.
    column.clear();
    // The count is taken before the call, so the check below sees the one click setAutoPlay adds,
    // whatever was played earlier.
    const size_t clicks = game->played.size();
    panel->setAutoPlay(true);
    EXPECT_FALSE(panel->isAutoPlay());
    EXPECT_TRUE(panel->reallyClicked(autoplay));
    EXPECT_EQ(column.kinds(autoplay), (K{"c-"}));
    EXPECT_EQ(game->played.size(), clicks + 1);
    // Held until released: a press does nothing meanwhile.
    panel->enable(autoplay);
    column.clear();
    panel->press(autoplay);
    EXPECT_EQ(column.kinds(autoplay), K{});
    // The hold left by setAutoPlay ends here, and the next press is a fresh one on an enabled
    // button, so it flips the toggle to on.
    panel->release(autoplay);
    panel->press(autoplay);
    EXPECT_TRUE(panel->isAutoPlay());
    // setMute leaves SOUND read, for the shell to find on its next frame.
    panel->setMute(true);
    EXPECT_TRUE(panel->isMute());
    EXPECT_TRUE(panel->read(QuibloButtons::SOUND));
}

TEST_F(Panel, TheFirstZeroCreditStateGivesTheLogoTenSecondsThenLaterOnesSwitchAtOnce) {
    wrap();
    rt::Clip* logo = screen->logo();
    ASSERT_NE(logo, nullptr);
    // Sixty calls in a row, with no time passing, stand for a state that is set again on each
    // frame. They must leave the logo on its first label with the timer running.
    for (int frame = 0; frame < 60; ++frame) panel->disableAllExlude(QuibloButtons::HELP);
    EXPECT_TRUE(panel->labelTimerRunning());
    EXPECT_EQ(logo->currentLabel(), "zantrova");
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::FULLSCREEN));
    // One text report from wrapping plus sixty from the calls makes 61.
    EXPECT_EQ(column.kinds(QuibloButtons::FULLSCREEN).size(), 61u);  // reported on every call
    // Stops one millisecond short of the ten seconds, so the next step of 1 shows that the switch
    // comes at exactly 10000.
    loop.advance(9999);
    EXPECT_EQ(logo->currentLabel(), "zantrova");
    loop.advance(1);
    EXPECT_EQ(logo->currentLabel(), "demo");
    EXPECT_EQ(logo->childText("label")->text(), "DEMO");
    EXPECT_FALSE(panel->firstShow());
    // Any other kept id leaves the logo and FULLSCREEN alone.
    panel->disable(QuibloButtons::FULLSCREEN);
    // Keeping HELP enables FULLSCREEN as well, as the calls above showed. It is disabled by hand
    // first so that a stray enabling by this call would be seen.
    panel->disableAllExlude(QuibloButtons::START);
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::FULLSCREEN));
}

TEST_F(Panel, CreditBeforeTheTenSecondsKeepsTheBrandUntilTheNextHelpOnlyCall) {
    wrap();
    rt::Clip* logo = screen->logo();
    panel->disableAllExlude(QuibloButtons::HELP);
    loop.advance(4000);
    // Credit after four seconds stops the timer, so even twenty more seconds leave the first
    // label. The wait is not started again afterwards: the next call that keeps HELP switches the
    // logo at once.
    game->dispatchEventWith(app::IZantrovaGame::CREDIT_ADDED_EVENT);
    EXPECT_FALSE(panel->labelTimerRunning());
    loop.advance(20000);
    EXPECT_EQ(logo->currentLabel(), "zantrova");
    panel->disableAllExlude(QuibloButtons::HELP);
    EXPECT_EQ(logo->currentLabel(), "demo");
    EXPECT_EQ(logo->childText("label")->text(), "DEMO");
}

TEST_F(Panel, TheFrameRunsRoundTheMachineFromCornerToCorner) {
    wrap();
    const app::GameArea area = app::GameArea::current();
    EXPECT_DOUBLE_EQ(game->x(), area.x);
    EXPECT_DOUBLE_EQ(game->scaleX(), area.scale);
    EXPECT_DOUBLE_EQ(game->scaleY(), area.scale);
    rt::Clip* frame = panel->frameImage();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(screen->getChildAt(1), frame);  // just above the machine
    const double vw = 8, hh = 8;              // the edges of the art
    // The frame is the scaled 640 x 480 machine plus an edge of 8 on each side, rounded down. At a
    // scale of 582 / 640 that is floor(582 + 16) = 598 by floor(436.5 + 16) = 452.
    const double w = std::floor(640 * area.scale + 2 * vw);
    const double h = std::floor(480 * area.scale + 2 * hh);
    EXPECT_DOUBLE_EQ(frame->width(), w);
    EXPECT_DOUBLE_EQ(frame->height(), h);
    EXPECT_DOUBLE_EQ(frame->x(), game->x() - vw);
    EXPECT_DOUBLE_EQ(frame->y(), game->y() - hh);
    // Corners of unequal sizes; each edge spans exactly the gap between its two corners.
    auto piece = [&](const char* n) { return frame->getChildByName(n)->boundsInParent(); };
    // With a frame of 598 x 452, corner4 would stand at 582, 436. The top edge would run from 12
    // for 598 - 12 - 16 = 570, and the left and right edges from 12 for 452 - 12 - 16 = 424, so
    // edges neither overlap the corners nor leave a gap.
    EXPECT_EQ(piece("corner1"), (rt::ArtRect{0, 0, 12, 12}));
    EXPECT_EQ(piece("corner2"), (rt::ArtRect{w - 16, 0, 16, 12}));
    EXPECT_EQ(piece("corner3"), (rt::ArtRect{0, h - 16, 12, 16}));
    EXPECT_EQ(piece("corner4"), (rt::ArtRect{w - 16, h - 16, 16, 16}));
    EXPECT_NEAR(piece("top").x, 12, 1e-9);
    EXPECT_NEAR(piece("top").width, w - 12 - 16, 1e-9);
    EXPECT_NEAR(piece("bottom").x, 12, 1e-9);
    EXPECT_NEAR(piece("bottom").width, w - 12 - 16, 1e-9);
    EXPECT_NEAR(piece("bottom").y, h - hh, 1e-9);
    EXPECT_NEAR(piece("left").y, 12, 1e-9);
    EXPECT_NEAR(piece("left").height, h - 12 - 16, 1e-9);
    EXPECT_NEAR(piece("right").x, w - vw, 1e-9);
    EXPECT_NEAR(piece("right").y, 12, 1e-9);
    EXPECT_NEAR(piece("right").height, h - 12 - 16, 1e-9);

    // A later machine, whatever its size, gets the same image at the same place.
    auto firstBounds = frame->boundsInParent();
    // The bounds were copied out before this, since frame is not used again once it is off the
    // screen. The old machine is kept in a local, which holds it past the panel's remove().
    screen->removeChild(frame);
    rt::ClipNodePtr old = screen->removeChild(game);
    panel->remove();
    panel->reset();
    auto loader = std::make_unique<slottest::FakeLoader>(library.symbol("Ostravin"));
    auto* l = loader.get();
    screen->addChildAt(std::move(loader), 0);
    // No patterns are passed, and wrapping without them builds no frame, so the image found here
    // is the one kept through remove() and reset(). It also keeps its first size, although a
    // loader framed afresh gets 1000 x 640.
    panel->createButtons(screen, l, nullptr);
    ASSERT_NE(panel->frameImage(), nullptr);
    EXPECT_EQ(panel->frameImage()->boundsInParent(), firstBounds);
}

TEST_F(Panel, AGameLoaderIsFramedAtItsFixedSize) {
    auto loader = std::make_unique<slottest::FakeLoader>(library.symbol("Ostravin"));
    auto* l = loader.get();
    screen->addChildAt(std::move(loader), 0);
    rt::Clip mask(std::shared_ptr<const rt::ArtSymbol>(library.symbol("BlueScreenOT")), "mask");
    // The mask is set before createButtons because that call fits it to the frame; its position
    // and size are compared with the frame's below.
    screen->setGameMask(&mask);
    panel->createButtons(screen, l, &patterns);
    ASSERT_NE(panel->frameImage(), nullptr);
    EXPECT_DOUBLE_EQ(panel->frameImage()->width(), 1000);
    EXPECT_DOUBLE_EQ(panel->frameImage()->height(), 640);
    // The mask covers the frame.
    EXPECT_DOUBLE_EQ(mask.x(), panel->frameImage()->x());
    EXPECT_DOUBLE_EQ(mask.width(), 1000);
    EXPECT_DOUBLE_EQ(mask.height(), 640);
}

TEST_F(Panel, WithoutPatternsTheMachineIsPlacedButNotFramed) {
    wrap(false);
    EXPECT_EQ(panel->frameImage(), nullptr);
    EXPECT_DOUBLE_EQ(game->scaleX(), app::GameArea::current().scale);
}

TEST_F(Panel, WrappingAgainWithoutAResetKeepsTheIds) {
    wrap();
    // The second call has to replace the buttons, not add to them: appended ones would give 26 and
    // push the new EXIT past its id.
    panel->createButtons(screen, game, nullptr);
    EXPECT_EQ(panel->buttonCount(), 13u);
    EXPECT_EQ(panel->button(QuibloButtons::EXIT)->id(), QuibloButtons::EXIT);
}

TEST_F(Panel, RemoveEndsTheWrapping) {
    wrap();
    // Starts the label timer, so that remove() has a running one to stop. Twenty seconds, twice
    // the timer's length, then pass without the logo changing.
    panel->disableAllExlude(QuibloButtons::HELP);
    panel->remove();
    EXPECT_EQ(panel->buttonCount(), 0u);
    EXPECT_FALSE(panel->read(0));
    EXPECT_FALSE(panel->isAutoPlay());
    // A label timer that was running no longer reaches the panel.
    loop.advance(20000);
    EXPECT_EQ(screen->logo()->currentLabel(), "zantrova");
    column.clear();
    panel->press(0);  // no button: nothing
    EXPECT_TRUE(column.reports.empty());
}

TEST_F(Panel, TheLogoTextTurnsWhiteWheneverTheLogoButtonShowsItsFirstFrame) {
    rt::Clip* button = screen->childClip("fullscreenButton");
    rt::ClipText* label = screen->logo()->childText("label");
    // Any colour but white will do. Frame 2 must leave it as it is, so the white seen afterwards
    // can only come from the return to frame 1.
    label->setTextColor(0x123456);
    button->gotoAndStop(2);
    EXPECT_EQ(label->textColor(), 0x123456u);
    button->gotoAndStop(1);
    EXPECT_EQ(label->textColor(), 0xFFFFFFu);
}

TEST_F(Panel, AGameLoaderPlaysThroughTheChannelsOfItsScreenArea) {
    ASSERT_TRUE(library
                    .loadText(R"({"symbols": [
        {"name": "LoaderScreen", "frames": 1, "shape": {"width": 300, "height": 200},
         "children": [{"name": "sound", "symbol": "SoundChannelOT"}, {"name": "soundVolume", "symbol": "SoundChannelOT"}]},
        {"name": "LoaderArt", "frames": 1, "children": [{"name": "blue_screen", "symbol": "LoaderScreen"}]}]})")
                    .ok);
    auto made = std::make_unique<slottest::FakeLoader>(library.symbol("LoaderArt"));
    made->setSoundMixer(&mixer);
    auto& loader = screen->add(std::move(made));
    panel->createButtons(screen, &loader, nullptr);
    loader.setButtons(panel.get());
    EXPECT_EQ(loader.buttons(), panel.get());
    loader.playSound("add_credit");
    // Playing the same sound again has to count as a second play, even though the channel already
    // stands at that label.
    loader.playSound("add_credit");
    EXPECT_EQ(sounds->playCount("add_credit"), 2u);
    rt::Clip* quiet = loader.childClip("blue_screen")->childClip("soundVolume");
    // A sound with a volume goes through the soundVolume channel, and the plain one keeps
    // add_credit. The volume also stays as the loader's setting, until removal puts it back to 1.
    loader.playSound("button_click", 0.4);
    EXPECT_DOUBLE_EQ(quiet->soundVolume(), 0.4);
    EXPECT_EQ(quiet->currentLabel(), "button_click");
    EXPECT_EQ(loader.childClip("blue_screen")->childClip("sound")->currentLabel(), "add_credit");
    EXPECT_DOUBLE_EQ(loader.soundSetting(), 0.4);
    // SOUND on: silent.
    panel->press(QuibloButtons::SOUND);
    const size_t played = sounds->playCount();
    loader.playSound("add_credit");
    EXPECT_EQ(sounds->playCount(), played);
    // Taken off the display: the panel's buttons are disabled and the panel removed.
    panel->enable(QuibloButtons::START);
    column.clear();
    loader.removedFromDisplay();
    EXPECT_EQ(column.kinds(QuibloButtons::START), (K{"e-", "t"}));
    EXPECT_EQ(loader.buttons(), nullptr);
    EXPECT_EQ(panel->buttonCount(), 0u);
    EXPECT_DOUBLE_EQ(loader.soundSetting(), 1);
}

TEST(GameArea, TheMachineStandsWhereTheLobbysLayoutPutsIt) {
    // The layouts manager is shared by the whole process, so one left by another test would hide
    // the default place checked first.
    app::LayoutsManager::destroyInstance();
    // Before the layouts are set up: the place of the 960 x 640 design.
    const app::GameArea design = app::GameArea::current();
    EXPECT_DOUBLE_EQ(design.scale, 582.0 / 640);
    EXPECT_DOUBLE_EQ(design.x, 183);
    // With this scale 560 becomes 509.25, so y is (540 - 509.25) / 2 + 40 = 55.375.
    EXPECT_DOUBLE_EQ(design.y, (540 - 560 * design.scale) / 2 + 40);
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    rt::FramePulse pulse(loop);
    rt::Stage stage(pulse, 2400, 1080);
    app::LayoutsManager::getInstance().init(stage);
    const app::ILayout& layout = app::LayoutsManager::getInstance().getLayout();
    const app::GameArea a = app::GameArea::current();
    EXPECT_DOUBLE_EQ(a.x, layout.getGamePosition().x);
    EXPECT_DOUBLE_EQ(a.y, layout.getGamePosition().y);
    EXPECT_DOUBLE_EQ(a.scale, layout.getGameScale());
    const app::GameArea same = app::GameArea::forLayout(layout.getWight(), layout.getHeight());
    EXPECT_DOUBLE_EQ(same.scale, a.scale);
    EXPECT_DOUBLE_EQ(same.x, a.x);
    // The manager was set up with the local stage, so it is dropped before that stage goes out of
    // scope.
    app::LayoutsManager::destroyInstance();
}

}  // namespace
