#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/bb/MainBB.h"
#include "app/slots/machines/bb/MainGameBB.h"
#include "app/slots/machines/bb/bb.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

// Machine BB on the classic stage through its host, against the dev server's math side, frame by
// frame, each frame's lines answered before the next.
struct BBWorld : SlotWorld {
    using Lines = std::vector<std::string>;
    app::AndroidZantrovaApi* host = nullptr;

    static std::unique_ptr<app::IZantrovaGame> makeBB(const app::SlotContext& c);

    void SetUp() override;
    void TearDown() override;

    app::MainBB* machine() const;
    app::MainGameBB* game() const;
    app::QuibloButtons* panel() const;
    rt::Clip* clip(const std::string& path) const;
    void frame();
    void tap(uint32_t id);
    // Started with the given start parameters and waiting for play.
    void start(const std::map<std::string, std::string>& params = {});
    // The commands sent, of the given ones, in order.
    Lines sentOf(const Lines& commands) const;
};

}  // namespace slottest
