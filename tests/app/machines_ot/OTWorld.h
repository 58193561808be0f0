#pragma once
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/ot/MainOT.h"
#include "app/slots/machines/ot/myMainGameOT.h"
#include "app/slots/machines/ot/ot.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/display/DrawListRasterizer.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

// Machine OT on the host against the dev server's math side, frame by frame, each frame's
// lines answered before the next.
struct OTWorld : SlotWorld {
    using Lines = std::vector<std::string>;
    std::unique_ptr<app::AndroidZantrovaApi> owned;
    app::AndroidZantrovaApi* host = nullptr;

    // On the classic stage, so that it draws; off it otherwise.
    virtual bool onStage() const;

    void SetUp() override;
    void TearDown() override;

    app::MainOT* machine() const;
    app::myMainGameOT* game() const;
    app::QuibloButtons* panel() const;
    rt::Clip* clip(const std::string& path) const;
    Lines sent() const;
    size_t sentCount(const std::string& line) const;
    bool enabled(uint32_t id) const;
    std::string name(uint32_t id) const;
    void frame();
    void frames(int n);
    void settle();
    // A panel button held for one frame.
    void tap(uint32_t id);
    // Started and waiting for play.
    void start();
    // A spin that wins `win` on line 2, the server holding the same win, up to the offer.
    void winAndOffer(int64_t win);
};

// The same on the classic stage, drawn as the client draws it; TOLVANE_SNAPSHOT_DIR keeps the
// pictures.
struct OTDrawing : OTWorld {
    rt::ClipRenderer renderer{stage};
    bool onStage() const override;

    rt::Bitmap draw(const std::string& name);
};

}  // namespace slottest
