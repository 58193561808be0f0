#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/MainGameFamily.h"
#include "app/slots/machines/bb/bb.h"
#include "app/slots/machines/ot/ot.h"
#include "app/slots/machines/pd/pd.h"
#include "app/slots/machines/tz/tz.h"
#include "app/slots/machines/vc/vc.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "devserver/SlotMath.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipRenderer.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

struct Machine {
    const char* name;
    int id;
    std::unique_ptr<app::IZantrovaGame> (*make)(const app::SlotContext&);
    const char* open;     // the opening line as the server reads it
    const char* version;  // version()
    bool fuse;            // asks for "GETF"
    const char* word;     // the game word, which names the machine's design on the server
};

template <class M>
std::unique_ptr<app::IZantrovaGame> makeMachine(const app::SlotContext& c) {
    return M::make(c);
}

// PD is built in, but the host fetches its own id as a module: here it stands in a built-in
// machine's place, as for a host that lists PD among its built-in machines.
inline const Machine kMachines[] = {
    {"BB", app::QuibloInterface::Bramblo, &makeMachine<app::bb>, "OPEN BRAMBLO 2.13 gp|user1 5", "Bramblo v2.13", true,
     "BRAMBLO"},
    {"TZ", app::QuibloInterface::Tazzeli, &makeMachine<app::tz>, "OPEN TAZZELI 2.18 gp|user1 5", "Tazzeli v2.18", false,
     "TAZZELI"},
    {"VC", app::QuibloInterface::Vorrick, &makeMachine<app::vc>, "OPEN VORRICK 2.13 gp|user1 5", "Vorrick v2.13", false,
     "VORRICK"},
    {"PD", app::QuibloInterface::Bramblo, &makeMachine<app::pd>, "OPEN PELLIDOR 2.12 gp|user1 5", "Pellidor v2.12",
     true, "PELLIDOR"},
    {"OT", app::QuibloInterface::Ostravin, &makeMachine<app::ot>, "OPEN OSTRAVIN 2.11 gp|user1 5", "Ostravin v2.11",
     true, "OSTRAVIN"},
};

inline std::string machineName(const ::testing::TestParamInfo<Machine>& info) { return info.param.name; }

// One machine of the family started by the host by its id, against the dev server's math side,
// with the lobby's button column listening; frame by frame, each frame's lines answered before
// the next.
struct FamilyMachine : SlotWorld, ::testing::WithParamInterface<Machine> {
    app::AndroidZantrovaApi* host = nullptr;
    rt::ClipRenderer renderer{stage};
    RecordingColumn column;

    void SetUp() override {
        SlotWorld::SetUp();
        host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get()));
        host->addButtonListener(&column);
        host->registerGame(GetParam().id, GetParam().make);
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    void TearDown() override { stage.root().removeChild(host); }

    std::string name() const { return GetParam().name; }
    bool is(const char* machine) const { return name() == machine; }
    const devserver::SlotDesign& design() const { return devserver::SlotDesign::forGame(GetParam().word); }
    app::GameShell* machine() const { return dynamic_cast<app::GameShell*>(host->game()); }
    app::MainGameFamily* game() const { return dynamic_cast<app::MainGameFamily*>(machine()->mainGame()); }
    app::QuibloButtons* panel() const { return host->getButtons(); }
    rt::Clip* clip(const std::string& path) const { return machine()->findClip(path); }
    std::string shown(const char* display) const { return machine()->display(display)->shown(); }
    std::string strip() const { return machine()->childClip("msgbox")->currentLabel(); }
    // What the digit glyphs of a display clip show, leftmost place first.
    std::string glyphs(const std::string& path, int places) const {
        rt::Clip* f = clip(path);
        std::string s;
        for (int p = places; p >= 1; --p) {
            const int frame = f->childClip("num" + std::to_string(p))->currentFrame();
            s += frame == 11 ? ' ' : frame == 12 ? '?' : static_cast<char>('0' + frame - 1);
        }
        return s;
    }
    std::vector<std::string> sent() const { return received(1); }
    size_t sentCount(const std::string& line) const {
        const auto s = sent();
        return static_cast<size_t>(std::count(s.begin(), s.end(), line));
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
    // The column's latest label, number and enabled state of a button.
    struct ColumnButton {
        std::string label, number;
        bool enabled = false;
    };
    ColumnButton columnButton(uint32_t id) const {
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

    void frame() {
        pulse.tick();
        settleLines();
    }
    void frameN(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A panel button held for one frame.
    void tap(uint32_t id) {
        panel()->press(id);
        frame();
        panel()->release(id);
    }
    // Started, its opening exchanges answered.
    void start() {
        host->setGameWithId(GetParam().id);
        ASSERT_NE(machine(), nullptr);
        ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN; }));
        frames(1);
        ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && machine()->getCredit() > 0; }));
        settleLines();
    }
    // Started and waiting for a spin.
    void startToWait() {
        start();
        for (int n = 0; n < 200 && !(game()->mode() == app::MainGameFamily::WAIT && panel()->isEnabled(8)); ++n)
            frame();
        ASSERT_EQ(game()->mode(), app::MainGameFamily::WAIT);
    }
    // A spin that wins `win` on line 2, the server holding the same win, up to the offer.
    void winAndOffer(int64_t win) {
        math.script("ROTA",
                    devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 L:3:2:" + std::to_string(win)));
        tap(app::QuibloButtons::START);
        ASSERT_TRUE(pump([&] { return receivedCommand(1, "ROTA"); }));
        math.holdWin(1, win);
        for (int n = 0; n < 600 && game()->mode() != app::MainGameFamily::TAKE_OR_RISK; ++n) frame();
        ASSERT_EQ(game()->mode(), app::MainGameFamily::TAKE_OR_RISK);
    }
};

}  // namespace slottest
