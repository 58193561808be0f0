#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/DrawList.h"
#include "runtime/display/RenderBackend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace rt {

class Application;
class ClipStage;
class GpuContext;
class Stage;
class Texture;
class TouchProcessor;

// While one lives, what the system's libraries under SDL (the display connection, the GL
// driver, the session bus) allocate and keep until the process ends is not reported as a
// leak by the sanitizer build; our own allocations outside it still are.
class SystemLibraryLeaks {
public:
    SystemLibraryLeaks();
    ~SystemLibraryLeaks();
    SystemLibraryLeaks(const SystemLibraryLeaks&) = delete;
    SystemLibraryLeaks& operator=(const SystemLibraryLeaks&) = delete;
};

// The desktop front end: one SDL2 window that shows each frame's draw list and turns the
// window's events into the platform's. The draw list (stage units) is fitted into the
// window's drawable pixels at one scale, centred; pointer positions go back the same way.
//
// Input: a mouse press goes to the classic layer when a clip lies under it, else it is a touch
// of the GPU list; the touch then follows the mouse until the button comes up (a press held in
// place is a long press, as a finger's would be). Escape, Backspace and the back button are the
// device's back key ("keyDown" on the stage). Minimising or losing focus sends the application
// to the background, restoring brings it back; closing the window calls the close handler.
// Events are read from a timer of the loop, so they come in also while no frames run.
class SdlWindow : public RenderBackend {
public:
    struct Options {
        int width = 1136;
        int height = 640;
        std::string title = "Tolvane Slots";
        bool hidden = false;  // tests: made but not shown
    };
    // What the window's input reaches.
    struct Targets {
        Stage* stage = nullptr;
        Application* application = nullptr;
        TouchProcessor* touches = nullptr;
        ClipStage* classic = nullptr;
        GpuContext* context = nullptr;
        std::function<void()> onClose;
    };

    static constexpr int kPollMs = 8;

    // Nothing (and the reason) when there is no display to open a window on.
    static std::unique_ptr<SdlWindow> open(EventLoop& loop, const Options& options, std::string* error = nullptr);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void setTargets(Targets targets);

    void present(const DrawList& list, const DisplayStage& stage) override;
    // What the window shows now: the last frame drawn again and read back.
    Bitmap capture();

    // Handles every waiting window event now (the timer does it every kPollMs).
    void pumpEvents();

    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    uint32_t windowId() const;
    SDL_Window* handle() const { return window_; }
    // The stage point under a window point, and back.
    Point toStage(double windowX, double windowY) const;
    uint64_t framesPresented() const { return frames_; }
    // Textures made on the renderer from the frames' textures.
    size_t textureCount() const { return textures_.size(); }

private:
    SdlWindow(EventLoop& loop, SDL_Window* window, SDL_Renderer* renderer);
    void draw(const DrawList& list, double stageW, double stageH, uint32_t background);
    SDL_Texture* textureFor(const Texture& root);
    void forgetTextures();
    void updateSize();
    void handle(const void* sdlEvent);
    void pointer(int phase, double x, double y);

    EventLoop& loop_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Targets targets_;
    TimerId poll_ = 0;
    int drawW_ = 0;
    int drawH_ = 0;
    double scale_ = 1;
    double offsetX_ = 0;
    double offsetY_ = 0;
    uint64_t frames_ = 0;
    bool pressed_ = false;
    bool pressOnClassic_ = false;
    bool minimized_ = false;

    // The last frame, kept to be drawn again for a capture or an expose.
    DrawList last_;
    double lastW_ = 0;
    double lastH_ = 0;
    uint32_t lastBackground_ = 0;

    struct Cached {
        std::weak_ptr<const Texture> texture;
        uint64_t version = 0;
        SDL_Texture* sdl = nullptr;
        uint64_t used = 0;
    };
    std::map<const Texture*, Cached> textures_;
};

}  // namespace rt
