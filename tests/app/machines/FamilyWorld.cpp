/*
 * Drives one slot machine, picked by the test parameter, through the real host against the dev
 * server's math side. SetUp puts the host on the stage and registers the machine's factory under
 * its id; start() then launches it by that id, and startToWait() and winAndOffer() carry it on to
 * later points of play. The getters reach the running game through the host on each call, so those
 * that go through machine() need start() to have succeeded first. Time moves on by frame(), which
 * also settles the lines exchanged with the server.
 */
#include "tests/app/machines/FamilyWorld.h"

namespace slottest {

std::string machineName(const ::testing::TestParamInfo<Machine>& info) { return info.param.name; }

void FamilyMachine::SetUp() {
    SlotWorld::SetUp();
    host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
        context(), [] {}, socket.get()));
    host->addButtonListener(&column);
    host->registerGame(GetParam().id, GetParam().make);
    host->addedToStage();
    // The 5 and "user1" come back in the opening lines that kMachines expects, such as "OPEN
    // BRAMBLO 2.13 gp|user1 5", so change them together.
    host->setClientId(5, "user1", "127.0.0.1", math.port());
}

void FamilyMachine::TearDown() { stage.root().removeChild(host); }

std::string FamilyMachine::name() const { return GetParam().name; }

bool FamilyMachine::is(const char* machine) const { return name() == machine; }

const devserver::SlotDesign& FamilyMachine::design() const { return devserver::SlotDesign::forGame(GetParam().word); }

app::GameShell* FamilyMachine::machine() const { return dynamic_cast<app::GameShell*>(host->game()); }

app::MainGameFamily* FamilyMachine::game() const { return dynamic_cast<app::MainGameFamily*>(machine()->mainGame()); }

app::QuibloButtons* FamilyMachine::panel() const { return host->getButtons(); }

rt::Clip* FamilyMachine::clip(const std::string& path) const { return machine()->findClip(path); }

std::string FamilyMachine::shown(const char* display) const { return machine()->display(display)->shown(); }

std::string FamilyMachine::strip() const { return machine()->childClip("msgbox")->currentLabel(); }

std::string FamilyMachine::glyphs(const std::string& path, int places) const {
    rt::Clip* f = clip(path);
    std::string s;
    // Place 1 is the rightmost digit, so counting down builds the text left to right. Frames 1 to
    // 10 are the digits 0 to 9: frames 11, 2, 6 on num3, num2, num1 read " 15".
    for (int p = places; p >= 1; --p) {
        const int frame = f->childClip("num" + std::to_string(p))->currentFrame();
        s += frame == 11 ? ' ' : frame == 12 ? '?' : static_cast<char>('0' + frame - 1);
    }
    return s;
}

std::vector<std::string> FamilyMachine::sent() const { return received(1); }

size_t FamilyMachine::sentCount(const std::string& line) const {
    const auto s = sent();
    return static_cast<size_t>(std::count(s.begin(), s.end(), line));
}

std::vector<std::string> FamilyMachine::after(const std::string& command) const {
    const auto all = math.commandsOf(1);
    std::vector<std::string> tail;
    bool seen = false;
    for (const auto& c : all) {
        // Tested before the match below, so the first occurrence of the command is left out but
        // later repeats are kept: after "A" in A B A C comes B A C.
        if (seen) tail.push_back(c);
        if (c == command) seen = true;
    }
    return tail;
}

FamilyMachine::ColumnButton FamilyMachine::columnButton(uint32_t id) const {
    ColumnButton b;
    for (const auto& r : column.reports) {
        if (r.id != id) continue;
        if (r.kind == 't') {
            b.label = r.label.value_or("");
            b.number = r.number.value_or("");
        } else if (r.kind == 'e') {
            b.enabled = r.flag;
        }
    }
    return b;
}

void FamilyMachine::frame() {
    pulse.tick();
    settleLines();
}

void FamilyMachine::frameN(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void FamilyMachine::tap(uint32_t id) {
    panel()->press(id);
    frame();
    // Released only after the frame, so that the button is still down while the frame runs.
    panel()->release(id);
}

void FamilyMachine::start() {
    host->setGameWithId(GetParam().id);
    ASSERT_NE(machine(), nullptr);
    ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN; }));
    frames(1);
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && machine()->getCredit() > 0; }));
    settleLines();
}

void FamilyMachine::startToWait() {
    start();
    for (int n = 0; n < 200 && !(game()->mode() == app::MainGameFamily::WAIT && panel()->isEnabled(8)); ++n) frame();
    ASSERT_EQ(game()->mode(), app::MainGameFamily::WAIT);
}

void FamilyMachine::winAndOffer(int64_t win) {
    // Scripted before START is pressed, so that the reply is ready when the spin is asked for.
    math.script("ROTA",
                devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 L:3:2:" + std::to_string(win)));
    tap(app::QuibloButtons::START);
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "ROTA"); }));
    math.holdWin(1, win);
    for (int n = 0; n < 600 && game()->mode() != app::MainGameFamily::TAKE_OR_RISK; ++n) frame();
    ASSERT_EQ(game()->mode(), app::MainGameFamily::TAKE_OR_RISK);
}

}  // namespace slottest
