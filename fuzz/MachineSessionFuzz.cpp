// libFuzzer target: what the math server sends to a running machine (OT, started by the slot
// host as the lobby starts it). The socket is a stand-in that hands the machine the input, in
// reads cut where the first byte says, with a frame between reads; it never connects. The host
// and the machine are made once; each input is a new session.
// Every line must be handled without fault, whatever its command and fields.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/localisation/LanguageManager.h"
#include "app/slots/frame/GameShell.h"
#include "app/slots/machines/ot/ot.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/ISocketChangeListener.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/QuibloSocket.h"
#include "app/view/zantrova/SlotArt.h"
#include "app/view/zantrova/SlotContext.h"
#include "app/view/zantrova/SlotState.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Random.h"
#include "runtime/core/Trace.h"
#include "runtime/sound/SoundMixer.h"

namespace {

struct QuietObserver : app::ISocketChangeListener {
    void parseSocketDataOut(const std::string&) override {}
    void parseSocketDataIn(const std::string&) override {}
    const app::SlotState& getLastGameState() const override { return app::SlotState::MAIN_GAME; }
};

// Hands out what the test gives it; sends nothing.
class StandInSocket : public app::QuibloSocket {
public:
    using QuibloSocket::QuibloSocket;
    std::string pending;
    size_t sent = 0;
    void send(const std::string&) override { ++sent; }
    std::string read() override { return std::exchange(pending, std::string()); }
};

struct World {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    rt::Application application{loop};
    rt::SoundMixer mixer;
    rt::ClipLibrary library{&mixer};
    rt::ClipStage stage{pulse};
    rt::Random random{7};
    QuietObserver observer;
    StandInSocket socket{loop, &observer};

    std::unique_ptr<app::AndroidZantrovaApi> host;

    World() {
        rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
        app::LanguageManager::getInstance().init(std::string("en"));
        app::QuibloButtons::forgetFrameImageForTests();
        std::vector<std::string> errors;
        if (!app::SlotArt::load(library, TOLVANE_ART_DIR, &errors)) std::abort();
        // No connection attempt ever leaves the process: the session is fed by the input.
        socket.setConnectPolicy([](const std::string&, int) { return false; });
        host = std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, &socket);
        host->registerGame(app::QuibloInterface::Ostravin, &app::ot::make);
        host->addedToStage();
        host->setClientId(5, "user1", "127.0.0.1", 9);
    }
    app::SlotContext context() { return app::SlotContext{loop, pulse, library, &mixer, &application, &random}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World();
    if (size == 0) return 0;
    const size_t step = 1 + data[0] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The machine is built once (building it per input cost four fifths of the time) and each
    // input is a new session on it, as after a reconnect; a machine that an input removed is
    // built again.
    app::AndroidZantrovaApi& host = *world->host;
    auto* running = dynamic_cast<app::GameShell*>(host.game());
    if (running == nullptr || running->removed()) {
        host.setGameWithId(-1);
        world->loop.poll();
        host.setGameWithId(12);
    }
    auto* shell = dynamic_cast<app::GameShell*>(host.game());
    if (shell == nullptr) std::abort();
    shell->onConnect(0);
    shell->onConnect(1);
    for (size_t at = 0; at < text.size(); at += step) {
        auto* current = dynamic_cast<app::GameShell*>(host.game());
        if (current == nullptr || current->removed()) break;
        world->socket.pending = std::string(text.substr(at, step));
        current->onSocketDataIn();
        world->pulse.tick();
    }
    for (int i = 0; i < 3; ++i) world->pulse.tick();
    // Refused connection attempts and deferred teardowns end here.
    world->loop.poll();
    return 0;
}
