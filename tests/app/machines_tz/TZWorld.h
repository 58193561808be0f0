#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/MainGameFamily.h"
#include "app/slots/machines/tz/MainTZ.h"
#include "app/slots/machines/tz/myBonusGameTZ.h"
#include "app/slots/machines/tz/myMainGameTZ.h"
#include "app/slots/machines/tz/tz.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

// Machine TZ on the classic stage through its host, against the dev server's math side, frame
// by frame, each frame's lines answered before the next.
struct TZWorld : SlotWorld {
    using Lines = std::vector<std::string>;
    app::AndroidZantrovaApi* host = nullptr;

    void SetUp() override;
    void TearDown() override;
    static std::unique_ptr<app::IZantrovaGame> make(const app::SlotContext& c);

    app::MainTZ* machine() const;
    app::myMainGameTZ* game() const;
    app::myBonusGameTZ* bonus() const;
    app::QuibloButtons* panel() const;
    rt::Clip* clip(const std::string& path) const;
    Lines commands() const;
    size_t sentCount(const std::string& command) const;
    void frame();
    void frames(int n);
    void tap(uint32_t id);
    // Started and waiting for play.
    void start();
};

}  // namespace slottest
