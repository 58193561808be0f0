#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/localisation/LanguageManager.h"
#include "app/view/zantrova/ISocketChangeListener.h"
#include "app/view/zantrova/IZantrovaButtonChangeListener.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/QuibloSocket.h"
#include "app/view/zantrova/SlotArt.h"
#include "app/view/zantrova/SlotContext.h"
#include "devserver/MathServer.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Random.h"
#include "runtime/sound/SoundMixer.h"
#include "runtime/sound/SoundRecorder.h"
#include "tests/support/Pump.h"

namespace slottest {

std::filesystem::path artDir();

// The lobby's observer of the math socket, recording every text.
struct RecordingObserver : app::ISocketChangeListener {
    std::vector<std::string> out;
    std::vector<std::string> in;
    const app::SlotState* state = &app::SlotState::MAIN_GAME;
    int connects = 0;
    void parseSocketDataOut(const std::string& text) override;
    void onSocketConnect() override;
    void parseSocketDataIn(const std::string& text) override;
    const app::SlotState& getLastGameState() const override;
};

// The lobby's button column, recording every report in order.
struct RecordingColumn : app::IZantrovaButtonChangeListener {
    struct Report {
        char kind;  // 't' text, 'e' enabled, 'c' checkbox
        uint32_t id;
        std::optional<std::string> label, number, raw;
        bool flag = false;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
    void onChangeText(uint32_t id, const std::optional<std::string>& label, const std::optional<std::string>& number,
                      const std::optional<std::string>& raw) override;
    void onChangeEnabled(uint32_t id, bool enabled) override;
    void onChangeCheckbox(uint32_t id, bool on) override;
    // "t", "e+", "e-", "c+", "c-" for each report of one id, in order.
    std::vector<std::string> kinds(uint32_t id) const;
    void clear();
};

// Makes library a copy of the slot art for mixer, whose registry gets the art's sounds. The art
// is read once per program; the loaded symbols are shared and never change, and what a copy
// loads or a mixer registers later stays with it. False (with the first fault) when refused.
bool copySlotArt(rt::ClipLibrary& library, rt::SoundMixer& mixer, std::string* error = nullptr);

// A classic stage, the slot art, a sound recorder, a manual clock and the dev server's math
// side on a loopback port, with the lobby's one math socket.
class SlotWorld : public ::testing::Test {
protected:
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    rt::Application application{loop};
    rt::SoundMixer mixer;
    rt::SoundRecorder* sounds = nullptr;
    rt::ClipLibrary library{&mixer};
    rt::ClipStage stage{pulse};
    rt::Random random{7};
    devserver::MathServer math{loop.io()};
    RecordingObserver observer;
    std::unique_ptr<app::QuibloSocket> socket;

    SlotWorld();

    void SetUp() override;

    app::SlotContext context();

    bool pump(const std::function<bool()>& pred);
    void frames(int n);
    // Every line the client sent has arrived at the server, and every reply has been read by the
    // client's socket.
    void settleLines();
    // Lines the server received on a connection.
    std::vector<std::string> received(uint64_t connection) const;
    bool receivedLine(uint64_t connection, const std::string& line) const;
    bool receivedCommand(uint64_t connection, const std::string& command) const;
};

}  // namespace slottest
