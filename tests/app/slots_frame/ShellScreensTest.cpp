/*
 * Runs a whole machine shell with spy screens and checks how it moves between its screens and
 * shares out frames, protocol lines, sounds and panel buttons. The spies write their calls into
 * one log, kept by the shell, and most tests clear it, trigger one thing and compare what was
 * added. start() sets a machine up, while open() is used where the session has to be running.
 * Lines from the server side arrive through the socket, so the tests pump until their effect can
 * be seen instead of counting frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/ClipText.h"
#include "tests/app/slots_frame/SpyShell.h"

namespace {

using app::GameShell;
using app::IMsgBox;
using app::QuibloButtons;
using slottest::ShellWorld;

struct ShellScreens : ShellWorld {
    // Sent lines are kept with their line end, so it is added before comparing.
    size_t sent(const std::string& line) const {
        return static_cast<size_t>(std::count(observer.out.begin(), observer.out.end(), line + "\n"));
    }
    // Reads the scene last set on the message strip by searching the log backwards; 99 stands for
    // none since the log was last cleared.
    uint32_t scene() const {
        // The prefix is ten characters long, and stoul stops at the first character that is no
        // digit, so further arguments after the scene do no harm.
        for (auto it = shell->log.rbegin(); it != shell->log.rend(); ++it)
            if (it->rfind("msg.scene ", 0) == 0) return static_cast<uint32_t>(std::stoul(it->substr(10)));
        return 99;
    }
};

TEST_F(ShellScreens, ReturningToTheMainScreenWithoutAWinSendsFingExceptFromTheMessageScreen) {
    auto& s = open(params());
    struct Case {
        int from;
        bool fing;
    };
    // Going from the main screen to itself also counts as a return and sends the line.
    const Case cases[] = {{GameShell::MSG, false},  {GameShell::HELP, true},  {GameShell::RISK, true},
                          {GameShell::BONUS, true}, {GameShell::SUPER, true}, {GameShell::MAIN, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        s.setGame(c.from);
        // Entering the starting screen can itself send the line, as the MAIN row does, so the
        // events are cleared and the count is taken after it.
        events.clear();
        const size_t before = sent("FING");
        s.setGame(GameShell::MAIN);
        EXPECT_EQ(sent("FING") - before, c.fing ? 1u : 0u);
        EXPECT_EQ(std::count(events.begin(), events.end(), "spinCompleteEvent"), c.fing ? 1 : 0);
        EXPECT_EQ(scene(), IMsgBox::WAIT);
        EXPECT_EQ(s.tabloLabel(), "line");
    }
}

TEST_F(ShellScreens, ReturningWithAWinOffersTakeOrRiskFromHelpAndTakeOtherwise) {
    auto& s = open(params());
    s.setGame(GameShell::HELP);
    s.setWin(120);
    s.log.clear();
    // Help leaves the round as it was: the choice is offered again and the lines stay as they are.
    // After the risk game only taking is left, and the lines are reset.
    s.setGame(GameShell::MAIN);
    EXPECT_EQ(scene(), IMsgBox::TAKE_OR_RISK);
    EXPECT_EQ(s.count("main.resetLines"), 0u);
    EXPECT_EQ(s.tabloLabel(), "win");
    s.setGame(GameShell::RISK);
    EXPECT_EQ(s.tabloLabel(), "risk");
    s.log.clear();
    s.setGame(GameShell::MAIN);
    EXPECT_EQ(scene(), IMsgBox::TAKE);
    EXPECT_EQ(s.count("main.resetLines"), 1u);
    // Counts from the start of the session, so neither of the two returns with a win has sent the
    // line.
    EXPECT_EQ(sent("FING"), 0u);
}

TEST_F(ShellScreens, EachScreenShowsItsClipAndBoardAndResetsItsScreen) {
    auto& s = start(params());
    struct Case {
        int screen;
        const char* clip;
        const char* board;
        const char* reset;
    };
    const Case cases[] = {{GameShell::RISK, "risk_game", "risk", "risk.reset"},
                          {GameShell::BONUS, "bonus_game", "bonus", "bonus.reset"},
                          {GameShell::SUPER, "super_game", "bonus", "super.reset"},
                          {GameShell::HELP, "help_game", "hide", "help.reset"},
                          {GameShell::MSG, "blue_screen", "hide", nullptr}};
    const char* clips[] = {"main_game", "risk_game", "bonus_game", "super_game", "help_game", "blue_screen"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        s.log.clear();
        s.setGame(c.screen);
        // Goes through the six clips, so a clip left over from the screen before is noticed as
        // well as a missing one.
        for (const char* name : clips) EXPECT_EQ(s.childClip(name)->visible(), std::string(name) == c.clip) << name;
        EXPECT_EQ(s.tabloLabel(), c.board);
        if (c.reset) {
            EXPECT_EQ(s.count(c.reset), 1u);
        }
        // The strip's scene on the risk screen is left out of this check; the other four screens
        // clear the strip.
        if (c.screen != GameShell::RISK) {
            EXPECT_EQ(scene(), IMsgBox::NONE);
        }
    }
    // No extra game is installed: nothing needs showing.
    EXPECT_FALSE(s.needShowGame());
}

// The entries "<screen>.<call>" (with or without arguments) of the screens, the strip left out;
// every call of the screens for an empty call name.
std::vector<std::string> screenEntries(const slottest::Log& log, const std::string& call) {
    std::vector<std::string> out;
    for (const auto& e : log) {
        const size_t dot = e.find('.');
        // The message strip is no game screen, and its entries would mix with those compared here.
        if (dot == std::string::npos || e.rfind("msg.", 0) == 0) continue;
        const std::string rest = e.substr(dot + 1);
        // The name has to match up to its end or a space. By its beginning alone, update would
        // also take the entry main.updated.
        if (call.empty() || rest == call || rest.rfind(call + " ", 0) == 0) out.push_back(e);
    }
    return out;
}

TEST_F(ShellScreens, FramesAndLinesGoToTheActiveScreenOnly) {
    auto& s = open(params());
    // These spies stay silent about updates unless told otherwise. The main screen has a hook
    // instead, which writes an entry of the same form.
    for (int id : {GameShell::RISK, GameShell::BONUS, GameShell::SUPER})
        dynamic_cast<slottest::SpyScreen*>(s.screen(id))->logsUpdates = true;
    auto* main = dynamic_cast<slottest::SpyMain*>(s.mainGame());
    main->whenUpdated = [&] { s.log.push_back("main.update"); };
    struct Case {
        int screen;
        const char* name;  // the screen that hears; null: none
        bool reads;        // whether it also gets the lines
    };
    const Case cases[] = {{GameShell::MAIN, "main", true},   {GameShell::RISK, "risk", true},
                          {GameShell::BONUS, "bonus", true}, {GameShell::SUPER, "super", true},
                          {GameShell::HELP, nullptr, false}, {GameShell::MSG, nullptr, false}};
    int64_t credit = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        s.setGame(c.screen);
        s.log.clear();
        frames(2);
        const std::vector<std::string> none;
        EXPECT_EQ(screenEntries(s.log, "update"),
                  c.name ? std::vector<std::string>(2, std::string(c.name) + ".update") : none);
        s.log.clear();
        // A new value for each screen lets the pump below wait for this very line; with the old
        // value it would be satisfied before the line arrived.
        ++credit;
        math.pushLine(1, "GETC " + std::to_string(credit));
        ASSERT_TRUE(pump([&] { return s.getCredit() == credit; }));
        const std::string line = std::string(c.name ? c.name : "") + ".onMath GETC " + std::to_string(credit);
        // The shell takes the credit on the help and message screens too, as the wait has shown,
        // but passes the line to no screen there.
        EXPECT_EQ(screenEntries(s.log, "onMath"), c.reads ? std::vector<std::string>{line} : none);
    }
}

// A machine whose super game plays over the still visible reels and has no strip scene of its
// own, and which has no bonus game.
class ReshapedShell : public slottest::SpyShell {
public:
    using SpyShell::SpyShell;

protected:
    // The base class has to build its screens first, because the rule replaces one it has set and
    // the drop needs a screen to remove.
    void createScreens() override {
        SpyShell::createScreens();
        setScreenRule(SUPER, {{"super_game", "main_game"}, "risk", false, false, true});
        dropScreen(BONUS);
    }
};

TEST_F(ShellScreens, AMachineChangesTheRowsOfItsScreens) {
    // This shell is built by hand and not put on the display, so the test also has to end it with
    // removedFromDisplay().
    auto made = std::make_unique<ReshapedShell>(context(), library.symbol("Ostravin"));
    ReshapedShell& s = *made;
    s.init(nullptr);
    EXPECT_EQ(s.screen(GameShell::BONUS), nullptr);
    EXPECT_EQ(s.count("bonus.remove"), 1u);  // dropped when the machine built its screens
    // Help hides the reels, so finding them visible afterwards shows that the super game brought
    // them back.
    s.setGame(GameShell::HELP);
    s.log.clear();
    s.setGame(GameShell::SUPER);
    EXPECT_TRUE(s.childClip("super_game")->visible());
    EXPECT_TRUE(s.childClip("main_game")->visible());
    EXPECT_EQ(s.tabloLabel(), "risk");
    EXPECT_EQ(s.entries("msg.scene"), std::vector<std::string>{});
    EXPECT_EQ(s.count("super.reset"), 1u);
    // A screen the machine lacks: every screen is hidden and nothing is reset or stepped.
    s.log.clear();
    s.setGame(GameShell::BONUS);
    for (const char* name : {"main_game", "risk_game", "super_game", "help_game", "blue_screen"})
        EXPECT_FALSE(s.childClip(name)->visible()) << name;
    frames(2);
    EXPECT_EQ(screenEntries(s.log, ""), std::vector<std::string>{});
    s.removedFromDisplay();
}

// An extra game that writes its calls into the log of the shell owning it. The log is held by
// reference and has to outlive the game. A test sets show to decide what needShow() answers.
struct SpyExtra : app::IExtraGame {
    slottest::Log& log;
    bool show = false;
    explicit SpyExtra(slottest::Log& l) : log(l) {}
    void reset() override { log.push_back("extra.reset"); }
    void update() override { log.push_back("extra.update"); }
    void init() override { log.push_back("extra.init"); }
    bool needShow() const override { return show; }
    void setVisible(bool visible) override { log.push_back(visible ? "extra.shown" : "extra.hidden"); }
};

TEST_F(ShellScreens, AnInstalledExtraGameIsTheGameScreen) {
    auto& s = start(params());
    auto extra = std::make_unique<SpyExtra>(s.log);
    // The shell takes over ownership on the next line, so this borrowed pointer is valid only
    // while the shell keeps the game.
    SpyExtra* game = extra.get();
    s.addGame(std::move(extra));
    EXPECT_FALSE(s.needShowGame());
    game->show = true;
    EXPECT_TRUE(s.needShowGame());
    // The session's opening starts it.
    ASSERT_TRUE(pump([&] { return s.subgame() == GameShell::MAIN; }));
    EXPECT_EQ(s.count("extra.init"), 1u);
    s.log.clear();
    s.setGame(GameShell::GAME);
    // The change of screen first hides what is there, the extra game included, then shows the new
    // screen and resets it last.
    EXPECT_EQ(s.entries("extra."), (std::vector<std::string>{"extra.hidden", "extra.shown", "extra.reset"}));
    EXPECT_EQ(s.tabloLabel(), "hide");
    EXPECT_EQ(scene(), IMsgBox::NONE);
    frames(3);
    EXPECT_EQ(s.count("extra.update"), 3u);
    // It reads no lines; leaving it hides it.
    s.log.clear();
    math.pushLine(1, "GETC 5");
    ASSERT_TRUE(pump([&] { return s.getCredit() == 5; }));
    EXPECT_EQ(screenEntries(s.log, "onMath"), std::vector<std::string>{});
    s.setGame(GameShell::MAIN);
    EXPECT_EQ(s.count("extra.hidden"), 1u);
}

TEST_F(ShellScreens, AMachineTornDownFromInsideItsMainGameCallsNothingMore) {
    auto& s = open(params());
    // The fixture's shell pointer becomes null during the test, so the log is reached through a
    // pointer of its own. It stays valid because kept holds the machine until the end.
    slottest::Log* log = &s.log;
    rt::ClipNodePtr kept;
    dynamic_cast<slottest::SpyMain*>(s.mainGame())->whenUpdated = [&] {
        // The host takes the machine off; it is destroyed later, as the host does.
        kept = screen->removeChild(shell);
        shell->removedFromDisplay();
        shell = nullptr;
        log->clear();
    };
    // The hook runs inside this frame, and the main game writes main.updated only after the hook
    // has returned.
    frames(1);
    // The main game finished its own call on a live object, and the strip was not stepped.
    EXPECT_EQ(log->back(), "main.updated");
    frames(2);
    EXPECT_EQ(std::count(log->begin(), log->end(), "main.updated"), 1);
}

TEST_F(ShellScreens, TheScoreBoardShowsBetLinesWinAndCredit) {
    auto& s = open(params());
    EXPECT_EQ(s.getCredit(), 0);
    s.setBet(9);
    EXPECT_EQ(s.shown("bplLText"), "9");
    EXPECT_EQ(s.shown("bplRText"), "9");
    EXPECT_EQ(s.shown("bplLHalfText"), "  ");
    EXPECT_EQ(s.shown("bplRHalfText"), "  ");
    // Nine per line on nine lines make 81. The total is kept in step by setLines as well: ten on
    // five lines make 50 further down.
    EXPECT_EQ(s.shown("totalBetText"), "    81");
    s.setBet(10);
    EXPECT_EQ(s.shown("bplLText"), " ");
    EXPECT_EQ(s.shown("bplRText"), " ");
    // A bet of two digits moves to the half-size fields, and the full-size ones are blanked so
    // that the 9 does not stay beside it.
    EXPECT_EQ(s.shown("bplLHalfText"), "10");
    EXPECT_EQ(s.shown("bplRHalfText"), "10");
    s.setWin(40);
    EXPECT_EQ(s.tabloLabel(), "win");
    s.setLines(5);
    EXPECT_EQ(s.tabloLabel(), "line");
    // The field is shared: after setLines it shows the number of lines, and the win of 40 is gone
    // from it.
    EXPECT_EQ(s.shown("winText"), "     5  ");
    EXPECT_EQ(s.shown("totalBetText"), "    50");
    EXPECT_EQ(s.getTotalBet(), 50);
    s.setWin("");
    EXPECT_EQ(s.shown("winText"), "        ");
    EXPECT_EQ(s.getWin(), 0);
    s.setWin("150 ");
    EXPECT_EQ(s.getWin(), 150);
    s.setCredit(123456789);
    // Nine digits do not fit into the eight places of the field, so it is filled with question
    // marks.
    EXPECT_EQ(s.shown("creditText"), "????????");  // never a different number
    // Off the main screen the board keeps its frame.
    s.setGame(GameShell::RISK);
    s.setLines(3);
    s.setWin(7);
    EXPECT_EQ(s.tabloLabel(), "risk");
    s.setInputWin(640);
    // The input win borrows the field of the total bet without changing the bet: the screen shows
    // 640, while getTotalBet() stays at 10 * 3 = 30.
    EXPECT_EQ(s.shown("totalBetText"), "   640");
    EXPECT_EQ(s.getTotalBet(), 30);
}

TEST_F(ShellScreens, SoundsPlayOnTheirChannelUnlessSoundIsOff) {
    auto& s = start(params());
    // A sound without a volume goes to the first clip and one with a volume to the second, so a
    // quiet sound does not turn down the others.
    rt::Clip* full = s.childClip("main_game")->childClip("sound");
    rt::Clip* quiet = s.childClip("main_game")->childClip("soundVolume");
    s.playSound("add_credit");
    s.playSound("add_credit");
    EXPECT_EQ(sounds->playCount("add_credit"), 2u);  // the same label again starts it again
    EXPECT_EQ(full->currentLabel(), "add_credit");
    s.playSound("button_click", 0.2);
    EXPECT_DOUBLE_EQ(quiet->soundVolume(), 0.2);
    EXPECT_DOUBLE_EQ(sounds->entries(rt::SoundRecorder::Kind::Play).back().volume, 0.2);
    s.playSound("add_credit");
    EXPECT_DOUBLE_EQ(quiet->soundVolume(), 0.2);  // stays for that channel
    EXPECT_DOUBLE_EQ(sounds->entries(rt::SoundRecorder::Kind::Play).back().volume, 1.0);
    // SOUND on: nothing plays.
    panel->press(QuibloButtons::SOUND);
    panel->release(QuibloButtons::SOUND);
    const size_t played = sounds->playCount();
    s.playSound("add_credit");
    s.playSound("button_click", 0.5);
    EXPECT_EQ(sounds->playCount(), played);
}

TEST_F(ShellScreens, SwitchingSoundOffStopsEverySoundInTheSameFrame) {
    auto& s = start(params());
    s.playSound("add_credit");
    ASSERT_EQ(sounds->active().size(), 1u);
    panel->press(QuibloButtons::SOUND);
    // The sounds are stopped by the frame after the press, not by the press itself.
    frames(1);
    EXPECT_TRUE(sounds->active().empty());
    // Switching it on again stops nothing.
    panel->release(QuibloButtons::SOUND);
    // The second press turns the toggle back, and its release changes nothing. The frame after it
    // must leave the new sound running.
    panel->press(QuibloButtons::SOUND);
    panel->release(QuibloButtons::SOUND);
    s.playSound("add_credit");
    frames(1);
    bool playing = false;
    for (const auto& [id, e] : sounds->active()) playing = playing || e.name == "add_credit";
    EXPECT_TRUE(playing);
}

TEST_F(ShellScreens, AutoplayIsTheToggleAsAtTheEndOfTheLastFrame) {
    auto& s = start(params());
    // The button is enabled before it is pressed, and the shell takes over the new state with the
    // next frame, so autoPlay() is still false right after the press.
    panel->enable(QuibloButtons::AUTOPLAY);
    panel->press(QuibloButtons::AUTOPLAY);
    EXPECT_FALSE(s.autoPlay());
    frames(1);
    EXPECT_TRUE(s.autoPlay());
}

TEST_F(ShellScreens, TheFrameMeterRunsWhenFpsIsGivenEvenAsZero) {
    struct Case {
        bool given;
        const char* value;
        bool runs;
    };
    // What counts is whether the parameter has text and not its value: 0 starts the meter, while
    // an empty value is treated like a missing one.
    const Case cases[] = {{true, "0", true}, {true, "", false}, {false, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto p = params();
        if (c.given) p["fps"] = c.value;
        auto& s = start(p);
        frames(42);
        // The meter shows the frames counted before the clock moves on, set to the right in three
        // places; a meter that does not run leaves the field blank.
        loop.advance(1000);
        EXPECT_EQ(s.shown("fpsText"), c.runs ? " 42" : "   ");
        // Ends this machine so that the next case starts a new one with its own parameters.
        leave();
    }
}

TEST_F(ShellScreens, StartParametersHaveTheirDefaultsAndMotionBlurOnlyForOne) {
    auto& s = start({});
    // The last two words are the client and the terminal, here demo and 0 because neither is
    // given.
    EXPECT_EQ(s.openingLine().value(), "OPEN OSTRAVIN 2.11 demo 0");
    EXPECT_EQ(s.autoReconnect(), 1u);
    EXPECT_EQ(s.fastWin(), 0);
    EXPECT_EQ(s.count("main.motionBlur 0"), 1u);
    leave();
    // Motion blur compares the text with 1, so true counts as off just like 0.
    for (const char* v : {"1", "true", "0"}) {
        auto p = params();
        p["motion-blur"] = v;
        p["fast-win"] = "3";
        auto& t = start(p);
        EXPECT_EQ(t.count(std::string("main.motionBlur ") + (std::string(v) == "1" ? "1" : "0")), 1u) << v;
        EXPECT_EQ(t.fastWin(), 3);
        leave();
    }
}

TEST_F(ShellScreens, WithoutParametersTheModuleParametersAreRead) {
    auto s = std::make_unique<slottest::SpyShell>(context(), library.symbol("Ostravin"));
    // These have to be in place before init(nullptr), which reads them because no parameters are
    // handed over. client-id and terminal become the last two words of the opening line.
    s->setModuleParameters({{"client-id", "module"}, {"terminal", "8"}, {"fps", "1"}});
    s->init(nullptr);
    EXPECT_EQ(s->openingLine().value(), "OPEN OSTRAVIN 2.11 module 8");
    s->removedFromDisplay();
}

TEST_F(ShellScreens, TeardownReleasesScreensInOrderAndEndsThePanel) {
    auto& s = open(params());
    // Gives the panel something to release, so the count of 0 at the end means that teardown has
    // ended it.
    panel->enable(QuibloButtons::START);
    slottest::Log* log = &s.log;
    s.log.clear();
    // Keep the shell alive past its teardown to read its log.
    auto owned = screen->removeChild(shell);
    shell->removedFromDisplay();
    shell = nullptr;
    // The socket goes first: the session's close handling (the message screen) runs while the
    // screens still exist, and only then are they removed.
    ASSERT_FALSE(log->empty());
    EXPECT_EQ(log->front(), "msg.scene 0");
    // The server side learns of the close through the socket, so this has to be waited for.
    ASSERT_TRUE(pump([&] { return !math.session(1)->open; }));
    EXPECT_TRUE(math.session(1)->closedByClient);
    std::vector<std::string> removes;
    // Picks the removals out of the log, because their order matters and not what was logged
    // between them.
    for (const auto& e : *log)
        if (e.find(".remove") != std::string::npos) removes.push_back(e);
    EXPECT_EQ(removes, (std::vector<std::string>{"main.remove", "risk.remove", "bonus.remove", "super.remove",
                                                 "msg.remove", "help.remove"}));
    EXPECT_EQ(panel->buttonCount(), 0u);
    EXPECT_FALSE(socket->connected());
    // Frames and socket data reach nothing any more.
    frames(3);
    // Reads the log once more after the frames, when the shell is still held by owned and no
    // longer on the display.
    EXPECT_TRUE(std::find(log->begin(), log->end(), "main.remove") != log->end());
}

}  // namespace
