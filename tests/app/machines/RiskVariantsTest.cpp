#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/IMsgBox.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/machines/bb/RiskGameBB.h"
#include "app/slots/machines/pd/myRiskGamePD.h"
#include "app/slots/machines/tz/myRiskGameTZ.h"
#include "app/slots/machines/vc/myRiskGameVC.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace {

using app::RiskGameFamily;
using B = app::QuibloButtons;

// A shell that keeps the win as text, as the machines' shells do, and records what the risk
// screen asks of it.
struct RiskShell : slottest::WidgetShell {
    using WidgetShell::WidgetShell;
    std::string win = "0";
    uint64_t fuse = 0;
    std::vector<std::string> sent;
    std::vector<std::pair<uint32_t, uint32_t>> scenes;  // scene, a
    int games = 0;                                      // switches to MAIN

    void send(const std::string& line) override { sent.push_back(line); }
    void setGame(int screen) override { games += screen == MAIN; }
    void setMsgBox(uint32_t scene, uint32_t a, uint32_t) override { scenes.emplace_back(scene, a); }
    int64_t getWin() const override { return app::MathLine::toWhole(win); }
    void setWin(int64_t v) override { win = std::to_string(v); }
    void setWin(const std::string& v) override { win = v; }
    uint64_t getFuse() const override { return fuse; }
};

// A machine's risk screen on its own art (the machine's screens file), on the stage so that its
// clips play, with a panel and a recording shell; each update is one frame.
class RiskVariant : public slottest::WidgetWorld {
protected:
    std::unique_ptr<RiskShell> rshell;
    rt::Clip* art = nullptr;
    std::unique_ptr<RiskGameFamily> risk;

    template <class R>
    void make(const char* machine) {
        std::string upper = machine;
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        // The slot art holds every machine's screens file.
        ASSERT_NE(library.symbol("RiskGame" + upper), nullptr) << "screens_" << machine << ".json";
        art = &stage.root().add(library.create("RiskGame" + upper, "risk_game"));
        rshell = std::make_unique<RiskShell>(context());
        rshell->panel = panel.get();
        rshell->win = "100";
        risk = std::make_unique<R>(art, rshell.get());
    }
    // The risk screen of machine "pd", "bb", "vc" or "tz".
    void build(const std::string& machine) {
        if (machine == "pd") make<app::myRiskGamePD>("pd");
        if (machine == "bb") make<app::RiskGameBB>("bb");
        if (machine == "vc") make<app::myRiskGameVC>("vc");
        if (machine == "tz") make<app::myRiskGameTZ>("tz");
    }
    void TearDown() override {
        if (risk) risk->remove();
        if (art) stage.root().removeChild(art);
    }
    void update() {
        pulse.tick();
        risk->update();
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i) update();
    }
    rt::Clip* clip(const char* name) const { return art->childClip(name); }
    std::string label(const char* name) const { return clip(name)->currentLabel(); }
    // Entered with the dealer's card dealt at once, up to the player's choice.
    void toChoice(const char* dealer = "0C") {
        risk->reset();
        risk->onMath("RISK", dealer);
        updates(32);
        ASSERT_EQ(risk->mode(), RiskGameFamily::WAIT_USER);
    }
    // Card 1 picked, the replies in; updates until the chosen card shows, and how many.
    int pick(const std::string& opca, const std::string& getw) {
        panel->press(B::LINE3);
        update();
        panel->release(B::LINE3);
        EXPECT_EQ(rshell->sent.back(), "OPCA 1");
        risk->onMath("OPCA", opca);
        risk->onMath("GETW", getw);
        return until([&] { return risk->card(1)->currentLabel() != "wait"; });
    }
    int until(const std::function<bool()>& done) {
        int n = 0;
        while (!done() && n < 2000) {
            update();
            ++n;
        }
        return n;
    }
};

// A risk screen of each machine a case names.
template <class Case>
class RiskOfEach : public RiskVariant, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        RiskVariant::SetUp();
        build(this->GetParam().machine);
        ASSERT_NE(risk, nullptr);
    }
};

// From the reveal of the chosen card: the other three, then the end (five codes: back to MAIN).
struct Timing {
    const char* machine;
    int others;  // updates from the chosen card to the other three
    int end;     // from the chosen card to the end of a five-code round
};

class RiskTimings : public RiskOfEach<Timing> {};

TEST_P(RiskTimings, EachMachineRevealsTheOtherCardsAndEndsTheRoundInItsOwnTime) {
    const Timing& t = GetParam();
    toChoice();
    EXPECT_EQ(std::count(rshell->sent.begin(), rshell->sent.end(), "RISK"), 1);
    EXPECT_EQ(risk->card(0)->currentLabel(), "s0C");
    EXPECT_EQ(pick("0D 0C 02 03 04", "200"), 4);  // the pick's 3 updates, then the reveal
    EXPECT_EQ(risk->card(1)->currentLabel(), "s0D");
    const int toOthers = until([&] { return risk->card(2)->currentLabel() != "wait"; });
    EXPECT_EQ(toOthers, t.others);
    EXPECT_EQ(risk->card(2)->currentLabel(), "s02");
    EXPECT_EQ(risk->card(4)->currentLabel(), "s04");
    EXPECT_EQ(toOthers + until([&] { return rshell->games > 0; }), t.end);
    EXPECT_EQ(rshell->sent.back(), "GETW");
}

INSTANTIATE_TEST_SUITE_P(Machines, RiskTimings,
                         ::testing::Values(Timing{"pd", 60, 169}, Timing{"bb", 49, 159}, Timing{"vc", 80, 159},
                                           Timing{"tz", 38, 117}),
                         [](const ::testing::TestParamInfo<Timing>& i) { return std::string(i.param.machine); });

struct RiskPD : RiskVariant {};

TEST_F(RiskPD, TheWinShowsWithItsBlankAndAPickLeavesTheStripIdle) {
    make<app::myRiskGamePD>("pd");
    struct Case {
        const char* getw;
        const char* kept;
    };
    for (const Case c : {Case{"0", " "}, Case{"12345", "12345 "}, Case{"100000", "100000"}}) {
        rshell->win = "100";
        toChoice();
        EXPECT_EQ(risk->roundDisplay()->shown(), "1 ");
        pick("0D 0C 02 03 04", c.getw);
        EXPECT_EQ(rshell->win, c.kept);
        EXPECT_EQ(rshell->scenes.back().first, app::IMsgBox::NONE);
        update();
        EXPECT_EQ(label("msg"), std::string(c.getw) == "0" ? "lose" : "win");
    }
}

TEST_F(RiskPD, TheIdleListsChangeWithTheWaitAndTheCountStartsAgainAtTheReveal) {
    make<app::myRiskGamePD>("pd");
    toChoice();
    updates(2700);
    EXPECT_GT(risk->mode(), RiskGameFamily::INIT);
    auto* pd = dynamic_cast<app::myRiskGamePD*>(risk.get());
    EXPECT_EQ(pd->noAction(), 2700 + 32);
    pick("0D 0C 02 03 04 05", "200");
    EXPECT_EQ(pd->noAction(), 1);  // nought at the reveal, one after it
}

struct RiskBB : RiskVariant {};

TEST_F(RiskBB, TheMascotBlinksWithPausesAndTellsTheOutcomeWithTheOtherCards) {
    make<app::RiskGameBB>("bb");
    rshell->fuse = 1;
    toChoice();
    EXPECT_EQ(label("tamrik").substr(0, 5), "blink");
    EXPECT_EQ(label("tamrik").back(), 'F');  // the helmet look
    auto* bb = dynamic_cast<app::RiskGameBB*>(risk.get());
    int paused = 0;
    for (int i = 0; i < 600; ++i) {
        update();
        EXPECT_LE(bb->idlePause(), 299);
        paused += bb->idlePause() > 0;
    }
    EXPECT_GT(paused, 0);
    rshell->win = "0";
    EXPECT_EQ(pick("05 0C 02 03 04", "0"), 4);
    EXPECT_EQ(rshell->win, " ");  // a win of 0 shows blank
    EXPECT_EQ(label("body"), "hide");
    // The mascot's outcome 49 updates after the reveal, the cloud's 31 after that.
    EXPECT_EQ(until([&] { return label("tamrik") == "loseF"; }), 49);
    EXPECT_EQ(until([&] { return label("cloud") != "hide"; }), 31);
    EXPECT_EQ(label("cloud"), "lose");
}

struct RiskVC : RiskVariant {};

TEST_F(RiskVC, APickDoublesOnTheStripAndTheMascotSleepsUntilTheReveal) {
    make<app::myRiskGameVC>("vc");
    toChoice();
    updates(4800);
    EXPECT_TRUE(label("man") == "manAsleep" || label("man") == "manSleep") << label("man");
    updates(200);
    EXPECT_EQ(label("man"), "manSleep");
    // Picked as a sleep begins: it still sleeps at the reveal.
    const int sleepStart = *clip("man")->frameOfLabel("manSleep");
    until([&] { return clip("man")->currentFrame() == sleepStart; });
    panel->press(B::LINE3);
    update();
    panel->release(B::LINE3);
    EXPECT_EQ(rshell->scenes.back(), (std::pair<uint32_t, uint32_t>{app::IMsgBox::DOUBLING, 200}));
    risk->onMath("OPCA", "2C 0C 02 03 04 05");
    risk->onMath("GETW", "100");
    updates(4);
    EXPECT_EQ(label("man"), "manAwake");
    EXPECT_EQ(rshell->count("sound risk_forward"), 1u);
    updates(49);
    EXPECT_EQ(label("cloud"), "clouds");
    until([&] { return label("cloud") == "clouds-F"; });
    EXPECT_EQ(label("cloud"), "clouds-F");
    // Outside the player's choice the mascot only stays awake.
    for (int i = 0; i < 100; ++i) {
        update();
        EXPECT_EQ(label("man"), "manBeAwake");
    }
}

struct RiskTZ : RiskVariant {};

TEST_F(RiskTZ, AForwardRoundWinsCloudsAndGoesOnFromTheReadyStance) {
    make<app::myRiskGameTZ>("tz");
    toChoice();
    EXPECT_EQ(label("strawberry"), "handUp");
    EXPECT_EQ(risk->roundDisplay()->shown(), " 1");  // right-aligned
    pick("2C 0C 02 03 04 15", "100");
    update();
    EXPECT_EQ(label("strawberry"), "win");
    until([&] { return label("strawberry") == "win-clouds"; });
    EXPECT_EQ(rshell->count("sound risk_forward"), 1u);
    until([&] { return label("strawberry") == "clouds-F"; });
    until([&] { return risk->mode() == RiskGameFamily::INIT; });
    EXPECT_EQ(label("strawberry"), "ready");
    update();
    EXPECT_EQ(label("strawberry"), "ready");
    EXPECT_EQ(risk->roundDisplay()->shown(), " 1");  // a forward round keeps its number
    EXPECT_EQ(std::count(rshell->sent.begin(), rshell->sent.end(), "RISK"), 1);
}

// What each machine shows for each outcome: the labels its look clips pass through, in order,
// and the sound that tells it.
struct Look {
    const char* machine;
    const char* outcome;
    const char* opca;  // card 1 against the dealer's 0C; a sixth code deals the next round
    const char* getw;
    const char* clip;
    std::vector<std::string> labels;  // in this order, among the labels the clip shows
    std::vector<std::string> never;   // the other outcomes' labels
    const char* sound;                // risk_win, risk_forward or none
};

class RiskLooks : public RiskOfEach<Look> {};

TEST_P(RiskLooks, EachOutcomeHasItsOwnLookAndSound) {
    const Look& c = GetParam();
    toChoice();
    pick(c.opca, c.getw);
    std::vector<std::string> seen{label(c.clip)};
    until([&] {
        if (seen.back() != label(c.clip)) seen.push_back(label(c.clip));
        return rshell->games > 0 || risk->mode() == RiskGameFamily::INIT;
    });
    // A forward round goes on with the next dealer card; the others end the risk game.
    EXPECT_EQ(rshell->games > 0, std::string(c.outcome).find("forward") == std::string::npos);
    size_t at = 0;
    for (const std::string& l : seen)
        if (at < c.labels.size() && l == c.labels[at]) ++at;
    EXPECT_EQ(at, c.labels.size()) << ::testing::PrintToString(seen);
    for (const std::string& l : c.never) EXPECT_EQ(std::find(seen.begin(), seen.end(), l), seen.end()) << l;
    for (const char* s : {"risk_win", "risk_forward"})
        EXPECT_EQ(rshell->count(std::string("sound ") + s), c.sound && std::string(c.sound) == s ? 1u : 0u) << s;
}

INSTANTIATE_TEST_SUITE_P(
    Machines, RiskLooks,
    ::testing::Values(
        Look{"pd", "won", "0D 0C 02 03 04", "200", "msg", {"win"}, {"lose", "forward"}, "risk_win"},
        Look{"pd", "lost", "02 0C 03 04 05", "0", "msg", {"lose"}, {"win", "forward"}, nullptr},
        Look{"pd", "forward", "2C 0C 02 03 04 15", "100", "msg", {"forward"}, {"win", "lose"}, "risk_forward"},
        Look{"bb", "won", "0D 0C 02 03 04", "200", "cloud", {"win"}, {"lose", "forward"}, "risk_win"},
        Look{"bb", "lost", "02 0C 03 04 05", "0", "cloud", {"lose"}, {"win", "forward"}, nullptr},
        Look{"bb", "forward", "2C 0C 02 03 04 15", "100", "cloud", {"forward"}, {"win", "lose"}, "risk_forward"},
        Look{"bb", "lost mascot", "02 0C 03 04 05", "0", "tamrik", {"check", "lose"}, {"win", "forward"}, nullptr},
        Look{"bb",
             "forward mascot",
             "2C 0C 02 03 04 15",
             "100",
             "tamrik",
             {"check", "forward"},
             {"win", "lose"},
             "risk_forward"},
        Look{"vc",
             "won",
             "0D 0C 02 03 04",
             "200",
             "cloud",
             {"clouds", "clouds-W"},
             {"clouds-L", "clouds-F"},
             "risk_win"},
        Look{"vc", "lost", "02 0C 03 04 05", "0", "cloud", {"clouds", "clouds-L"}, {"clouds-W", "clouds-F"}, nullptr},
        Look{"vc",
             "forward",
             "2C 0C 02 03 04 15",
             "100",
             "cloud",
             {"clouds", "clouds-F"},
             {"clouds-W", "clouds-L"},
             "risk_forward"},
        Look{"tz",
             "won",
             "0D 0C 02 03 04",
             "200",
             "strawberry",
             {"win", "win-clouds", "clouds-W"},
             {"lose", "lose-clouds", "clouds-L", "clouds-F"},
             "risk_win"},
        Look{"tz",
             "lost",
             "02 0C 03 04 05",
             "0",
             "strawberry",
             {"lose", "lose-clouds", "clouds-L"},
             {"win", "win-clouds", "clouds-W", "clouds-F"},
             nullptr},
        Look{"tz",
             "forward",
             "2C 0C 02 03 04 15",
             "100",
             "strawberry",
             {"win", "win-clouds", "clouds-F"},
             {"lose", "lose-clouds", "clouds-W", "clouds-L"},
             "risk_forward"}),
    [](const ::testing::TestParamInfo<Look>& i) {
        std::string n = std::string(i.param.machine) + "_" + i.param.outcome;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(RiskVC, TheWaitingMascotWakesUpOnlyFromItsAwakeBandAndFallsAsleepFromItsSleepBand) {
    make<app::myRiskGameVC>("vc");
    toChoice();
    auto* vc = dynamic_cast<app::myRiskGameVC*>(risk.get());
    // Each label the mascot starts, with the idle count it started at.
    std::vector<std::pair<std::string, int32_t>> starts;
    std::string last = label("man");
    for (int i = 0; i < 6000; ++i) {
        const int32_t n = vc->noAction();
        update();
        if (label("man") != last) starts.emplace_back(label("man"), n);
        last = label("man");
    }
    auto startedIn = [&](const std::string& l, int32_t from, int32_t to) {
        for (const auto& [name, n] : starts)
            if (name == l && n >= from && n < to) return true;
        return false;
    };
    using V = app::myRiskGameVC;
    EXPECT_FALSE(startedIn("manAwake", 0, V::AWAKE_BAND));
    EXPECT_TRUE(startedIn("manAwake", V::AWAKE_BAND, V::SLEEP_BAND));
    EXPECT_TRUE(startedIn("manDrink", 0, V::AWAKE_BAND));
    EXPECT_FALSE(startedIn("manAsleep", 0, V::SLEEP_BAND));
    EXPECT_FALSE(startedIn("manSleep", 0, V::SLEEP_BAND));
    EXPECT_TRUE(startedIn("manAsleep", V::SLEEP_BAND, V::SLEEP_BAND + 400));
    // From the sleep band on, once asleep, nothing but sleep.
    for (const auto& [name, n] : starts) {
        if (n >= V::SLEEP_BAND + 400) {
            EXPECT_EQ(name, "manSleep") << n;
        }
    }
}

}  // namespace
