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

std::string machineName(const ::testing::TestParamInfo<Machine>& info);

// One machine of the family started by the host by its id, against the dev server's math side,
// with the lobby's button column listening; frame by frame, each frame's lines answered before
// the next.
struct FamilyMachine : SlotWorld, ::testing::WithParamInterface<Machine> {
    app::AndroidZantrovaApi* host = nullptr;
    rt::ClipRenderer renderer{stage};
    RecordingColumn column;

    void SetUp() override;
    void TearDown() override;

    std::string name() const;
    bool is(const char* machine) const;
    const devserver::SlotDesign& design() const;
    app::GameShell* machine() const;
    app::MainGameFamily* game() const;
    app::QuibloButtons* panel() const;
    rt::Clip* clip(const std::string& path) const;
    std::string shown(const char* display) const;
    std::string strip() const;
    // What the digit glyphs of a display clip show, leftmost place first.
    std::string glyphs(const std::string& path, int places) const;
    std::vector<std::string> sent() const;
    size_t sentCount(const std::string& line) const;
    std::vector<std::string> after(const std::string& command) const;
    // The column's latest label, number and enabled state of a button.
    struct ColumnButton {
        std::string label, number;
        bool enabled = false;
    };
    ColumnButton columnButton(uint32_t id) const;

    void frame();
    void frameN(int n);
    // A panel button held for one frame.
    void tap(uint32_t id);
    // Started, its opening exchanges answered.
    void start();
    // Started and waiting for a spin.
    void startToWait();
    // A spin that wins `win` on line 2, the server holding the same win, up to the offer.
    void winAndOffer(int64_t win);
};

}  // namespace slottest
