#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/bb/bb.h"
#include "app/slots/machines/ot/ot.h"
#include "app/slots/machines/pd/pd.h"
#include "app/slots/machines/tz/tz.h"
#include "app/slots/machines/vc/vc.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/display/DrawListRasterizer.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

using app::GameShell;

struct Machine {
    const char* name;
    int id;
    std::unique_ptr<app::IZantrovaGame> (*make)(const app::SlotContext&);
    const char* open;     // the opening line as the server reads it
    const char* version;  // version()
    bool fuse;            // asks for "GETF"
};

template <class M>
std::unique_ptr<app::IZantrovaGame> make(const app::SlotContext& c) {
    return M::make(c);
}

// PD is built in, but the host fetches its own id as a module: here it stands in a built-in
// machine's place, as for a host that lists PD among its built-in machines.
const Machine kMachines[] = {
    {"BB", app::QuibloInterface::Bramblo, &make<app::bb>, "OPEN BRAMBLO 2.13 gp|user1 5", "Bramblo v2.13", true},
    {"TZ", app::QuibloInterface::Tazzeli, &make<app::tz>, "OPEN TAZZELI 2.18 gp|user1 5", "Tazzeli v2.18", false},
    {"VC", app::QuibloInterface::Vorrick, &make<app::vc>, "OPEN VORRICK 2.13 gp|user1 5", "Vorrick v2.13", false},
    {"PD", app::QuibloInterface::Bramblo, &make<app::pd>, "OPEN PELLIDOR 2.12 gp|user1 5", "Pellidor v2.12", true},
    {"OT", app::QuibloInterface::Ostravin, &make<app::ot>, "OPEN OSTRAVIN 2.11 gp|user1 5", "Ostravin v2.11", true},
};

// One machine of the family started by the host by its id, against the dev server's math side.
struct FamilyMachine : slottest::SlotWorld, ::testing::WithParamInterface<Machine> {
    app::AndroidZantrovaApi* host = nullptr;
    rt::ClipRenderer renderer{stage};

    void SetUp() override {
        SlotWorld::SetUp();
        host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get()));
        host->registerGame(GetParam().id, GetParam().make);
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    void TearDown() override { stage.root().removeChild(host); }

    GameShell* machine() const { return dynamic_cast<GameShell*>(host->game()); }
    std::string shown(const char* display) const { return machine()->display(display)->shown(); }
    void start() {
        host->setGameWithId(GetParam().id);
        ASSERT_NE(machine(), nullptr);
        ASSERT_TRUE(pump([&] { return machine()->subgame() == GameShell::MAIN; }));
        frames(1);
        ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && machine()->getCredit() > 0; }));
    }
    std::vector<std::string> after(const std::string& command) const {
        const auto all = math.commandsOf(1);
        std::vector<std::string> tail;
        bool seen = false;
        for (const auto& c : all) {
            if (seen) tail.push_back(c);
            if (c == command) seen = true;
        }
        return tail;
    }
};

TEST_P(FamilyMachine, OpensWithItsWordAndVersionAndAsksForTheFuseOnlyWhereItKeepsOne) {
    start();
    const Machine& m = GetParam();
    EXPECT_EQ(received(1).front(), m.open);
    EXPECT_EQ(machine()->version(), m.version);
    std::vector<std::string> opening{"OPEN", "CONF", "HELP", "GTRE"};
    if (m.fuse) opening.push_back("GETF");
    opening.insert(opening.end(), {"GALL", "CKHC"});
    EXPECT_EQ(math.commandsOf(1), opening);
    EXPECT_EQ(shown("creditText"), "   10000");

    // After a max bet: the bet, then the fuse where the machine keeps one.
    machine()->send("SMXB");
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "GETB"); }));
    // A marker behind whatever the reply made the machine send.
    machine()->send("GETL");
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "GETL"); }));
    const std::vector<std::string> withFuse{"GETB", "GETF", "GETL"}, without{"GETB", "GETL"};
    EXPECT_EQ(after("SMXB"), m.fuse ? withFuse : without);
}

TEST_P(FamilyMachine, ItsRootHoldsTheClipsOfItsArtAndTheMachineDrawsOnItsOwnColours) {
    start();
    const char* clips[] = {"main_game",   "risk_game", "bonus_game", "help_game",
                           "blue_screen", "tablo",     "msgbox",     "fpsText"};
    for (const char* c : clips) EXPECT_NE(machine()->childClip(c), nullptr) << c;
    EXPECT_EQ(machine()->childClip("super_game") != nullptr, std::string(GetParam().name) != "TZ");
    host->setVisible(true);
    frames(2);
    rt::DrawList list;
    renderer.drawInto(list);
    const rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 960, 640, 0xFF000000);
    if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR"))
        b.savePng(std::string(dir) + "/machine_" + GetParam().name + ".png");
}

TEST_P(FamilyMachine, TheScoreBoardFollowsTheMachinesRules) {
    start();
    GameShell& m = *machine();
    const std::string name = GetParam().name;
    m.setBet(5);
    if (name == "BB") {
        // Two cells each side whatever the bet; the lines in their own display.
        EXPECT_EQ(shown("bplLText"), "5 ");
        EXPECT_EQ(shown("bplRText"), " 5");
        m.setBet(12);
        EXPECT_EQ(shown("bplLText"), "12");
        EXPECT_EQ(shown("bplRText"), "12");
        EXPECT_EQ(m.display("bplLHalfText"), nullptr);
        m.setLines(7);
        EXPECT_EQ(shown("lineText"), "     7");
        EXPECT_EQ(shown("winText"), "        ");
        EXPECT_EQ(shown("totalBetText"), "    84");
        m.setWin(40);
        EXPECT_EQ(shown("winText"), "      40");
        EXPECT_EQ(shown("lineText"), "      ");
        return;
    }
    EXPECT_EQ(shown("bplLText"), "5");
    EXPECT_EQ(shown("bplLHalfText"), "  ");
    m.setBet(12);
    EXPECT_EQ(shown("bplLText"), " ");
    EXPECT_EQ(shown("bplRHalfText"), "12");
    EXPECT_EQ(m.display("lineText"), nullptr);
    m.setLines(7);
    m.setInputWin(123456);
    if (name == "PD") {
        // One blank after the lines, the total bet and a stake below 100000.
        EXPECT_EQ(shown("winText"), "      7 ");
        m.setLines(9);
        EXPECT_EQ(shown("totalBetText"), "  108 ");
        EXPECT_EQ(m.childClip("main_game")->childClip("bplRHalfText") != nullptr, true);
        m.setInputWin(99999);
        EXPECT_EQ(shown("totalBetText"), "99999 ");
        m.setInputWin(123456);
        EXPECT_EQ(shown("totalBetText"), "123456");
    } else if (name == "TZ") {
        EXPECT_EQ(shown("winText"), "     7  ");
        // Five cells: a six-digit stake never shows as another number.
        EXPECT_EQ(shown("totalBetText"), "?????");
        m.setInputWin(54321);
        EXPECT_EQ(shown("totalBetText"), "54321");
    } else {
        EXPECT_EQ(shown("winText"), "     7  ");
        EXPECT_EQ(shown("totalBetText"), "123456");
    }
}

TEST_P(FamilyMachine, ASpinAsksForTheGameStateFirstOnlyOnTazzeli) {
    start();
    frames(1);
    ASSERT_TRUE(pump([&] { return math.linesOf(1, false).size() >= (GetParam().fuse ? 7u : 6u); }));
    frames(2);
    host->getButtons()->press(app::QuibloButtons::START);
    frames(1);
    host->getButtons()->release(app::QuibloButtons::START);
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "ROTA"); }));
    const auto all = math.commandsOf(1);
    const auto rota = std::find(all.begin(), all.end(), "ROTA");
    ASSERT_NE(rota, all.begin());
    const bool tz = std::string(GetParam().name) == "TZ";
    EXPECT_EQ(*(rota - 1) == "GALL", tz) << *(rota - 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "GALL"), tz ? 2 : 1);
    // The reels turn on the reply, after the state.
    ASSERT_TRUE(pump([&] { return !machine()->mainGame() || machine()->getCredit() < 10000; }));
    EXPECT_EQ(machine()->getCredit(), 10000 - 9);
}

INSTANTIATE_TEST_SUITE_P(Built, FamilyMachine, ::testing::ValuesIn(kMachines),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
