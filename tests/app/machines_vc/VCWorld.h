#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/vc/MainVC.h"
#include "app/slots/machines/vc/myMainGameVC.h"
#include "app/slots/machines/vc/vc.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "devserver/ScriptStep.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace vctest {

// Machine VC on the classic stage through its host, against the dev server's math side, frame
// by frame, each frame's lines answered before the next.
struct VCWorld : slottest::SlotWorld {
    app::AndroidZantrovaApi* host = nullptr;

    void SetUp() override;
    void TearDown() override;
    static std::unique_ptr<app::IZantrovaGame> make(const app::SlotContext& c);

    app::MainVC* machine() const;
    app::myMainGameVC* game() const;
    app::QuibloButtons* panel() const;
    rt::Clip* clip(const std::string& path) const;
    std::string meter() const;
    size_t sentCount(const std::string& line) const;
    size_t played(const std::string& sound) const;
    void frame();
    // Frames until the condition holds; the frames it took, or -1 after the bound.
    int until(const std::function<bool()>& done, int bound = 8000);
    void tap(uint32_t id);
    // Started and waiting for a spin.
    void start();
    // A spin on the scripted reply, up to the frame in which the fifth reel stands.
    void spin(const std::string& rota);
};

}  // namespace vctest
