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

inline std::filesystem::path artDir() {
    if (const char* src = std::getenv("TOLVANE_SOURCE_DIR")) return std::filesystem::path(src) / "assets/art";
    return TOLVANE_ART_DIR;
}

// The lobby's observer of the math socket, recording every text.
struct RecordingObserver : app::ISocketChangeListener {
    std::vector<std::string> out;
    std::vector<std::string> in;
    const app::SlotState* state = &app::SlotState::MAIN_GAME;
    int connects = 0;
    void parseSocketDataOut(const std::string& text) override { out.push_back(text); }
    void onSocketConnect() override { ++connects; }
    void parseSocketDataIn(const std::string& text) override { in.push_back(text); }
    const app::SlotState& getLastGameState() const override { return *state; }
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
                      const std::optional<std::string>& raw) override {
        reports.push_back({'t', id, label, number, raw});
    }
    void onChangeEnabled(uint32_t id, bool enabled) override { reports.push_back({'e', id, {}, {}, {}, enabled}); }
    void onChangeCheckbox(uint32_t id, bool on) override { reports.push_back({'c', id, {}, {}, {}, on}); }
    // "t", "e+", "e-", "c+", "c-" for each report of one id, in order.
    std::vector<std::string> kinds(uint32_t id) const {
        std::vector<std::string> k;
        for (const auto& r : reports) {
            if (r.id != id) continue;
            if (r.kind == 't') k.push_back("t");
            else k.push_back(std::string(1, r.kind) + (r.flag ? "+" : "-"));
        }
        return k;
    }
    void clear() { reports.clear(); }
};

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

    SlotWorld() {
        auto r = std::make_unique<rt::SoundRecorder>(loop);
        sounds = r.get();
        mixer.setBackend(std::move(r));
        socket = std::make_unique<app::QuibloSocket>(loop, &observer);
    }

    void SetUp() override {
        app::LanguageManager::getInstance().init(std::string("en"));
        app::QuibloButtons::forgetFrameImageForTests();
        std::vector<std::string> errors;
        ASSERT_TRUE(app::SlotArt::load(library, artDir(), &errors)) << (errors.empty() ? "" : errors.front());
        std::string error;
        ASSERT_TRUE(math.listen("127.0.0.1", 0, &error)) << error;
    }

    app::SlotContext context() { return app::SlotContext{loop, pulse, library, &mixer, &application, &random}; }

    bool pump(const std::function<bool()>& pred) { return testsupport::pumpUntil(loop, pred); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) pulse.tick();
    }
    // Every line the client sent has arrived at the server, and every reply has been read by the
    // client's socket.
    void settleLines() {
        auto lines = [](const std::vector<std::string>& texts) {
            size_t n = 0;
            for (const auto& t : texts) n += static_cast<size_t>(std::count(t.begin(), t.end(), '\n'));
            return n;
        };
        auto fromClient = [&] {
            size_t n = 0;
            for (const auto& l : math.lines()) n += l.fromClient;
            return n;
        };
        ASSERT_TRUE(pump([&] { return fromClient() >= lines(observer.out); }));
        ASSERT_TRUE(pump([&] { return lines(observer.in) >= math.lines().size() - fromClient(); }));
    }
    // Lines the server received on a connection.
    std::vector<std::string> received(uint64_t connection) const { return math.linesOf(connection, true); }
    bool receivedLine(uint64_t connection, const std::string& line) const {
        for (const auto& l : math.linesOf(connection, true))
            if (l == line) return true;
        return false;
    }
    bool receivedCommand(uint64_t connection, const std::string& command) const {
        for (const auto& c : math.commandsOf(connection))
            if (c == command) return true;
        return false;
    }
};

}  // namespace slottest
