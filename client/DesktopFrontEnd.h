#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/window/SdlAudio.h"
#include "runtime/window/SdlWindow.h"

namespace app {
class Velmorin;
}
namespace rt {
class Settings;
}

namespace client {

// The window, its input and its sound, as one backend of the application object: opened before
// the application (whose frames it shows), attached to it once it is built.
class DesktopFrontEnd {
public:
    // Nothing, with the reason, when no display can be opened.
    static std::unique_ptr<DesktopFrontEnd> open(rt::EventLoop& loop, std::string* why,
                                                 const rt::SdlWindow::Options& options = {});

    rt::SdlWindow& window() { return *mWindow; }
    rt::SdlAudio* audio() const { return mAudio; }

    // Input to both layers, the back key, background and foreground, and the close handler;
    // the mixer plays through the audio device when one opens (else a warning and silence).
    void attach(app::Velmorin& application, const rt::Settings& settings, std::function<void()> onClose);

private:
    DesktopFrontEnd(rt::EventLoop& loop, std::unique_ptr<rt::SdlWindow> window)
        : mLoop(loop), mWindow(std::move(window)) {}

    rt::EventLoop& mLoop;
    std::unique_ptr<rt::SdlWindow> mWindow;
    rt::SdlAudio* mAudio = nullptr;  // owned by the application's mixer
};

}  // namespace client
