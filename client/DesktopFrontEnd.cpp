/*
 * Works in two steps: open() gives a null result when the window fails, and attach() later hands
 * the window its input targets and then tries for sound. The window stays owned here, while
 * ownership of the audio backend passes to the mixer.
 */
#include "client/DesktopFrontEnd.h"

#include "app/view/Velmorin.h"
#include "runtime/core/Trace.h"
#include "runtime/device/Settings.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/sound/SoundMixer.h"

namespace client {

std::unique_ptr<DesktopFrontEnd> DesktopFrontEnd::open(rt::EventLoop& loop, std::string* why,
                                                       const rt::SdlWindow::Options& options) {
    auto window = rt::SdlWindow::open(loop, options, why);
    if (!window) return nullptr;
    return std::unique_ptr<DesktopFrontEnd>(new DesktopFrontEnd(loop, std::move(window)));
}

void DesktopFrontEnd::attach(app::Velmorin& application, const rt::Settings& settings, std::function<void()> onClose) {
    rt::GpuRuntime& gpu = application.gpu();
    mWindow->setTargets(rt::SdlWindow::Targets{&application.stage(), &application.application(), &gpu.touches(),
                                               &application.classicStage(), std::move(onClose)});
    std::vector<std::filesystem::path> roots;
    const std::string resources = settings.getString("resources.dir");
    roots.emplace_back(resources.empty() ? rt::ResourceDefaults::resourceDir() : std::filesystem::path(resources));
    const std::string art = settings.getString("slots.art_dir");
    if (!art.empty()) roots.emplace_back(art);
    std::string error;
    auto audio = rt::SdlAudio::open(mLoop, std::move(roots), &error);
    if (!audio) {
        // The window's targets are set by now, so input works without sound; mAudio stays null,
        // and users of audio() must allow for that.
        rt::traceWarning("client", "no audio device (" + error + "): the client runs silent");
        return;
    }
    // The raw pointer has to be taken before the move empties the owner.
    mAudio = audio.get();
    application.mixer().setBackend(std::move(audio));
}

}  // namespace client
