#pragma once
#include <functional>
#include <memory>

namespace rt {
class Application;
class ClipLibrary;
class EventLoop;
class FramePulse;
class Random;
class SoundMixer;
}  // namespace rt

namespace app {

class IZantrovaGame;

// What the slot host and its machines run on: the loop, the display frame, the art, the sound
// output, the application's notices and (for tests) a seeded source of chance.
struct SlotContext {
    rt::EventLoop& loop;
    rt::FramePulse& pulse;
    const rt::ClipLibrary& library;
    rt::SoundMixer* mixer = nullptr;
    rt::Application* application = nullptr;
    rt::Random* random = nullptr;  // null: each machine seeds its own from the device
};

// Makes a machine's clip (a registered clip class).
using GameClass = std::function<std::unique_ptr<IZantrovaGame>(const SlotContext&)>;

}  // namespace app
